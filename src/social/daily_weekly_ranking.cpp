/*
 * Drives the daily and weekly tournament panel from the records the shared CallingScript holds.
 * Each onRefreshed event re-evaluates which buttons to offer and refills the winner labels, while
 * opening a ranking requests fresh lists and fills the rows from those already held. Update runs
 * apart from this: every frame it reads the stored settings that CallingScript writes and switches
 * the panel between its guest and registered looks. The subscription is made in Start, so it
 * exists only if the client was already alive then.
 */
#include "social/daily_weekly_ranking.h"

#include "common/stored_keys.h"
#include "platform/device.h"
#include "platform/stored_settings.h"
#include "platform/ui_refs.h"
#include "social/calling_script.h"

namespace {
using UiRefs::SetShown;
using UiRefs::Shown;
using UiRefs::SetText;

using S = StoredSettings;

// A score of 0 or less shows as a dash, so 0 gives "-" and 12 gives "12".
std::string CutText(int score) { return score > 0 ? std::to_string(score) : "-"; }

// The first event of `events` is running.
bool Running(const std::vector<EventData>& events) { return !events.empty() && events.front().status == 1; }

// Without a client this returns a static empty record, so callers can test the lists without a
// null check. The reference points into the client, so a later answer changes what it shows.
const EventDataTest& Events() {
    static const EventDataTest none;
    CallingScript* client = CallingScript::Instance.Get();
    return client ? client->evnt : none;
}
const GetWinner& Winners() {
    static const GetWinnerTest none;
    CallingScript* client = CallingScript::Instance.Get();
    // Both arms are lvalues, so the conditional yields a reference and `.data` outlives the call.
    // An arm returned by value would leave the caller with a dangling reference.
    return (client ? client->winner : none).data;
}

}  // namespace

void Daily_Weekly_Ranking::Start() {
    // Everything starts hidden; Server_BTN_Enable_True brings back the buttons that the lists
    // justify.
    for (auto* buttons : {&Server_Data_BTN_Obj, &Server_Winner_Data_BTN_Obj})
        for (Ref<GameObject>& b : *buttons) SetShown(b, false);
    // Rank 0 means none known yet: Highlight ignores ranks below 1, so no row lights up.
    Daily_PlayerRANK_ID = Weekly_PlayerRANK_ID = 0;
    // Chosen: the buttons are offered again whenever the client's lists change, so an answer
    // that arrives after the panel opened still shows.
    Ref<Daily_Weekly_Ranking> self = this;
    if (CallingScript* client = CallingScript::Instance.Get())
        refreshSubscription_ = client->onRefreshed.Subscribe([self] {
            if (Daily_Weekly_Ranking* ranking = self.Get()) ranking->Server_BTN_Enable_True();
        });
}

void Daily_Weekly_Ranking::OnDestroy() {
    // The client may already be gone when the panel is destroyed, and then there is nothing to
    // unsubscribe from.
    if (CallingScript* client = CallingScript::Instance.Get()) client->onRefreshed.Unsubscribe(refreshSubscription_);
}

Daily_Weekly_Ranking::Board Daily_Weekly_Ranking::DailyBoard() {
    // Slot 0 of the paired arrays is daily and slot 1 is weekly, here as in the button and claim
    // arrays.
    return {Daily_PlayerName_TXT, Daily_CUT_TXT, Last_Rank_Obj_DailyWeekly[0], Last_Rank_TXT_DailyWeekly[0],
            Daily_PlayerRANK_ID};
}
Daily_Weekly_Ranking::Board Daily_Weekly_Ranking::WeeklyBoard() {
    return {Weekly_PlayerName_TXT, Weekly_CUT_TXT, Last_Rank_Obj_DailyWeekly[1], Last_Rank_TXT_DailyWeekly[1],
            Weekly_PlayerRANK_ID};
}

