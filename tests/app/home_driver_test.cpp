// The home screen played through the automation driver as a player would: the first
// launch, the level panel after won levels, the shop, the fortune wheel, the free-coin
// videos with their timers, time away from the game, and the lose-all-data reset.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/stored_keys.h"
#include "content/scenes/shop_catalogue.h"
#include "driver_session.h"
#include "menus/exit_time.h"
#include "platform/store/sqlite_settings.h"
#include "platform/stored_settings.h"
#include "run_game.h"

namespace {

using json = nlohmann::json;

// Shown asks for this path to tell whether an ad is up, and the tests press it with "/Close"
// added.
const std::string kAdOverlay = "StandInOverlay/FullScreen/AdOverlay";
// Bounds CloseAds: an overlay that stayed up after its Close press ends the loop after three
// presses instead of holding the test forever.
constexpr int kMostAdsAtOnce = 3;

// One game process on the home scene, with what a player does there.
class HomePlayer {
public:
    // The home scene is named ahead of the given arguments: {"--seed", "7"} starts the game with
    // --scene HomeScreen --seed 7.
    explicit HomePlayer(const std::vector<std::string>& arguments = {}) : session_(Arguments(arguments)) {}

    // A refusal, or an answer with no "ok" in it, fails the test but does not stop it. The readers
    // below then take a field from that same answer, and a field that is missing throws on its
    // conversion, which ends the test there.
    json Do(const std::string& command) {
        json answer = session_.Send(command);
        EXPECT_EQ(answer.value("ok", false), true) << command << ": " << answer.dump();
        return answer;
    }
    // A command the game may refuse; its answer as it is.
    json Try(const std::string& command) { return session_.Send(command); }
    // Goes through Try, so a refused question or an answer without "active" counts as not shown
    // rather than as a failure. CloseAds relies on this to ask about an overlay that may not be
    // there.
    bool Shown(const std::string& path) { return Try("active " + path).value("active", false); }
    int Int(const std::string& key) { return Do("get-int " + key)["value"].get<int>(); }
    float Float(const std::string& key) { return Do("get-float " + key)["value"].get<float>(); }
    std::string Text(const std::string& path) { return Do("text " + path)["text"].get<std::string>(); }
    // Uses Do, unlike Shown: asking about a button the game does not know fails the test instead
    // of reading as false.
    bool Pressable(const std::string& path) { return Do("interactable " + path)["interactable"].get<bool>(); }

