// The automation driver as a script uses it: one command a line, one JSON answer each.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver_session.h"
#include "platform/store/sqlite_settings.h"
#include "platform/stored_settings.h"
#include "run_game.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Runs the game as a process of its own on a script and returns its answers in order. The data
// folder carries this process's id, so test runs side by side do not share settings. It is removed
// first as well, so that leftovers of an interrupted run cannot change the answers.
std::vector<json> Answers(const std::string& script) {
    fs::path data = fs::temp_directory_path() / ("kite-driver-" + std::to_string(getpid()));
    fs::remove_all(data);
    std::vector<json> answers = RunForAnswers("--headless --scene FlightTest --data-dir " + data.string(), script);
    fs::remove_all(data);
    return answers;
}

TEST(AutomationDriver, AnswersEveryCommandAndRefusesBadOnesWithoutChangingAnything) {
    // Answer i belongs to line i, counted from 0. There are 18 commands and `quit` is the
    // seventeenth, so 17 answers are expected.
    std::vector<json> a = Answers(
        "scene\n"
        "seconds 3\n"
        "flag Player_Camera.distance\n"
        "key up\n"
        "flag FlyingKite.Val_Dhil\n"
        "set-int TOTAL_COIN 750\n"
        "get-int TOTAL_COIN\n"
        "set-string MAIN_Player_NAME Guest 401\n"
        "get-string MAIN_Player_NAME\n"
        "set-int TOTAL_COIN lots\n"
        "get-int TOTAL_COIN\n"
        "press Nowhere\n"
        "text Nowhere\n"
        "flag Nothing.here\n"
        "frames -3\n"
        "dance\n"
        "quit\n"
        "scene\n");  // after quit nothing more is answered
    ASSERT_EQ(a.size(), 17u);
    EXPECT_EQ(a[0]["scene"], "FlightTest");
    // Time may be from 3 s to 3 s and two frames, which leaves room for the frame run at the start
    // and for rounding to whole frames.
    EXPECT_NEAR(a[1]["time"].get<double>(), 3.0 + 1.0 / 60, 1.0 / 60 + 1e-6);
    EXPECT_GT(a[2]["value"].get<double>(), 19.0);  // launched
    EXPECT_EQ(a[3]["ok"], true);
    EXPECT_FLOAT_EQ(a[4]["value"].get<float>(), 11.5f);  // one let-out tap from the key
    EXPECT_EQ(a[6]["value"], 750);
    // The text after the key is taken to the end of the line, so a value may hold a space.
    EXPECT_EQ(a[8]["value"], "Guest 401");
    EXPECT_EQ(a[9]["ok"], false);
    EXPECT_EQ(a[10]["value"], 750);  // the bad write changed nothing
    for (int i : {11, 12, 13, 14, 15}) {
        EXPECT_EQ(a[size_t(i)]["ok"], false) << a[size_t(i)].dump();
        EXPECT_FALSE(a[size_t(i)]["error"].get<std::string>().empty());
    }
    EXPECT_EQ(a[16]["ok"], true);
}

TEST(AutomationDriver, HelpListsEveryCommandItAnswers) {
    DriverSession game({"--scene", "FlightTest"});
    json help = game.Send("help");
    ASSERT_EQ(help["ok"], true) << help.dump();
    std::vector<std::string> names;
    for (const json& line : help["commands"]) {
        const std::string text = line.get<std::string>();
        // The command's name is the text up to the first space or colon, so a line such as "frames
        // N: ..." would give "frames".
        names.push_back(text.substr(0, text.find_first_of(" :")));
        EXPECT_GT(text.size(), names.back().size() + 3) << "a line of help: " << text;
    }
    // Checks one way: each of these must be in the help, while further commands in the help do not
    // fail the test.
    for (const char* documented : {"frames", "seconds", "press", "type", "tap", "swipe", "touch", "key", "hold",
                                   "text", "active", "interactable", "position", "ai-kites", "get-int", "set-string",
                                   "flag", "flags", "scene", "load", "buttons", "screenshot", "quit"})
        EXPECT_NE(std::find(names.begin(), names.end(), documented), names.end()) << documented;
    // Each, bare, is answered as a command of its own (quit ends the session, so it is last).
    for (const std::string& name : names) {
        // A bare command may be refused for its missing argument; what it must not get is "unknown
        // command". An answer without an error counts as "", which passes. The session's end is
        // left to Quit() below.
        if (name == "quit") continue;
        json answer = game.Send(name);
        EXPECT_EQ(answer.value("error", "").find("unknown command"), std::string::npos) << answer.dump();
    }
    EXPECT_EQ(game.Quit(), 0);
}

TEST(AutomationDriver, SetsTheStringLengthAndLaysTheStringAcrossARivalsForAFight) {
    DriverSession game({"--scene", "FlightTest", "--seed", "5"});
    game.Send("set-int FirstTime_Tutorial_Open 100");
    game.Send("set-int MODE_SELECT 1");  // classic: play starts at once
    game.Send("load PlayArea");
    game.Send("seconds 3");
    ASSERT_EQ(game.Send("string 400")["ok"], true);
    game.Send("frames 1");
    // The string's length is five times the camera distance, so 400 means a distance of 80, and
    // the tolerance of 8 allows 78.4 to 81.6.
    EXPECT_NEAR(game.Send("flag Player_Camera.distance")["value"].get<float>() * 5.f, 400.f, 8.f);
    // Zero, too long, negative and not a number: each must be refused and leave the length near
    // 400.
    for (const char* refused : {"string 0", "string 1200", "string -5", "string far"}) {
        EXPECT_EQ(game.Send(refused)["ok"], false) << refused;
        EXPECT_NEAR(game.Send("flag Player_Camera.distance")["value"].get<float>() * 5.f, 400.f, 12.f) << refused;
    }

    ASSERT_EQ(game.Send("fight")["ok"], true);
    game.Send("frames 5");
    const json kites = game.Send("ai-kites");
    int fighting = 0;
    // Counts the rivals in a fight. The string must have caught exactly one, and the player's own
    // KitePatch below must agree that a fight is on.
    for (const json& kite : kites["kites"]) fighting += kite["fighting"].get<bool>() ? 1 : 0;
    EXPECT_EQ(fighting, 1) << "the game's own rule started the fight: " << kites.dump();
    EXPECT_EQ(game.Send("flag FlyingKite.KitePatch")["value"], 1);
    EXPECT_EQ(game.Quit(), 0);
}

