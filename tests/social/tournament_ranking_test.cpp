// The tournament screens against records the client holds: which buttons are offered, the
// rows and the player's own row, the winner labels, the login line, the prize form and the
// start countdown.

#include <nlohmann/json.hpp>

#include <map>

#include "common/stored_keys.h"
#include "platform/device.h"
#include "platform/headless/headless.h"
#include "platform/ui_controls.h"
#include "platform/ui_rect.h"
#include "social/calling_script.h"
#include "social/daily_weekly_ranking.h"
#include "social/event_timer.h"
#include "social/get_user_detail.h"
#include "social_fixture.h"

namespace {

using S = StoredSettings;
using nlohmann::json;

// UI objects get a RectTransform in place of the plain transform.
GameObject* UiObject(const std::string& name) { return GameObject::CreateWith(name, std::make_unique<RectTransform>()); }
Ref<Text> NewText(const std::string& name) { return UiObject(name)->AddComponent<Text>(); }
// Hidden unless asked otherwise, so an object found shown later was switched on by the code under
// test.
Ref<GameObject> NewObject(const std::string& name, bool shown = false) {
    GameObject* o = UiObject(name);
    o->SetActive(shown);
    return o;
}

// Status 1 is a running event and 0 one that is not.
json Event(int status) { return {{"event_id", "e"}, {"status", status}}; }
json Winner(const std::string& id, const std::string& name, int score, int rank) {
    return {{"user_id", id}, {"user_fname", name}, {"user_score", score}, {"user_rank", rank}};
}
// Entry i has id 100 + i, name "Pi", score 20 - i and rank i, so the first is 101, "P1", 19 and
// the tenth 110, "P10", 10. No id equals the player's own 7.
json TopList(int count) {
    json list = json::array();
    for (int i = 1; i <= count; ++i) {
        std::string name = "P";
        name += std::to_string(i);
        list.push_back(Winner(std::to_string(100 + i), name, 20 - i, i));
    }
    return list;
}

class TournamentScreens : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        // These statics outlive the engine's objects, so they are cleared before the new client
        // exists and again in TearDown.
        CallingScript::ResetStatics();
        Device::ResetForTests();
        client = GameObject::Create("CallingScript")->AddComponent<CallingScript>();
        // Only its records are used: with no session its frames would make the player a guest.
        client->SetEnabled(false);
        ranking = GameObject::Create("Daily_Weekly_Ranking")->AddComponent<Daily_Weekly_Ranking>();
        Daily_Weekly_Ranking& r = *ranking;
        for (const char* n : {"Daily_Can", "Weekly_Can", "No_Internet_Can", "TryAginSomeTime_Can"}) panels[n] = NewObject(n);
        r.Daily_Can = panels["Daily_Can"];
        r.Weekly_Can = panels["Weekly_Can"];
        r.No_Internet_Can = panels["No_Internet_Can"];
        r.TryAginSomeTime_Can = panels["TryAginSomeTime_Can"];
        // Index 0 is daily and 1 weekly for the data, winner and claim buttons. Login_Profile_Img
        // differs: 0 is the guest's picture and 1 the registered player's.
        for (int i = 0; i < 2; ++i) {
            r.Login_Profile_Img[i] = NewObject("Img");
            r.Login_Required_BTN_Obj[i] = NewObject("Login");
            r.Last_Rank_Obj_DailyWeekly[i] = NewObject("LastRank");
            r.Last_Rank_TXT_DailyWeekly[i] = NewText("LastRankTxt");
            r.ClaimBT_Obj_DailyWeekly[i] = NewObject("Claim");
            // These start out shown, so that the first test can see the ranking hide them.
            r.Server_Data_BTN_Obj[i] = NewObject("Data", true);
            r.Server_Winner_Data_BTN_Obj[i] = NewObject("Winner", true);
        }
        // Makes ten rows for the list and an eleventh, at index 10, for a player ranked below
        // them.
        for (int row = 0; row < Daily_Weekly_Ranking::kOwnRow; ++row) {
            r.Daily_PlayerName_TXT.push_back(NewText("DName"));
            r.Daily_CUT_TXT.push_back(NewText("DCut"));
            r.Weekly_PlayerName_TXT.push_back(NewText("WName"));
            r.Weekly_CUT_TXT.push_back(NewText("WCut"));
            r.Daily_User_Rank_Obj.push_back(NewObject("DHigh"));
            r.Weekly_User_Rank_Obj.push_back(NewObject("WHigh"));
        }
        r.Login_Reward_TXT = NewText("Reward");
        r.YesterDay_Winner_TXT = NewText("Yesterday");
        r.LastWeek_Winner_TXT = NewText("LastWeek");
        // A name other than GUEST makes this a registered player, and id 7 is what the winner
        // records are compared with.
        S::WriteString(Keys::User_Name, "asha");
        S::WriteString(Keys::USER_ID_GET, "7");
        // The first frame runs the ranking's start, so it comes after all fields are linked.
        Headless::AdvanceFrames(1);
    }
    void TearDown() override {
        CallingScript::ResetStatics();
        SocialTest::TearDown();
    }
    // Replaces both records whole, and a list that is not named is missing from the new one. The
    // data is wrapped like a server reply and passed as text, so the client's own parsing is part
    // of each test.
    void Hold(const json& events, const json& winners) {
        client->evnt = EventDataTest::FromJson(json{{"error", false}, {"data", events}}.dump());
        client->winner = GetWinnerTest::FromJson(json{{"error", false}, {"data", winners}}.dump());
    }
    static bool Shown(const Ref<GameObject>& o) { return o.Get() && o.Get()->activeSelf(); }
    // "?" means there is no label, which keeps that apart from a label that was emptied.
    static std::string TextOf(const Ref<Text>& t) { return t.Get() ? t.Get()->text : "?"; }

    CallingScript* client = nullptr;
    Daily_Weekly_Ranking* ranking = nullptr;
    std::map<std::string, Ref<GameObject>> panels;
};