    // Past the first-time choices, as a player who has chosen before, then home again.
    void BeReturningPlayer() {
        // The choices are stored while the first-launch panels are already up, so the scene has to
        // be built again by ComeHome before it starts without them.
        Do("set-int FIRST_TIME_SELECT_COUNTRY 100");
        Do("set-int MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW 100");
        Do("set-string MAIN_Player_NAME Meera");
        ComeHome();
    }
    // The home scene built again and started, as on coming back from play.
    void ComeHome() {
        Do("load HomeScreen");
        Do("frames 3");
    }
    void CloseAds() {
        // The overlay is looked up again before each press, so ads that follow one another are
        // closed in turn and nothing is pressed when none is up.
        for (int i = 0; i < kMostAdsAtOnce && Shown(kAdOverlay); ++i) Do("press " + kAdOverlay + "/Close");
    }
    // Watches the video a button offers: the ad is closed as soon as it shows, which pays too.
    void WatchVideo(const std::string& button) {
        Do("seconds 1.5");  // the next video has loaded
        // An ad that came up by itself would pass the overlay check below as if it were the
        // asked-for video, and its closing would pay nothing, so such ads go first.
        CloseAds();
        Do("press " + button);
        Do("frames 2");
        EXPECT_TRUE(Shown(kAdOverlay)) << button << " shows a video";
        // Closing starts the payment but does not finish it: coins arrive about a second later, so
        // callers run another 1.1 seconds before reading TOTAL_COIN. A free spin is there at once.
        Do("press " + kAdOverlay + "/Close");
        Do("frames 2");
    }

private:
    static std::vector<std::string> Arguments(std::vector<std::string> extra) {
        extra.insert(extra.begin(), {"--scene", "HomeScreen"});
        return extra;
    }
    DriverSession session_;
};

// Both first-launch questions stand open together and are answered apart. The name is refused and
// the theme given, so after the reload only the name is asked for again.
TEST(HomeThroughTheDriver, AFirstLaunchAsksForTheThemeAndANameUntilOneIsGiven) {
    HomePlayer player;
    player.Do("frames 3");
    EXPECT_TRUE(player.Shown("FirstTime_Country_Can"));
    EXPECT_TRUE(player.Shown("Login_EnterName_Can"));
    EXPECT_TRUE(player.Shown("Login_Selection_Can"));
    EXPECT_FALSE(player.Shown("HomeScreen_Can"));
    // What a new game starts with: 500 coins and avatar 3. Avatar 2 is picked below so that the
    // stored choice differs from this default.
    EXPECT_EQ(player.Int("TOTAL_COIN"), 500);
    EXPECT_EQ(player.Int("Selected_Avtar_ID"), 3);

    player.Do("press BT_Login_Guest");
    EXPECT_FALSE(player.Shown("Login_Selection_Can"));
    player.Do("press OnLoginButtonClicked");  // nothing typed
    EXPECT_TRUE(player.Shown("Valid_Info_Dialog"));
    EXPECT_EQ(player.Text("Valid_info_TXT"), "PLEASE ENTER VALID DETAIL.");
    player.Do("press BT_Valid_Info_OK");
    player.Do("press BT_Avatar_2");
    EXPECT_EQ(player.Int("Selected_Avtar_ID"), 2);

    player.Do("press BT_FirstTime_Pakistan");
    EXPECT_TRUE(player.Shown("HomeScreen_Can"));
    EXPECT_FALSE(player.Shown("FirstTime_Country_Can"));
    EXPECT_EQ(player.Int("IND_PAK_MODE_SELECT"), 2);
    player.Do("seconds 1.2");  // the banner loads
    EXPECT_TRUE(player.Shown("StandInOverlay/Banners/AdBanner")) << "the banner comes with the main panel";

    // Without a name the name panel comes back; the theme choice does not.
    player.ComeHome();
    EXPECT_TRUE(player.Shown("Login_EnterName_Can"));
    EXPECT_FALSE(player.Shown("FirstTime_Country_Can"));
    EXPECT_TRUE(player.Shown("HomeScreen_Can"));
    // Read after the scene was built again, so these values come from the stored settings and not
    // from the panels pressed before.
    EXPECT_EQ(player.Int("Selected_Avtar_ID"), 2);
    EXPECT_EQ(player.Int("IND_PAK_MODE_SELECT"), 2);
    EXPECT_EQ(player.Do("quit")["ok"], true);
}

// A name typed as its owner writes it, spaces and script kept, is the player's from then on.
TEST(HomeThroughTheDriver, ANameTypedOnTheFirstLaunchIsKeptAndThePanelDoesNotComeBack) {
    const std::string name = "मीरा Khan";  // Devanagari and Latin with a space
    HomePlayer player;
    player.Do("frames 3");
    player.Do("press BT_Login_Guest");
    // Sent with Try because the refusal is the expected answer; Do would fail the test on it.
    EXPECT_EQ(player.Try("type HomeScreen_Can " + name)["ok"], false) << "not a text field";
    // The answer carries the text the field now holds, so equality shows that the space did not
    // cut the name short and that no byte of the Devanagari was lost.
    EXPECT_EQ(player.Do("type PlayerNameInput " + name)["text"], name);
    player.Do("press OnLoginButtonClicked");
    EXPECT_FALSE(player.Shown("Login_EnterName_Can"));
    EXPECT_FALSE(player.Shown("Valid_Info_Dialog"));
    EXPECT_EQ(player.Do("get-string MAIN_Player_NAME")["value"], name);
    player.Do("press BT_FirstTime_India");
    player.ComeHome();
    EXPECT_FALSE(player.Shown("Login_EnterName_Can")) << "a named player is not asked again";
    EXPECT_TRUE(player.Shown("HomeScreen_Can"));
    EXPECT_EQ(player.Do("quit")["ok"], true);
}

TEST(HomeThroughTheDriver, WonLevelsUnlockTheirNextAndTheLevelButtonsPlayThem) {
    HomePlayer player;
    player.Do("frames 3");
    player.BeReturningPlayer();
    // Five levels won, and back from the last through the level-panel button.
    player.Do("set-int LVL_COMPLETED 6");
    // Both flags must be stored before Loading runs: with them it leads back to HomeScreen with
    // the level panel already open, where a plain load of HomeScreen shows the main panel.
    player.Do("set-int CHK_HOME 1");
    player.Do("set-int CHK_HOME_LVL_SELECT_OPEN 1");
    player.Do("load Loading");
    player.Do("seconds 1");
    EXPECT_EQ(player.Do("scene")["scene"], "HomeScreen");
    EXPECT_TRUE(player.Shown("LevelSelect_Can"));
    // LVL_COMPLETED holds the highest open level, not the number won. With 6 stored, k = 6 is
    // pressable without a lock, and k = 7 is locked and not pressable.
    for (int k = 1; k <= 15; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(player.Pressable("BT_LEVEL_" + std::to_string(k)), k <= 6);
        EXPECT_EQ(player.Shown("BT_LEVEL_" + std::to_string(k) + "/Lock_" + std::to_string(k)), k > 6);
    }
    // The lock is an object of its own that takes the press. It raises a notice that takes itself
    // down, gone by 2.1 seconds, while the level button under a lock refuses a press.
    player.Do("press Lock_9");
    EXPECT_TRUE(player.Shown("LevelLock_Info_Notify"));
    player.Do("seconds 2.1");
    EXPECT_FALSE(player.Shown("LevelLock_Info_Notify"));
    EXPECT_EQ(player.Try("press BT_LEVEL_7")["ok"], false);
    player.CloseAds();
    player.Do("press BT_LEVEL_6");
    player.Do("seconds 3");
    EXPECT_EQ(player.Do("scene")["scene"], "PlayArea");
    EXPECT_EQ(player.Int("LVL_NO"), 6);
    EXPECT_EQ(player.Int("MODE_SELECT"), 2);
}

TEST(HomeThroughTheDriver, AKiteBoughtWithExactlyItsPriceLeavesNoCoinsAndIsFlownNext) {
    HomePlayer player;
    player.Do("frames 3");
    player.BeReturningPlayer();
    player.Do("press BT_Inventory_KiteReel");
    player.Do("seconds 1.2");
    const int price = std::stoi(player.Text("Kite_5/Price/Price_TXT"));
    // The price table counts from zero, so Kite_5 is entry 4. The label is read from the panel to
    // hold what the player sees against the table.
    EXPECT_EQ(price, ShopCatalogue::kKitePrices[4]);
    // Owning exactly the price is the edge of what can be bought: a check for more coins than the
    // price would refuse this purchase, and the right sum leaves 0.
    player.Do("set-int TOTAL_COIN " + std::to_string(price));
    player.Do("press Kite_5");
    EXPECT_TRUE(player.Shown("Buy_Confirm_Can"));
    player.Do("press BT_Kite_BUY_YES");
    player.Do("frames 2");
    EXPECT_EQ(player.Int("TOTAL_COIN"), 0);
    // Buying also selects: the kite is marked as owned and becomes the one flown, and its tile
    // shows the selected mark in place of the price.
    EXPECT_EQ(player.Int("KITE_5_MODE_1_BUY"), 1);
    EXPECT_EQ(player.Int("Selected_Kite_MODE_1"), 5);
    EXPECT_FALSE(player.Shown("Buy_Confirm_Can"));
    EXPECT_FALSE(player.Shown("Kite_5/Price"));
    EXPECT_TRUE(player.Shown("Kite_5/Selected"));
    EXPECT_EQ(player.Text("KiteSelect_Can/Coin_Counter/TotalCoin_TXT"), "0");

    // The reel tab, then the panel's play button into classic play with the new kite.
    player.Do("press BT_Quick_Mode");
    player.Do("seconds 1.2");
    EXPECT_TRUE(player.Pressable("KiteBtn"));
    player.Do("press BT_KiteSelect_NEXT");
    EXPECT_TRUE(player.Shown("ModeSelect_Can"));
    player.Do("press BT_Classic_Mode");
    player.Do("seconds 3");
    EXPECT_EQ(player.Do("scene")["scene"], "PlayArea");
    // Read once more inside the play scene, since neither the reel tab nor the way through mode
    // selection may put the kite choice back.
    EXPECT_EQ(player.Int("Selected_Kite_MODE_1"), 5);
}

// Each seed gives one turn; the seeds are tried until every sector has come up once.
TEST(HomeThroughTheDriver, WheelTurnsLandOnEverySectorAndPayItsPrize) {
    std::set<std::string> seen;
    // Stops as soon as all five sectors have been seen; 40 seeds is the limit if one never comes
    // up. Each round starts a new game with its own seed, so no prize or spent turn carries over.
    for (int seed = 1; seed <= 40 && seen.size() < 5; ++seed) {
        SCOPED_TRACE(seed);
        HomePlayer player({"--seed", std::to_string(seed)});
        player.Do("frames 3");
        player.BeReturningPlayer();
        // A known balance makes the prize readable as a difference: 1200 coins after the turn
        // gives "200 coins".
        player.Do("set-int TOTAL_COIN 1000");
        player.Do("press Spin_BT");
        EXPECT_TRUE(player.Shown("FortuneWheel_Can"));
        EXPECT_EQ(player.Int("TOTAL_SPIN"), 1);
        player.Do("press TurnButton");
        EXPECT_EQ(player.Int("TOTAL_SPIN"), 0) << "the turn is paid for when it starts";
        player.Do("seconds 3");
        EXPECT_FALSE(player.Pressable("close_BT")) << "the wheel cannot be left while it turns";
        // With the 3 seconds above this makes 8.5 since the press, by when the wheel has stopped,
        // the prize is paid and the close button works again.
        player.Do("seconds 5.5");
        const int coins = player.Int("TOTAL_COIN") - 1000;
        const bool kite = player.Int("KITE_2_MODE_1_BUY") == 1;
        const bool reel = player.Int("REEL_2_MODE_1_BUY") == 1;
        std::string sector;
        if (kite) sector = "kite";
        if (reel) sector = "reel";
        if (coins > 0) sector = std::to_string(coins) + " coins";
        // The three kinds are counted because the name above keeps only the last match: a kite
        // paid together with coins would otherwise pass as coins alone.
        EXPECT_EQ(int(kite) + int(reel) + int(coins > 0), 1) << "exactly one prize";
        EXPECT_TRUE(sector == "kite" || sector == "reel" || sector == "100 coins" || sector == "200 coins" ||
                    sector == "500 coins")
            << sector;
        if (kite || reel) {
            EXPECT_TRUE(player.Shown("Kite_Reel_Reward_Can"));
        }
        EXPECT_EQ(player.Int("Selected_Kite_MODE_1"), 1) << "a prize does not change the selection";
        EXPECT_TRUE(player.Pressable("close_BT"));
        EXPECT_FALSE(player.Pressable("TurnButton")) << "no turn left";
        seen.insert(sector);
    }
    EXPECT_EQ(seen.size(), 5u);
}

// With the ads configuration the game ships, the desktop shows no banner and no
// interstitial (their networks have no fill), but the video the player asks for plays.
TEST(HomeThroughTheDriver, WithTheShippedAdsOnlyTheVideoThePlayerAsksForShows) {
    const char* binaryDir = std::getenv("KITE_BINARY_DIR");
    const char* testsConfig = std::getenv("KITE_ADS_CONFIG");
    // Copied into a string before setenv, since the pointer from getenv need not stay valid once
    // the variable is changed. Unset and empty are treated alike and both end as unset.
    const std::string keep = testsConfig ? testsConfig : "";
    ::setenv("KITE_ADS_CONFIG", (std::string(binaryDir ? binaryDir : ".") + "/src/app/ads.cfg").c_str(), 1);
    {
        // The inner block ends this game before the variable is put back, so the whole run sees
        // the shipped configuration and later tests get their own again.
        HomePlayer player;
        player.Do("frames 3");
        player.BeReturningPlayer();
        player.Do("seconds 3");  // past every ad's load
        EXPECT_FALSE(player.Shown("StandInOverlay/Banners/AdBanner"));
        EXPECT_FALSE(player.Shown("StandInOverlay/Banners/MediationBanner"));
        EXPECT_FALSE(player.Shown(kAdOverlay)) << "no interstitial";
        const int coins = player.Int("TOTAL_COIN");
        player.WatchVideo("WatchVideo_TO_FreeCoin");
        player.Do("seconds 1.1");
        EXPECT_EQ(player.Int("TOTAL_COIN"), coins + 100);
        EXPECT_EQ(player.Do("quit")["ok"], true);
    }
    if (keep.empty())
        ::unsetenv("KITE_ADS_CONFIG");
    else
        ::setenv("KITE_ADS_CONFIG", keep.c_str(), 1);
}

TEST(HomeThroughTheDriver, EachFreeCoinVideoPaysAndOnlyTheTimedOnesWaitAnHour) {
    HomePlayer player;
    player.Do("frames 3");
    player.BeReturningPlayer();
    // The running balance the test expects. Each paid video adds 100 inside its check, so from 500
    // the checks look for 600, 700 and 800, and the last one, after the free spin, still for 800.
    int coins = player.Int("TOTAL_COIN");

    player.WatchVideo("WatchVideo_TO_FreeCoin");
    player.Do("seconds 1.1");
    EXPECT_EQ(player.Int("TOTAL_COIN"), coins += 100);
    for (const char* timer : {"FREECOIN_ENABLE_TIME", "FREECOIN_ENABLE_TIME_2", "FREECOIN_ENABLE_TIME_3"})
        EXPECT_EQ(player.Float(timer), 0.f) << timer;

    player.Do("press BT_Inventory_KiteReel");
    player.WatchVideo("BT_FreeCoin_1");
    EXPECT_EQ(player.Int("TOTAL_COIN"), coins) << "the coins come a second after the close";
    player.Do("seconds 1.1");
    EXPECT_EQ(player.Int("TOTAL_COIN"), coins += 100);
    // The timer starts at an hour, 3600 seconds, and is already counting down when read, so the
    // check leaves ten seconds of room. The label below then reads 59 minutes and some seconds.
    EXPECT_GT(player.Float("FREECOIN_ENABLE_TIME"), 3590.f);
    EXPECT_FALSE(player.Pressable("BT_FreeCoin_1"));
    EXPECT_TRUE(player.Shown("FreeCoin_TIMER_TXT1"));
    EXPECT_EQ(player.Text("FreeCoin_TIMER_TXT1").substr(0, 3), "59:");

    player.Do("press BT_KiteSelect_Back");
    player.Do("frames 2");
    player.CloseAds();
    player.Do("press BT_HomeScreen_Play");
    player.Do("press BT_Tournament_Mode");
    player.WatchVideo("BT_FreeCoin_2");
    player.Do("seconds 1.1");
    EXPECT_EQ(player.Int("TOTAL_COIN"), coins += 100);
    EXPECT_GT(player.Float("FREECOIN_ENABLE_TIME_2"), 3590.f);
    EXPECT_FALSE(player.Pressable("BT_FreeCoin_2"));

    // Two steps back, from the levels to the mode choice and from there to the main panel, where
    // the wheel's button is.
    player.Do("press BT_LVLSelect_Back");
    player.Do("press BT_ModeSelect_Back");
    player.Do("press Spin_BT");
    const int spins = player.Int("TOTAL_SPIN");
    player.WatchVideo("BT_FreeCoin_3");
    EXPECT_EQ(player.Int("TOTAL_SPIN"), spins + 1) << "a turn at once";
    EXPECT_GT(player.Float("FREECOIN_ENABLE_TIME_3"), 3590.f);
    EXPECT_FALSE(player.Pressable("BT_FreeCoin_3"));
    // Long enough for a coin video to have paid, so an unchanged balance shows that no coins are
    // on their way.
    player.Do("seconds 1.1");
    EXPECT_EQ(player.Int("TOTAL_COIN"), coins) << "a free spin pays no coins";
}

TEST(HomeThroughTheDriver, StoredNumbersNearTheEndsOfTheirRangeStayThere) {
    HomePlayer player;
    player.Do("frames 3");
    player.BeReturningPlayer();

    // No levels completed below nothing: the level awards are not won and none is unlocked.
    player.Do("set-int TOTAL_COIN 1000");
    // The smallest int: taking even one away from it would overflow, so a count of won levels
    // worked out from it must not wrap round to a large number that wins every award.
    player.Do("set-int LVL_COMPLETED -2147483648");
    player.ComeHome();
    EXPECT_EQ(player.Int("TOTAL_COIN"), 1000);
    EXPECT_EQ(player.Int("ACHIEVE_REWARD_4"), 0);
    EXPECT_EQ(player.Int("LVL_COMPLETED"), -2147483648);

    // 2147483600 + 100 would pass the largest int, 2147483647, so the balance has to stop there
    // and not turn negative. The spins below start at that limit and must stay on it.
    player.Do("set-int TOTAL_COIN 2147483600");
    player.WatchVideo("WatchVideo_TO_FreeCoin");
    player.Do("seconds 1.1");
    EXPECT_EQ(player.Int("TOTAL_COIN"), 2147483647);

    player.Do("set-int TOTAL_SPIN 2147483647");
    player.Do("press Spin_BT");
    player.WatchVideo("BT_FreeCoin_3");
    EXPECT_EQ(player.Int("TOTAL_SPIN"), 2147483647);
}

// Answers of one whole run of the game on `data`, one per command (the last is quit's).
std::vector<json> RunHome(const std::filesystem::path& data, const std::vector<std::string>& commands) {
    std::string script;
    for (const std::string& c : commands) script += c + "\n";
    // The added quit makes the game leave in the ordinary way, which is when it records the
    // leaving moment that the time-away test reads from the settings.
    std::vector<json> answers =
        RunForAnswers("--headless --scene HomeScreen --data-dir " + data.string(), script + "quit\n");
    EXPECT_EQ(answers.size(), commands.size() + 1);
    for (size_t i = 0; i < answers.size() && i < commands.size(); ++i)
        EXPECT_EQ(answers[i]["ok"], true) << commands[i] << ": " << answers[i].dump();
    // Missing answers are filled with null after the count has been reported, so callers can index
    // by command without running past the end.
    answers.resize(commands.size() + 1);
    return answers;
}

TEST(HomeThroughTheDriver, FortyMinutesAwayComeOffTheTimers) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("kite-home-away-" + std::to_string(::getpid()));
    // Cleared before the first run so that no settings of an earlier run are read, and kept
    // between the two runs, which share it.
    std::filesystem::remove_all(data);
    // Ten minutes after a kite-panel video (50 minutes left) and with 20 minutes left on the
    // free-spin timer, the player leaves the game.
    RunHome(data, {"frames 3", "set-int FIRST_TIME_SELECT_COUNTRY 100", "set-int MULTIPLAYER_FIRSTTIME_NAME_ENTER_NEW 100",
                   "set-float FREECOIN_ENABLE_TIME 3000", "set-float FREECOIN_ENABLE_TIME_3 1200", "frames 1"});
    // The leaving moment the game recorded, put 40 minutes back.
    ASSERT_TRUE(SqliteSettings::Open(data / "settings.db"));
    EXPECT_EQ(StoredSettings::ReadInt(Keys::FOUCUS_SSS), 1) << "leaving recorded the moment";
    // Taken just before the leaving moment is written, so the time measured from here covers all
    // that the second run can add to the 40 minutes.
    const auto written = std::chrono::steady_clock::now();
    StoredSettings::WriteString(Keys::EXIT_TIME,
                                ExitTime::Encode(std::chrono::system_clock::now() - std::chrono::minutes(40)));
    // Written out and closed before the second run, which is another process opening the same
    // file.
    StoredSettings::Flush();
    StoredSettings::Close();

