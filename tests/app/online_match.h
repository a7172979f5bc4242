#pragma once
// Two game processes, Asha and Bilal, brought through the quick match into one short online
// match and played through its real buttons: what the online match tests share, on the
// loopback and across network namespaces.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "online_helpers.h"

namespace online_test {

inline const std::string kBoard = "LVL_Failed_Can_QuickMode/";
inline const std::string kOwnSide = kBoard + "Player_Panel/";
inline const std::string kOtherSide = kBoard + "Opponent_Panel/";
inline const std::string kPlay = "Playarea_Can/";
inline const std::string kClock = "Timer_Obj_Online/Text";
inline const std::string kRespawnText = "Respawning_Wait_Dialog/Respawning_info_TXT";

class MatchPair {
public:
    MatchPair(DriverSession& asha, DriverSession& bilal, double waitSeconds)
        : asha(asha), bilal(bilal), waitSeconds_(waitSeconds) {}

    // `atHome` runs on the home screen once connected, before Play.
    void ComeOnline(DriverSession& game, const std::string& name, const std::function<void()>& atHome = nullptr) {
        Expect(game, "set-int FIRST_TIME_SELECT_COUNTRY 100");
        Expect(game, "set-int MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW 100");
        Expect(game, "set-string MAIN_Player_NAME " + name);
        Expect(game, "load HomeScreen");
        Expect(game, "wait " + std::to_string(int(waitSeconds_)) + " state ConnectedToServer");
        if (atHome) atHome();
        Expect(game, "press HomeScreen_Can/BT_HomeScreen_Play");
    }
    // Both through the quick match into one room of one minute and into the match, its clock
    // running; `ashaAtHome` runs on Asha's home screen.
    void StartMatch(const std::function<void()>& ashaAtHome = nullptr) {
        const std::string wait = "wait " + std::to_string(int(waitSeconds_)) + " state InRoom";
        ComeOnline(asha, "Asha", ashaAtHome);
        ComeOnline(bilal, "Bilal");
        Expect(asha, "press ModeSelect_Can/BT_M_Mode_Online");
        Expect(asha, wait);
        Expect(asha, "net-set-room currentRoomTime 1");
        Expect(bilal, "press ModeSelect_Can/BT_M_Mode_Online");
        Expect(bilal, wait);
        for (DriverSession* game : {&asha, &bilal})
            ASSERT_EQ(Until(*game, "scene", [](const json& a) { return a.value("scene", "") == "PlayArea_IND_Online"; },
                            waitSeconds_, {Other(*game)})["scene"],
                      "PlayArea_IND_Online")
                << LogOf(*game);
        for (DriverSession* game : {&asha, &bilal}) {
            EXPECT_TRUE(SeesHidden(*game, "waitBg")) << LogOf(*game);
            // The one-minute clock runs from the room's start: a game that reached the scene
            // late (a loaded machine, a lossy link) reads a few seconds less, never more.
            const std::string clock = Text(*game, kClock);
            int minutes = -1, seconds = -1;
            ASSERT_EQ(std::sscanf(clock.c_str(), " %d:%d", &minutes, &seconds), 2) << clock;
            const int left = minutes * 60 + seconds;
            EXPECT_TRUE(left >= 45 && left <= 60) << clock;
        }
    }
    DriverSession* Other(DriverSession& game) { return &game == &asha ? &bilal : &asha; }
    static std::string Text(DriverSession& game, const std::string& path) {
        return Expect(game, "text " + path).value("text", "");
    }
    bool SeesText(DriverSession& game, const std::string& path, const std::string& text) {
        return SeesText(game, path, text, waitSeconds_);
    }
    bool SeesText(DriverSession& game, const std::string& path, const std::string& text, double seconds) {
        return Until(game, "text " + path, [&](const json& a) { return a.value("text", "") == text; }, seconds,
                     {Other(game)})
                   .value("text", "") == text;
    }
    bool SeesShown(DriverSession& game, const std::string& path, bool shown = true) {
        return SeesShown(game, path, shown, waitSeconds_);
    }
    bool SeesShown(DriverSession& game, const std::string& path, bool shown, double seconds) {
        return Until(game, "active " + path, [&](const json& a) { return a.value("active", !shown) == shown; },
                     seconds, {Other(game)})
                   .value("active", !shown) == shown;
    }
    bool SeesHidden(DriverSession& game, const std::string& path) { return SeesShown(game, path, false); }
    // The room's "score" of the member named `name` in an answer to `net`.
    static int ScoreIn(const json& net, const std::string& name) {
        if (!net.contains("room") || net["room"].is_null()) return -1;
        for (const json& m : net["room"]["members"])
            if (m["nickName"] == name) return m["properties"].value("score", -1);
        return -1;
    }
    static int Score(DriverSession& game, const std::string& name) { return ScoreIn(Expect(game, "net"), name); }
    static int Position(DriverSession& game, const std::string& name) {
        const json net = Expect(game, "net");
        for (const json& m : net["room"]["members"])
            if (m["nickName"] == name) return m["properties"].value("Position", -1);
        return -1;
    }
    static bool Fighting(DriverSession& game) { return game.Send("flag FlyingKite.KitePatch").value("value", 0) == 1; }

