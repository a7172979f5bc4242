#pragma once
// The daily and weekly ranking screens of the home scene: which ranking and winner buttons
// are offered, the top-ten rows with the player's own row below them, the winner labels
// with their claim buttons, and every frame the login label and the own-row highlight.
// It reads what the tournament client holds at the moment it is asked.

#include <array>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ui_graphic.h"

struct WinnersData;

class Daily_Weekly_Ranking : public Behaviour {
public:
    static constexpr int kTopRows = 10;
    static constexpr int kOwnRow = 11;  // the player's row below the top ten
    // Chosen: shown before any winner is known.
    static constexpr const char* kPlaceholderWinner = "Kite Master";

    Ref<GameObject> Daily_Can, Weekly_Can, No_Internet_Can, TryAginSomeTime_Can;
    std::array<Ref<GameObject>, 2> Login_Profile_Img;       // guest picture, registered picture
    std::array<Ref<GameObject>, 2> Login_Required_BTN_Obj;  // the two login buttons
    Ref<Text> Login_Reward_TXT;
    std::vector<Ref<Text>> Daily_PlayerName_TXT, Daily_CUT_TXT;    // rows 1..11 at 0..10
    std::vector<Ref<Text>> Weekly_PlayerName_TXT, Weekly_CUT_TXT;
    std::vector<Ref<GameObject>> Daily_User_Rank_Obj, Weekly_User_Rank_Obj;  // row highlights
    std::array<Ref<GameObject>, 2> Last_Rank_Obj_DailyWeekly;  // daily, weekly
    std::array<Ref<Text>, 2> Last_Rank_TXT_DailyWeekly;
    Ref<Text> YesterDay_Winner_TXT, LastWeek_Winner_TXT;
    std::array<Ref<GameObject>, 2> ClaimBT_Obj_DailyWeekly;      // yesterday, last week
    std::array<Ref<GameObject>, 2> Server_Data_BTN_Obj;          // daily, weekly ranking
    std::array<Ref<GameObject>, 2> Server_Winner_Data_BTN_Obj;   // yesterday's, last week's winner
    int Daily_PlayerRANK_ID = 0, Weekly_PlayerRANK_ID = 0;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void BT_DailyTounament();
    void BT_WeeklyTounament();
    void Server_BTN_Enable_True();
    void YesterDay_Winner();
    void LastWeek_Winner();
    void Daily_WithLogin();
    void Weekly_WithLogin();

private:
    struct Board {
        std::vector<Ref<Text>>& names;
        std::vector<Ref<Text>>& cuts;
        Ref<GameObject>& lastRankObj;
        Ref<Text>& lastRankText;
        int& rememberedRank;
    };
    Board DailyBoard();
    Board WeeklyBoard();
    void ShowRanking(bool daily);
    void FillRows(Board board, const std::vector<WinnersData>& list, const WinnersData& own);
    void FillWinner(const std::vector<WinnersData>& list, const std::string& nameKey, Ref<Text>& label,
                    Ref<GameObject>& claim);
    static void Highlight(std::vector<Ref<GameObject>>& rows, int rank);
    SubscriptionId refreshSubscription_ = 0;
};