TEST_F(TournamentScreens, StartHidesEveryRankingAndWinnerButton) {
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(Shown(ranking->Server_Data_BTN_Obj[i]));
        EXPECT_FALSE(Shown(ranking->Server_Winner_Data_BTN_Obj[i]));
    }
    // 0 means that no rank is known yet.
    EXPECT_EQ(ranking->Daily_PlayerRANK_ID, 0);
}

TEST_F(TournamentScreens, TheButtonsOfferedFollowTheRunningEventsAndTheLists) {
    // The ranking buttons need a running event and a list with names. Yesterday's button goes with
    // the running daily event even if the lists are empty. In the last case a last-week event is
    // present, and only the two winner buttons are offered although the daily event runs and has
    // three names.
    struct Case {
        const char* what;
        int daily, weekly;
        int dailyWinners, weeklyWinners;
        bool lastWeekEvent;
        bool dailyButton, weeklyButton, yesterdayButton, lastWeekButton;
    } cases[] = {
        {"both running with lists", 1, 1, 3, 3, false, true, true, true, false},
        {"running with empty lists", 1, 1, 0, 0, false, false, false, true, false},
        {"no event running", 0, 0, 3, 3, false, false, false, false, false},
        {"between weeks only winners", 1, 0, 3, 3, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        // Buttons switched on by the case before are hidden by hand, so each result belongs to its
        // own case.
        for (int i = 0; i < 2; ++i) {
            ranking->Server_Data_BTN_Obj[i].Get()->SetActive(false);
            ranking->Server_Winner_Data_BTN_Obj[i].Get()->SetActive(false);
        }
        // The last-week entry has status 0 and still counts: it is enough that the list is not
        // empty. The winners record has a list under the same key, which this test leaves out.
        json events{{"daily", {Event(c.daily)}}, {"weekly", {Event(c.weekly)}},
                    {"last_week_winner", c.lastWeekEvent ? json::array({Event(0)}) : json::array()}};
        Hold(events, {{"daily_winners", TopList(c.dailyWinners)}, {"weekly_winners", TopList(c.weeklyWinners)}});
        ranking->Server_BTN_Enable_True();
        EXPECT_EQ(Shown(ranking->Server_Data_BTN_Obj[0]), c.dailyButton) << c.what;
        EXPECT_EQ(Shown(ranking->Server_Data_BTN_Obj[1]), c.weeklyButton) << c.what;
        EXPECT_EQ(Shown(ranking->Server_Winner_Data_BTN_Obj[0]), c.yesterdayButton) << c.what;
        EXPECT_EQ(Shown(ranking->Server_Winner_Data_BTN_Obj[1]), c.lastWeekButton) << c.what;
    }
}

TEST_F(TournamentScreens, RowsShowTheTopTenAndThePlayerBelowThem) {
    json events{{"daily", {Event(1)}}, {"weekly", {Event(1)}}};
    json top = TopList(10);
    top[2]["user_score"] = 0;
    // A null name from the server must give an empty label and not stop the rows after it.
    top[3]["user_fname"] = nullptr;

    // Own rank exactly 10: no extra row.
    Hold(events, {{"daily_winners", top}, {"user_daily_rank", Winner("7", "asha", 10, 10)}});
    ranking->BT_DailyTounament();
    EXPECT_TRUE(Shown(panels["Daily_Can"]));
    EXPECT_EQ(TextOf(ranking->Daily_PlayerName_TXT[0]), "P1");
    EXPECT_EQ(TextOf(ranking->Daily_CUT_TXT[0]), "19");
    EXPECT_EQ(TextOf(ranking->Daily_CUT_TXT[2]), "-") << "a score of 0 shows as a dash";
    EXPECT_EQ(TextOf(ranking->Daily_PlayerName_TXT[3]), "");
    EXPECT_FALSE(Shown(ranking->Last_Rank_Obj_DailyWeekly[0]));
    EXPECT_EQ(TextOf(ranking->Daily_PlayerName_TXT[10]), "");
    EXPECT_EQ(ranking->Daily_PlayerRANK_ID, 10);

    // Rank 14: row 11 shows the player, the last-rank object the rank.
    Hold(events, {{"daily_winners", top}, {"user_daily_rank", Winner("7", "asha", 0, 14)}});
    ranking->BT_DailyTounament();
    EXPECT_TRUE(Shown(ranking->Last_Rank_Obj_DailyWeekly[0]));
    EXPECT_EQ(TextOf(ranking->Last_Rank_TXT_DailyWeekly[0]), "14");
    EXPECT_EQ(TextOf(ranking->Daily_PlayerName_TXT[10]), "asha");
    EXPECT_EQ(TextOf(ranking->Daily_CUT_TXT[10]), "-");
    // The field holds the row to highlight, which is not always the rank: 14 lies beyond the ten
    // listed rows, so it becomes 11, the row at index 10. With rank 10 above, rank and row were
    // the same.
    EXPECT_EQ(ranking->Daily_PlayerRANK_ID, 11);
    // The highlight is set by the frame update and not by the press, so a frame has to run before
    // it is checked.
    Headless::AdvanceFrames(1);
    EXPECT_TRUE(Shown(ranking->Daily_User_Rank_Obj[10])) << "the own row is highlighted";
    EXPECT_FALSE(Shown(ranking->Daily_User_Rank_Obj[9]));

    // The weekly board is its own: a shorter list clears the rows left over.
    Hold(events, {{"weekly_winners", TopList(2)}, {"user_weekly_rank", Winner("7", "asha", 5, 2)}});
    ranking->BT_WeeklyTounament();
    EXPECT_TRUE(Shown(panels["Weekly_Can"]));
    EXPECT_EQ(TextOf(ranking->Weekly_PlayerName_TXT[1]), "P2");
    EXPECT_EQ(TextOf(ranking->Weekly_PlayerName_TXT[2]), "");
    Headless::AdvanceFrames(1);
    // Rank 2 is the row at index 1.
    EXPECT_TRUE(Shown(ranking->Weekly_User_Rank_Obj[1]));
}

TEST_F(TournamentScreens, ARankTheServerLeavesOutIsTheOneRememberedThisVisit) {
    json events{{"daily", {Event(1)}}};
    Hold(events, {{"daily_winners", TopList(5)}, {"user_daily_rank", Winner("7", "asha", 15, 4)}});
    ranking->Daily_WithLogin();
    EXPECT_EQ(ranking->Daily_PlayerRANK_ID, 4);
    // A rank of 0 stands for one left out. The 4 from the first visit stays, and as it lies within
    // the ten rows the last-rank object remains hidden.
    Hold(events, {{"daily_winners", TopList(5)}, {"user_daily_rank", Winner("7", "asha", 15, 0)}});
    ranking->Daily_WithLogin();
    EXPECT_EQ(ranking->Daily_PlayerRANK_ID, 4);
    EXPECT_FALSE(Shown(ranking->Last_Rank_Obj_DailyWeekly[0]));
}

// Two different outcomes: with no running event the panel opens over untouched rows, while a
// running event without a list shows the try-again panel in its place.
TEST_F(TournamentScreens, WithoutAListOrAnInternetTheRowsStayAndAnotherPanelShows) {
    Hold({{"daily", {Event(0)}}}, {{"daily_winners", TopList(3)}});
    // A marker text, so that even clearing the row would be noticed.
    ranking->Daily_PlayerName_TXT[0].Get()->text = "old";
    ranking->BT_DailyTounament();
    EXPECT_EQ(TextOf(ranking->Daily_PlayerName_TXT[0]), "old") << "no running event fills nothing";
    EXPECT_TRUE(Shown(panels["Daily_Can"]));

    // Hidden by hand because the first press opened it; otherwise the check below would see that
    // earlier press.
    panels["Daily_Can"].Get()->SetActive(false);
    // A missing array reads as empty.
    client->evnt = EventDataTest::FromJson(R"({"data":{"daily":[{"status":1}]}})");
    client->winner = GetWinnerTest::FromJson(R"({"data":{}})");
    ranking->BT_DailyTounament();
    EXPECT_TRUE(Shown(panels["TryAginSomeTime_Can"]));
    EXPECT_FALSE(Shown(panels["Daily_Can"]));

    // SetUp resets Device before each test, so the lost connection does not last beyond this one.
    Device::SetInternetReachable(false);
    ranking->BT_WeeklyTounament();
    EXPECT_TRUE(Shown(panels["No_Internet_Can"]));
    EXPECT_FALSE(Shown(panels["Weekly_Can"]));
}

TEST_F(TournamentScreens, WinnerLabelsNameTheWinnerOrFallBackToTheLastKnown) {
    // Yesterday's winner has the player's id 7, so the label reads "YOU" and the claim button
    // shows. Last week's has id 8 and gets a plain name. The stored name is the winner's real one,
    // not "YOU".
    Hold({}, {{"yesterday_winner", {Winner("7", "asha", 9, 1)}}, {"last_week_winner", {Winner("8", "bilal", 30, 1)}}});
    ranking->YesterDay_Winner();
    ranking->LastWeek_Winner();
    EXPECT_EQ(TextOf(ranking->YesterDay_Winner_TXT), "YOU");
    EXPECT_TRUE(Shown(ranking->ClaimBT_Obj_DailyWeekly[0]));
    EXPECT_EQ(S::ReadString(Keys::YesterDay_Winner_Name), "asha");
    EXPECT_EQ(TextOf(ranking->LastWeek_Winner_TXT), "bilal");
    EXPECT_FALSE(Shown(ranking->ClaimBT_Obj_DailyWeekly[1]));

    // With no winners held, the label falls back to the name stored a moment ago, so it now reads
    // "asha" even for the player's own win.
    Hold({}, {});
    ranking->YesterDay_Winner();
    EXPECT_EQ(TextOf(ranking->YesterDay_Winner_TXT), "asha");
    // An empty stored name counts as none, which leaves the placeholder.
    S::WriteString(Keys::LastWeek_Winner_Name, "");
    ranking->LastWeek_Winner();
    EXPECT_EQ(TextOf(ranking->LastWeek_Winner_TXT), Daily_Weekly_Ranking::kPlaceholderWinner);
}

TEST_F(TournamentScreens, TheLoginLineFollowsRegistrationAndTheReward) {
    // An unpaid reward decides the label first, even for a registered player. Once it is paid, a
    // guest reads "Login" and anyone else "Logout". The pictures and the login button depend on
    // the name alone.
    struct Case {
        const char* name;
        int rewarded;
        const char* label;
        bool guestPicture;
    } cases[] = {
        {"GUEST", 0, "Login To Get 500 Coin", true},
        {"GUEST", 1, "Login", true},
        {"asha", 0, "Login To Get 500 Coin", false},
        {"asha", 1, "Logout", false},
    };
    for (const Case& c : cases) {
        S::WriteString(Keys::User_Name, c.name);
        S::WriteInt(Keys::OneTimeLogin_Reward, c.rewarded);
        // Switched on before the frame, so the check sees whether the update hides it: it does for
        // a guest and leaves it for a registered player.
        ranking->ClaimBT_Obj_DailyWeekly[0].Get()->SetActive(true);
        Headless::AdvanceFrames(1);
        EXPECT_EQ(TextOf(ranking->Login_Reward_TXT), c.label) << c.name << c.rewarded;
        EXPECT_EQ(Shown(ranking->Login_Profile_Img[0]), c.guestPicture);
        EXPECT_EQ(Shown(ranking->Login_Profile_Img[1]), !c.guestPicture);
        EXPECT_EQ(Shown(ranking->Login_Required_BTN_Obj[0]), c.guestPicture);
        EXPECT_EQ(Shown(ranking->ClaimBT_Obj_DailyWeekly[0]), !c.guestPicture) << "a guest claims nothing";
    }
}

TEST_F(TournamentScreens, ThePrizeFormClosesAtTenCharactersAndStoresOnlyMaskedDetails) {
    GameObject* formObject = UiObject("Winner_Form_Can");
    auto* form = formObject->AddComponent<Get_UserDetail>();
    auto* mobile = UiObject("Mobile")->AddComponent<InputField>();
    auto* address = UiObject("Address")->AddComponent<InputField>();
    // The fields are linked before the first frame, and from then on a change of text is stored at
    // once, without a press of the upload button.
    form->mobileInput = mobile;
    form->addressInput = address;
    Headless::AdvanceFrames(1);

    address->SetText("12 Pol Lane, Ahmedabad");
    mobile->SetText("987654321");
    // All but the last two characters become stars, so nine digits give seven stars and "21".
    EXPECT_EQ(S::ReadString(Keys::User_Mobile_Store), "*******21");
    EXPECT_EQ(S::ReadString(Keys::User_Address_Store).find("Pol"), std::string::npos);
    // One star stands for one character, so plain ASCII text keeps its length in bytes.
    EXPECT_EQ(S::ReadString(Keys::User_Address_Store).size(), std::string("12 Pol Lane, Ahmedabad").size());
    form->WinnerDataUpload();
    EXPECT_TRUE(formObject->activeSelf()) << "9 characters keep the form open";
    mobile->SetText("9876543210");
    form->WinnerDataUpload();
    EXPECT_FALSE(formObject->activeSelf());
    // The word is six code points of three bytes each. Four become stars and the last two stay
    // whole, where a count in bytes would cut a character apart.
    EXPECT_EQ(Get_UserDetail::Masked("नमस्ते"), "****ते") << "masks by code point";
}

// From 24 hours on only whole days are shown, so 3 days and 5 seconds reads "3 Days"; one second
// less than a day uses the clock. In a span already past each part has its own sign: -18750 s is
// -5 h, which leaves -750 s, or -12 min and -30 s.
TEST(EventTimer, TheCountdownShowsDaysOrASignedClock) {
    struct Case {
        int64_t span;
        const char* label;
    } cases[] = {
        {3 * 86400 + 5, "tournament start after - 3 Days "},
        {24 * 3600, "tournament start after - 1 Days "},
        {23 * 3600 + 59 * 60 + 59, "tournament start after - 23:59:59"},
        {65, "tournament start after - 00:01:05"},
        {-(5 * 3600 + 12 * 60 + 30), "tournament start after - -05:-12:-30"},
    };
    for (const Case& c : cases) EXPECT_EQ(Event_Timer::LabelFor(c.span), c.label) << c.span;
    int64_t target = 0;
    EXPECT_TRUE(Event_Timer::ParseTarget("01/07/2019 00:00:01", target));
    int64_t later = 0;
    EXPECT_TRUE(Event_Timer::ParseTarget("02/07/2019 00:00:01", later));
    // Read as month/day the two dates would be 7 January and 7 February, 31 days apart. Comparing
    // the targets with each other also keeps the time zone out of the check.
    EXPECT_EQ(later - target, 86400) << "read as day/month/year";
    // Another date layout is reported by the return value.
    EXPECT_FALSE(Event_Timer::ParseTarget("2019-07-01", target));
}

}  // namespace
