/*
 * Checks how application events reach behaviours and how the data folder is chosen. Pause and quit
 * requests are made first and observed after the next Engine::Frame, in the order a listener
 * recorded them. The folder test changes environment variables, which the whole process shares,
 * and so restores the tests' own folder before it ends.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine_fixture.h"
#include "platform/application.h"
#include "platform/behaviour.h"

namespace {

// Records callbacks as words in arrival order, so one comparison checks order, number and kind
// together.
class AppListener : public Behaviour {
public:
    std::vector<std::string> events;
    void OnApplicationPause(bool paused) override { events.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { events.push_back("quit"); }
};

using ApplicationTest = EngineTest;

TEST_F(ApplicationTest, PauseResumeAndQuitReachEveryActiveBehaviourOnce) {
    auto* listener = GameObject::Create("L")->AddComponent<AppListener>();
    auto* asleep = GameObject::Create("Off")->AddComponent<AppListener>();
    asleep->gameObject().SetActive(false);
    Application::QueuePause(true);
    Application::QueuePause(true);  // a repeat of the same state is no news
    Engine::Frame(0.016);
    EXPECT_TRUE(Application::isPaused());
    Application::QueuePause(false);
    Engine::Frame(0.016);
    EXPECT_FALSE(Application::quitRequested());
    Application::Quit();
    Engine::Frame(0.016);
    EXPECT_TRUE(Application::quitRequested());
    // One more frame after the quit: a second delivery would add another "quit" to the list.
    Engine::Frame(0.016);
    EXPECT_EQ(listener->events, (std::vector<std::string>{"pause", "resume", "quit"}));
    EXPECT_TRUE(asleep->events.empty());
}

TEST(DataFolder, OptionBeatsEnvironmentWhichBeatsXdg) {
    auto base = std::filesystem::temp_directory_path() / ("kite-data-" + std::to_string(getpid()));
    const char* before = std::getenv("KITE_DATA_DIR");
    // Copied into a string because the setenv and unsetenv calls below may invalidate the pointer
    // getenv returned.
    const std::string testsFolder = before ? before : "";
    setenv("XDG_DATA_HOME", (base / "xdg").c_str(), 1);
    unsetenv("KITE_DATA_DIR");
    Application::ChooseDataFolder({});
    EXPECT_EQ(Application::dataFolder(), base / "xdg" / "kite");
    // XDG_DATA_HOME stays set, so this step proves precedence and not just a fallback. The
    // unrelated "--fast" must not disturb the choice.
    setenv("KITE_DATA_DIR", (base / "env").c_str(), 1);
    Application::ChooseDataFolder({"--fast"});
    EXPECT_EQ(Application::dataFolder(), base / "env");
    Application::ChooseDataFolder({"--data-dir", (base / "option").string()});
    EXPECT_EQ(Application::dataFolder(), base / "option");
    // The option is accepted both as two arguments and joined by an equals sign; KITE_DATA_DIR is
    // still set and loses to either form.
    Application::ChooseDataFolder({"--data-dir=" + (base / "equals").string()});
    EXPECT_EQ(Application::dataFolder(), base / "equals");
    EXPECT_TRUE(std::filesystem::is_directory(base / "equals"));
    // Back to the tests' own folder, so no later test falls back to the home folder.
    if (testsFolder.empty())
        unsetenv("KITE_DATA_DIR");
    else
        setenv("KITE_DATA_DIR", testsFolder.c_str(), 1);
    // Choosing again must come before the removal below, or the application would keep pointing
    // into a deleted folder.
    Application::ChooseDataFolder({});
    unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(base);
}

}  // namespace