void Daily_Weekly_Ranking::Server_BTN_Enable_True() {
    const EventDescription1& events = Events().data;
    const GetWinner& winners = Winners();
    if (Running(events.daily)) {
        // The ranking button needs entries to list, but the winner button below does not, because
        // FillWinner can fall back to a stored name.
        if (!winners.daily_winners.empty()) SetShown(Server_Data_BTN_Obj[0], true);
        SetShown(Server_Winner_Data_BTN_Obj[0], true);
        YesterDay_Winner();
    }
    if (Running(events.weekly) && !winners.weekly_winners.empty()) SetShown(Server_Data_BTN_Obj[1], true);
    // This block has to come last because it overrides the ones above: with a running daily event
    // and a last-week winner present, both ranking buttons end up hidden and both winner buttons
    // shown.
    if (!events.last_week_winner.empty()) {
        SetShown(Server_Winner_Data_BTN_Obj[1], true);
        LastWeek_Winner();
        // Between weeks only the winners are shown.
        SetShown(Server_Data_BTN_Obj[0], false);
        SetShown(Server_Data_BTN_Obj[1], false);
    }
}

void Daily_Weekly_Ranking::FillWinner(const std::vector<WinnersData>& list, const std::string& nameKey,
                                      Ref<Text>& label, Ref<GameObject>& claim) {
    if (!list.empty()) {
        const WinnersData& first = list.front();
        SetText(label, first.user_fname);
        // The real name is stored before the label may turn into "YOU", so the fallback for an
        // empty list shows a name.
        S::WriteString(nameKey, first.user_fname);
        if (first.user_id == S::ReadString(Keys::USER_ID_GET)) {
            SetShown(claim, true);
            SetText(label, "YOU");
        } else {
            SetShown(claim, false);
        }
        return;
    }
    // With no winner in the list, the last stored name is shown, or the placeholder if none was
    // ever stored. The claim button is left as it was.
    const std::string stored = S::ReadString(nameKey);
    SetText(label, stored.empty() ? kPlaceholderWinner : stored);
}

void Daily_Weekly_Ranking::YesterDay_Winner() {
    FillWinner(Winners().yesterday_winner, Keys::YesterDay_Winner_Name, YesterDay_Winner_TXT,
               ClaimBT_Obj_DailyWeekly[0]);
}
void Daily_Weekly_Ranking::LastWeek_Winner() {
    FillWinner(Winners().last_week_winner, Keys::LastWeek_Winner_Name, LastWeek_Winner_TXT,
               ClaimBT_Obj_DailyWeekly[1]);
}

void Daily_Weekly_Ranking::BT_DailyTounament() { ShowRanking(true); }
void Daily_Weekly_Ranking::BT_WeeklyTounament() { ShowRanking(false); }

void Daily_Weekly_Ranking::ShowRanking(bool daily) {
    if (Device::internetReachability() == NetworkReachability::NotReachable) {
        SetShown(No_Internet_Can, true);
        return;
    }
    // The answer normally arrives after the rows below are filled, so they show the records held
    // now. The later onRefreshed updates the buttons and winner labels, not these rows.
    if (CallingScript* client = CallingScript::Instance.Get()) client->ButtonCalling(CallingScript::kEventsAndWinners);
    daily ? Daily_WithLogin() : Weekly_WithLogin();
    const GetWinner& winners = Winners();
    const bool listed = !(daily ? winners.daily_winners : winners.weekly_winners).empty();
    // An empty list opens the try-again panel instead of a blank ranking.
    SetShown(listed ? (daily ? Daily_Can : Weekly_Can) : TryAginSomeTime_Can, true);
}

void Daily_Weekly_Ranking::Daily_WithLogin() {
    if (!Running(Events().data.daily)) return;
    FillRows(DailyBoard(), Winners().daily_winners, Winners().user_daily_rank);
}
void Daily_Weekly_Ranking::Weekly_WithLogin() {
    if (!Running(Events().data.weekly)) return;
    FillRows(WeeklyBoard(), Winners().weekly_winners, Winners().user_weekly_rank);
}

