/*
 * Keeps the app's pause, quit and data folder state in one static record. Pause and quit requests
 * are only queued; DispatchQueuedEvents later delivers them to the active behaviours, pauses first
 * and in order, and flushes the settings on a pause or a quit. The data folder comes from the
 * command line or the environment, and dataFolder falls back to the environment if nothing has set
 * it yet.
 */
#include "platform/application.h"

#include <cstdlib>
#include <deque>
#include <system_error>

#include "platform/behaviour.h"
#include "platform/debug.h"
#include "platform/engine_internal.h"
#include "platform/stored_settings.h"

namespace {

constexpr const char* kDataFolderOption = "--data-dir";
constexpr const char* kDataFolderVariable = "KITE_DATA_DIR";
constexpr const char* kFolderName = "kite";

struct AppState {
    std::filesystem::path dataFolder;
    bool paused = false;
    bool quitRequested = false;
    bool quitDispatched = false;
    std::deque<bool> pauseQueue;
    bool quitQueued = false;
};

AppState& State() {
    static AppState state;
    return state;
}

// A variable that is set but empty counts as unset. Only the first variable is used as given; the
// others get a subfolder appended.
std::filesystem::path DefaultDataFolder() {
    if (const char* dir = std::getenv(kDataFolderVariable); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / kFolderName;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / kFolderName;
    return std::filesystem::current_path() / kFolderName;
}

void DispatchQuit() {
    AppState& s = State();
    // quitQueued stays set after the quit, so later frames come here again; this guard keeps
    // OnApplicationQuit from being sent twice.
    if (s.quitDispatched) return;
    s.quitDispatched = true;
    s.quitRequested = true;
    detail::ForEachActiveBehaviour([](Behaviour& b) { b.OnApplicationQuit(); });
    // Flushed after the callbacks, so settings changed in OnApplicationQuit are written too.
    StoredSettings::Flush();
}

}  // namespace

const std::filesystem::path& Application::dataFolder() {
    AppState& s = State();
    if (s.dataFolder.empty()) SetDataFolder(DefaultDataFolder());
    return s.dataFolder;
}

void Application::ChooseDataFolder(const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string prefix = std::string(kDataFolderOption) + "=";
        if (a == kDataFolderOption && i + 1 < args.size()) return SetDataFolder(args[i + 1]);
        // For "--data-dir=/tmp/k" the prefix has 11 characters, leaving "/tmp/k".
        if (a.rfind(prefix, 0) == 0) return SetDataFolder(a.substr(prefix.size()));
    }
    SetDataFolder(DefaultDataFolder());
}

void Application::SetDataFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) Debug::LogError("cannot create data folder " + folder.string() + ": " + error.message());
    // Stored even when the folder could not be created; the failure is only logged.
    State().dataFolder = folder;
}

bool Application::isPaused() { return State().paused; }

void Application::Quit() { State().quitQueued = true; }

bool Application::quitRequested() { return State().quitRequested; }

void Application::QueuePause(bool paused) { State().pauseQueue.push_back(paused); }

void Application::QueueQuit() { State().quitQueued = true; }

void Application::DispatchQueuedEvents() {
    AppState& s = State();
    while (!s.pauseQueue.empty()) {
        bool paused = s.pauseQueue.front();
        s.pauseQueue.pop_front();
        // Repeats of the current state are dropped: starting unpaused, the queue true, true, false
        // gives two callbacks, true then false.
        if (paused == s.paused) continue;
        s.paused = paused;
        detail::ForEachActiveBehaviour([paused](Behaviour& b) { b.OnApplicationPause(paused); });
        // The app may never come back from the background: keep what was written.
        if (paused) StoredSettings::Flush();
    }
    if (s.quitQueued) DispatchQuit();
}

void Application::ResetForTests() {
    // The folder outlives the reset, so tests keep writing where they were told to.
    std::filesystem::path keep = State().dataFolder;
    State() = AppState{};
    State().dataFolder = keep;
}