    // The checks below pick answers by their place in this list, counted from 0: 1 to 3 are the
    // stored values, 6 and 7 the kite panel's timer, 11 and 12 the free-spin one. A command added
    // in between shifts them.
    std::vector<json> a = RunHome(data, {"frames 3", "get-int FOUCUS_SSS", "get-float FREECOIN_ENABLE_TIME",
                                         "get-float FREECOIN_ENABLE_TIME_3", "press BT_Inventory_KiteReel", "frames 2",
                                         "text FreeCoin_TIMER_TXT1", "interactable BT_FreeCoin_1", "seconds 1.2",
                                         "press BT_KiteSelect_Back", "press Spin_BT", "interactable BT_FreeCoin_3",
                                         "active FreeCoin_TIMER_TXT3"});
    std::filesystem::remove_all(data);
    // The game's own start-up adds to the time away: at most the seconds since the write.
    const float startSeconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - written).count();
    // 40 minutes are 2400 seconds: 3000 - 2400 leaves 600, less the start-up time, while 1200 -
    // 2400 falls below zero and has to be held at 0.
    const float left = a[2]["value"].get<float>();
    EXPECT_EQ(a[1]["value"], 0);
    EXPECT_LE(left, 600.f + 1.f);
    EXPECT_GE(left, 600.f - startSeconds - 1.f);
    EXPECT_EQ(a[3]["value"].get<float>(), 0.f) << "a timer shorter than the time away is done";
    const std::string label = a[6]["text"].get<std::string>();
    // Stops the test here on any other length, because the substr calls below throw when the label
    // is too short to hold a seconds part.
    ASSERT_EQ(label.size(), 5u) << label;
    // The label is minutes and seconds: "09:58" gives 9 * 60 + 58 = 598. Two seconds are allowed,
    // as it is read some frames after the stored timer and shows whole seconds only.
    EXPECT_NEAR(std::stoi(label.substr(0, 2)) * 60 + std::stoi(label.substr(3, 2)), left, 2.f) << label;
    EXPECT_EQ(a[7]["interactable"], false);
    EXPECT_EQ(a[11]["interactable"], true);
    EXPECT_EQ(a[12]["active"], false);
}