TEST(AutomationDriver, WaitsBeyondAnHourOrNotFiniteAreRefusedAtOnce) {
    DriverSession game({"--scene", "FlightTest"});
    // "frames 0" runs nothing and answers with the current frame number, which makes it a probe
    // for whether the refused waits moved the game.
    const int frame = game.Send("frames 0")["frame"].get<int>();
    // The longest wait is an hour, which is 3600 x 60 = 216000 frames, so 3600.5 seconds and
    // 216001 frames are just past it. The others are not finite or far too large.
    for (const char* command : {"seconds inf", "seconds -inf", "seconds nan", "seconds 1e308", "seconds 3600.5",
                                "frames 2147483647", "frames 216001", "frames 1e9"}) {
        json answer = game.Send(command);
        EXPECT_EQ(answer["ok"], false) << command << ": " << answer.dump();
        EXPECT_FALSE(answer.value("error", "").empty()) << command;
    }
    EXPECT_EQ(game.Send("frames 0")["frame"], frame) << "the refused waits ran no frame";
    EXPECT_EQ(game.Send("frames 60")["frame"], frame + 60) << "the session goes on";
    EXPECT_EQ(game.Quit(), 0);
}

TEST(AutomationDriver, TextThatIsNotUtf8IsRefusedAndTheSessionGoesOn) {
    const fs::path data = fs::temp_directory_path() / ("kite-driver-utf8-" + std::to_string(getpid()));
    fs::remove_all(data);
    ASSERT_TRUE(SqliteSettings::Open(data / "settings.db"));
    // The bytes ff and fe occur nowhere in UTF-8. They are put straight into the settings file
    // before the game starts, because the driver refuses to write such text.
    StoredSettings::WriteString("MAIN_Player_NAME", "Meera \xff\xfe");
    StoredSettings::ResetForTests();

    // The coins are written in no frame, so only a session that goes on commits them.
    GameRun run = RunGame("--headless --scene FlightTest --data-dir " + data.string(),
                          "set-int TOTAL_COIN 750\n"
                          "get-string MAIN_Player_NAME\n"
                          "set-string MAIN_Player_NAME \xc3\x28\n"
                          "press \xed\xa0\x80\n"
                          "get-int TOTAL_COIN\n"
                          "quit\n");
    EXPECT_EQ(run.exitCode, 0);
    std::vector<json> a;
    // Parsing with exceptions off turns an unreadable line into a discarded value instead of
    // ending the test with a throw.
    for (const std::string& line : run.lines) a.push_back(json::parse(line, nullptr, false));
    ASSERT_EQ(a.size(), 6u);
    // These are the read of the stored bad name, a write whose c3 lacks its continuation byte, and
    // a press with an encoded surrogate, which UTF-8 forbids.
    for (size_t i : {1u, 2u, 3u}) {
        EXPECT_EQ(a[i]["ok"], false) << a[i].dump();
        EXPECT_FALSE(a[i]["error"].get<std::string>().empty());
    }
    EXPECT_EQ(a[4]["value"], 750);
    EXPECT_EQ(a[5]["ok"], true);

    // Opened again after the game has exited, so these reads show what reached the file and not
    // what the session held in memory.
    ASSERT_TRUE(SqliteSettings::Open(data / "settings.db"));
    EXPECT_EQ(StoredSettings::ReadInt("TOTAL_COIN"), 750);
    EXPECT_EQ(StoredSettings::ReadString("MAIN_Player_NAME"), "Meera \xff\xfe") << "the refused write changed nothing";
    StoredSettings::ResetForTests();
    fs::remove_all(data);
}

TEST(AutomationDriver, AScreenshotIsSavedOnlyAsANewFile) {
    const fs::path folder = fs::temp_directory_path() / ("kite-driver-shots-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path earlier = folder / "earlier.png";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the game starts.
    std::ofstream(earlier) << "an earlier picture";
    // A save that followed this link would overwrite the earlier picture, and one that replaced
    // the link would leave a plain file. The two checks after the loop rule out both.
    fs::create_symlink(earlier, folder / "link.png");

    DriverSession game({"--scene", "FlightTest"});
    for (const char* name : {"earlier.png", "link.png"}) {
        json answer = game.Send("screenshot " + (folder / name).string());
        EXPECT_EQ(answer["ok"], false) << name << ": " << answer.dump();
    }
    std::ifstream in(earlier);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an earlier picture");
    EXPECT_TRUE(fs::is_symlink(folder / "link.png"));

    const fs::path fresh = folder / "fresh.png";
    // Compares the whole answer, so an extra or missing field fails too.
    EXPECT_EQ(game.Send("screenshot " + fresh.string()), json({{"ok", true}, {"path", fresh.string()}}));
    EXPECT_TRUE(fs::is_regular_file(fresh));
    EXPECT_EQ(game.Quit(), 0);
    fs::remove_all(folder);
}

}  // namespace