void Daily_Weekly_Ranking::FillRows(Board board, const std::vector<WinnersData>& list, const WinnersData& own) {
    // Clearing first keeps old entries from staying under a shorter list: after 10 names, a list
    // of 4 would otherwise leave six stale rows.
    for (Ref<Text>& t : board.names) SetText(t, "");
    for (Ref<Text>& t : board.cuts) SetText(t, "");
    // The shortest of the three sizes ends the loop, so extra entries are dropped and extra rows
    // stay blank.
    for (size_t i = 0; i < list.size() && i < board.names.size() && i < board.cuts.size(); ++i) {
        SetText(board.names[i], list[i].user_fname);
        SetText(board.cuts[i], CutText(list[i].user_score));
    }
    int rank = own.user_rank;
    if (rank > 0) board.rememberedRank = rank;
    else rank = board.rememberedRank;
    // A rank within the top rows needs no separate rank display, so it is hidden and the list rows
    // stand as filled.
    if (rank <= kTopRows) {
        SetShown(board.lastRankObj, false);
        return;
    }
    SetShown(board.lastRankObj, true);
    SetText(board.lastRankText, std::to_string(own.user_rank));
    // The remembered value names a row to highlight, not the real rank: a rank beyond the top rows
    // becomes kOwnRow, the row that receives the player's own entry just below, over anything the
    // list put there.
    board.rememberedRank = kOwnRow;
    // Rows are counted from 1, hence the minus one; a board with fewer rows skips the write
    // instead of indexing past its end.
    if (board.names.size() >= size_t(kOwnRow)) SetText(board.names[kOwnRow - 1], own.user_fname);
    if (board.cuts.size() >= size_t(kOwnRow)) SetText(board.cuts[kOwnRow - 1], CutText(own.user_score));
}

void Daily_Weekly_Ranking::Highlight(std::vector<Ref<GameObject>>& rows, int rank) {
    // Ranks count from 1, so rank 3 lights rows[2]. The range tests must precede the Shown lookup,
    // which indexes the vector. A row already lit ends the call, so the per-frame calls from
    // Update change nothing until the rank does.
    if (rank < 1 || rank > kOwnRow || size_t(rank) > rows.size() || Shown(rows[size_t(rank) - 1])) return;
    for (Ref<GameObject>& row : rows) SetShown(row, false);
    SetShown(rows[size_t(rank) - 1], true);
}

void Daily_Weekly_Ranking::Update() {
    // CallingScript writes this exact name whenever there is no session, so any other value counts
    // as registered.
    const bool registered = S::ReadString(Keys::User_Name) != CallingScript::kGuestName;
    const bool rewarded = S::ReadInt(Keys::OneTimeLogin_Reward) != 0;
    const char* rewardText = "Login To Get 500 Coin";
    if (!registered) {
        SetText(Login_Reward_TXT, rewarded ? "Login" : rewardText);
        SetShown(Login_Profile_Img[0], true);
        SetShown(Login_Profile_Img[1], false);
        for (Ref<GameObject>& b : Login_Required_BTN_Obj) SetShown(b, true);
        for (Ref<GameObject>& o : Last_Rank_Obj_DailyWeekly) SetShown(o, false);
        // FillWinner compares against a stored user id that CallingScript does not clear at
        // logout, so a guest's claim buttons are hidden again each frame.
        for (Ref<GameObject>& o : ClaimBT_Obj_DailyWeekly) SetShown(o, false);
        // Hiding the rank rows also lets Highlight light the remembered row again after the next
        // login, since it skips only rows already shown.
        for (Ref<GameObject>& o : Daily_User_Rank_Obj) SetShown(o, false);
        for (Ref<GameObject>& o : Weekly_User_Rank_Obj) SetShown(o, false);
        return;
    }
    SetText(Login_Reward_TXT, rewarded ? "Logout" : rewardText);
    SetShown(Login_Profile_Img[0], false);
    SetShown(Login_Profile_Img[1], true);
    for (Ref<GameObject>& b : Login_Required_BTN_Obj) SetShown(b, false);
    Highlight(Daily_User_Rank_Obj, Daily_PlayerRANK_ID);
    Highlight(Weekly_User_Rank_Obj, Weekly_PlayerRANK_ID);
}