    // Bilal rolls his kite toward Asha's side and pulls it across her string until a fight
    // starts; Asha then lets string out as fast as she can through the fight.
    void FightWonByAsha() {
        const int point = Position(bilal, "Bilal");
        ASSERT_TRUE(point == 1 || point == 2) << Expect(bilal, "net").dump();
        // Point 1 stands left of Asha's, point 2 right; a roll to the left carries the kite right.
        bool fighting = false;
        for (int attempt = 0; attempt < 3 && !fighting; ++attempt) {
            Expect(bilal, "press " + kPlay + (point == 1 ? "BT_Left_Thumka" : "BT_Right_Thumka"));
            for (int pull = 0; pull < 40 && !fighting; ++pull) {
                Expect(bilal, "press " + kPlay + "BT_Khech");
                Expect(asha, "realtime-frames 2");
                Expect(bilal, "realtime-frames 2");
                fighting = Fighting(asha) || Fighting(bilal);
            }
            if (!fighting) {
                Expect(bilal, "press " + kPlay + "BT_Reset");
                Expect(bilal, "realtime-frames 60");
            }
        }
        ASSERT_TRUE(fighting) << LogOf(bilal);
        for (int tap = 0; tap < 30; ++tap) {
            Expect(asha, "press " + kPlay + "BT_Dhil");
            Expect(asha, "realtime-frames 3");
            Expect(bilal, "realtime-frames 3");
        }
    }

    // The clock runs out on both; each shows its own side first, and the two agree on the
    // room's scores, the cuts on the board and who won.
    void EndsAgreeing(double matchSeconds) {
        EXPECT_TRUE(SeesText(asha, kClock, "", matchSeconds + waitSeconds_)) << LogOf(asha);
        for (DriverSession* game : {&asha, &bilal})
            EXPECT_TRUE(SeesShown(*game, kBoard + "Player_Panel")) << LogOf(*game);
        const int ashaCuts = Score(asha, "Asha"), bilalCuts = Score(asha, "Bilal");
        EXPECT_EQ(Score(bilal, "Asha"), ashaCuts);
        EXPECT_EQ(Score(bilal, "Bilal"), bilalCuts);
        auto status = [](int own, int other) { return own > other ? "Winner" : own < other ? "Loser" : "Tie"; };
        for (auto [game, own, other] : {std::tuple{&asha, ashaCuts, bilalCuts}, std::tuple{&bilal, bilalCuts, ashaCuts}}) {
            EXPECT_EQ(Text(*game, kOwnSide + "CutKite"), std::to_string(own)) << LogOf(*game);
            EXPECT_EQ(Text(*game, kOtherSide + "CutKite"), std::to_string(other));
            EXPECT_EQ(Text(*game, kOwnSide + "Status"), status(own, other));
            EXPECT_EQ(Text(*game, kOtherSide + "Status"), status(other, own));
        }
    }

    DriverSession& asha;
    DriverSession& bilal;

private:
    double waitSeconds_;
};

}  // namespace online_test
