#pragma once
// The app as the device sees it: pause and resume, quit, and the data folder.

#include <filesystem>
#include <string>
#include <vector>

class Application {
public:
    static inline const std::string productName = "Kite Festival";
    static inline const std::string companyName = "Kite Festival Team";
    static inline const std::string identifier = "org.kitefestival.kite";

    // The game's private data folder (settings, screenshots, log). Decided once at start:
    // the --data-dir option, else $KITE_DATA_DIR, else $XDG_DATA_HOME/kite, else
    // ~/.local/share/kite. Created if missing.
    static const std::filesystem::path& dataFolder();
    // Decides the data folder from the command line and the environment.
    static void ChooseDataFolder(const std::vector<std::string>& args);
    static void SetDataFolder(const std::filesystem::path& folder);

    // The app is in the background.
    static bool isPaused();
    // Asks the app to quit: the next frame tells every behaviour (OnApplicationQuit),
    // flushes the settings, and the back end's loop ends after that frame.
    static void Quit();
    // Quit has been asked for; the back end's loop ends.
    static bool quitRequested();

    // Queued by a back end; dispatched at the start of the next frame.
    static void QueuePause(bool paused);
    static void QueueQuit();

    // Engine: dispatches queued pause and quit notifications to every behaviour.
    static void DispatchQueuedEvents();
    static void ResetForTests();
};
