/*
 * Turns the tournament server's JSON answers into plain records. Each FromJson parses the text
 * into an object, steps into its data or user_data member, and fills the record through the Read
 * overloads, which write only when they find a usable value. Lists go through ListOf with a reader
 * for one element, EventOf or WinnerOf. Nothing reports a parse failure to the caller: unreadable
 * text gives a record with error false and empty lists.
 */
#include "social/tournament_records.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <climits>

namespace {

using json = nlohmann::json;

// Guarantees an object to its callers: malformed text, or valid JSON such as an array or null,
// becomes an empty object, in which later lookups simply find nothing.
json Object(const std::string& text) {
    json j = json::parse(text, nullptr, false);
    return j.is_object() ? j : json::object();
}

// Whole numbers are accepted for text fields, so an id sent as 42 or as "42" reads the same. Null,
// fractions, booleans and nested values leave the default in place.
void Read(const json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_string()) out = it->get<std::string>();
    else if (it->is_number_integer()) out = std::to_string(it->get<long long>());
}
void Read(const json& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_number_integer()) {
        const long long v = it->get<long long>();
        // The value is clamped before narrowing to int: 3000000000 becomes 2147483647 instead of
        // wrapping to a negative number.
        out = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
    } else if (it->is_string()) {
        const std::string& t = it->get_ref<const std::string&>();
        int v = 0;
        // from_chars reads the leading digits and ignores what follows, so "12abc" gives 12. An
        // empty string, a leading space or a value too large for int reports an error and keeps
        // the default, so a too large number in quotes is dropped, not clamped.
        if (std::from_chars(t.data(), t.data() + t.size(), v).ec == std::errc()) out = v;
    }
}
// Only a real JSON boolean counts; 1 or "true" leaves the default.
void Read(const json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it != j.end() && it->is_boolean()) out = it->get<bool>();
}
// Returns a reference, either into j or to one shared empty object, so j must outlive the result.
const json& Member(const json& j, const char* key) {
    static const json none = json::object();
    auto it = j.find(key);
    return it != j.end() && it->is_object() ? *it : none;
}

EventData EventOf(const json& j) {
    EventData e;
    Read(j, "id", e.id);
    Read(j, "event_id", e.event_id);
    Read(j, "heading", e.heading);
    Read(j, "body_text", e.body_text);
    Read(j, "status", e.status);
    Read(j, "start_date", e.start_date);
    Read(j, "end_date", e.end_date);
    Read(j, "event_type", e.event_type);
    Read(j, "server_time", e.server_time);
    Read(j, "winner_json", e.winner_json);
    return e;
}

// An empty object gives a default winner, with rank and score 0; the single-record rank fields
// below rely on this.
WinnersData WinnerOf(const json& j) {
    WinnersData w;
    Read(j, "id", w.id);
    Read(j, "user_id", w.user_id);
    Read(j, "user_fname", w.user_fname);
    Read(j, "user_lname", w.user_lname);
    Read(j, "user_name", w.user_name);
    Read(j, "user_location", w.user_location);
    Read(j, "user_verification_status", w.user_verification_status);
    Read(j, "user_profile_img", w.user_profile_img);
    Read(j, "user_creation_time", w.user_creation_time);
    Read(j, "user_updated_time", w.user_updated_time);
    Read(j, "user_time_stamp", w.user_time_stamp);
    Read(j, "data_user_id", w.data_user_id);
    Read(j, "user_score", w.user_score);
    Read(j, "user_rank", w.user_rank);
    return w;
}

// Keeps the array's order but skips elements that are not objects, so the list can be shorter than
// the array and positions may shift.
template <class T, class F>
std::vector<T> ListOf(const json& j, const char* key, F read) {
    std::vector<T> list;
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return list;
    for (const json& element : *it)
        if (element.is_object()) list.push_back(read(element));
    return list;
}

// Every answer's "error" and "message"; its "data" object.
const json& Envelope(const json& j, bool& error, std::string& message) {
    Read(j, "error", error);
    Read(j, "message", message);
    return Member(j, "data");
}

}  // namespace

EventDataTest EventDataTest::FromJson(const std::string& text) {
    // The parsed document needs this named local, because data below is a reference into it.
    const json j = Object(text);
    EventDataTest record;
    const json& data = Envelope(j, record.error, record.message);
    record.data.weekly = ListOf<EventData>(data, "weekly", EventOf);
    record.data.daily = ListOf<EventData>(data, "daily", EventOf);
    record.data.last_week_winner = ListOf<EventData>(data, "last_week_winner", EventOf);
    return record;
}

GetWinnerTest GetWinnerTest::FromJson(const std::string& text) {
    const json j = Object(text);
    GetWinnerTest record;
    const json& data = Envelope(j, record.error, record.message);
    record.data.weekly_winners = ListOf<WinnersData>(data, "weekly_winners", WinnerOf);
    record.data.daily_winners = ListOf<WinnersData>(data, "daily_winners", WinnerOf);
    record.data.yesterday_winner = ListOf<WinnersData>(data, "yesterday_winner", WinnerOf);
    record.data.last_week_winner = ListOf<WinnersData>(data, "last_week_winner", WinnerOf);
    // Ranks are single objects, not arrays. When the server sends none, Member supplies the empty
    // object and the rank stays 0.
    record.data.user_weekly_rank = WinnerOf(Member(data, "user_weekly_rank"));
    record.data.user_daily_rank = WinnerOf(Member(data, "user_daily_rank"));
    return record;
}

UserDataFinal UserDataFinal::FromJson(const std::string& text) {
    // Held by value on purpose: Member returns a reference into the temporary from Object, which
    // is gone after this statement.
    const json u = Member(Object(text), "user_data");
    UserDataFinal record;
    UserData& d = record.user_data;
    // The first entry spells out std::pair to fix the element type, which lets the others be bare
    // braces. The pointers lead into record, so Read fills it directly.
    for (auto [key, field] : {std::pair{"id", &d.id}, {"user_id", &d.user_id}, {"user_fname", &d.user_fname},
                              {"user_lname", &d.user_lname}, {"user_name", &d.user_name},
                              {"user_email_id", &d.user_email_id}, {"user_mobile_no", &d.user_mobile_no},
                              {"user_location", &d.user_location},
                              {"user_verification_status", &d.user_verification_status},
                              {"user_profile_img", &d.user_profile_img},
                              {"user_creation_time", &d.user_creation_time},
                              {"user_updated_time", &d.user_updated_time}, {"user_time_stamp", &d.user_time_stamp}})
        Read(u, key, *field);
    return record;
}