TEST(HomeThroughTheDriver, ChangingTheCountryLosesTheProgressButKeepsTheName) {
    HomePlayer player;
    player.Do("frames 3");
    player.BeReturningPlayer();
    // Each value is moved away from its new-game state first, so that finding 500 coins, level 1
    // and one spin afterwards can only come from the reset.
    player.Do("set-int TOTAL_COIN 4000");
    player.Do("set-int LVL_COMPLETED 8");
    player.Do("set-int KITE_3_MODE_1_BUY 1");
    player.Do("set-int Selected_Kite_MODE_1 3");
    player.Do("set-int TOTAL_SPIN 3");
    player.Do("set-float FREECOIN_ENABLE_TIME_2 2000");
    player.Do("set-int SOUND 0");
    player.Do("press BT_Setting");
    player.Do("press BT_Settings_Profile");
    EXPECT_EQ(player.Text("PlayerNameInput_SettingDialog/Text"), "Meera");
    player.Do("press BT_Country_Pakistan");
    EXPECT_TRUE(player.Shown("LostAllData_Can"));
    // The country button only opens the question; progress is cleared by the confirming press
    // below.
    EXPECT_EQ(player.Int("TOTAL_COIN"), 4000) << "nothing is lost before the answer";
    player.Do("press BT__LostAllDATA");
    EXPECT_FALSE(player.Shown("LostAllData_Can"));
    EXPECT_EQ(player.Int("TOTAL_COIN"), 500);
    EXPECT_EQ(player.Int("LVL_COMPLETED"), 1);
    EXPECT_EQ(player.Int("KITE_3_MODE_1_BUY"), 0);
    EXPECT_EQ(player.Int("Selected_Kite_MODE_1"), 1);
    EXPECT_EQ(player.Int("TOTAL_SPIN"), 1);
    EXPECT_EQ(player.Float("FREECOIN_ENABLE_TIME_2"), 0.f);
    EXPECT_EQ(player.Int("IND_PAK_MODE_SELECT"), 2);
    EXPECT_EQ(player.Do("get-string MAIN_Player_NAME")["value"], "Meera");
    // The first-time mark outlives the reset together with the name, so a player who changes
    // country is not taken through the first-launch choices again.
    EXPECT_EQ(player.Int("FIRST_TIME_SELECT_COUNTRY"), 100);
    player.Do("press BT_Setting_Close");
    player.Do("press BT_HomeScreen_Play");
    player.Do("press BT_Tournament_Mode");
    // The level panel is reached without loading the scene again, so its buttons must follow the
    // reset value: with LVL_COMPLETED back at 1 only the first level is open.
    EXPECT_TRUE(player.Pressable("BT_LEVEL_1"));
    EXPECT_FALSE(player.Pressable("BT_LEVEL_2"));
}

}  // namespace
