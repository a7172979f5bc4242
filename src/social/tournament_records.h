#pragma once
// The tournament server's answers as the game keeps them. Each reads a JSON text leniently:
// a missing or mistyped field keeps its default, a missing array reads as empty, and text
// that is no JSON object gives the empty record.

#include <string>
#include <vector>

struct EventData {
    std::string id, event_id, heading, body_text;
    int status = 0;  // 1: running
    std::string start_date, end_date;
    int event_type = 0;
    std::string server_time, winner_json;
};

struct EventDescription1 {
    std::vector<EventData> weekly, daily, last_week_winner;
};

struct EventDataTest {
    bool error = false;
    std::string message;
    EventDescription1 data;
    static EventDataTest FromJson(const std::string& text);
};

struct WinnersData {
    int id = 0;
    std::string user_id, user_fname, user_lname, user_name, user_location, user_verification_status,
        user_profile_img, user_creation_time, user_updated_time, user_time_stamp, data_user_id;
    int user_score = 0;
    int user_rank = 0;  // 1-based, 0 when the server gives none
};

struct GetWinner {
    std::vector<WinnersData> weekly_winners, daily_winners, yesterday_winner, last_week_winner;
    WinnersData user_weekly_rank, user_daily_rank;
};

struct GetWinnerTest {
    bool error = false;
    std::string message;
    GetWinner data;
    static GetWinnerTest FromJson(const std::string& text);
};

struct UserData {
    std::string id, user_id, user_fname, user_lname, user_name, user_email_id, user_mobile_no, user_location,
        user_verification_status, user_profile_img, user_creation_time, user_updated_time, user_time_stamp;
};

struct UserDataFinal {
    UserData user_data;
    static UserDataFinal FromJson(const std::string& text);
};
