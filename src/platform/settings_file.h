#pragma once
// Small settings files shipped beside the game (ad ids, link hosts), each overridable
// key by key by a file of the same name in the player's data folder.
//
// Format, one setting a line:
//   # a comment line; blank lines are skipped
//   key = value            (spaces around key and value are dropped)
// A line without "=", a key its reader refuses or a key given twice makes the whole
// file bad. Values may be secrets of configuration: messages name the line and the
// key, never the value.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/application.h"
#include "platform/debug.h"

class SettingsFile {
public:
    struct Entry {
        std::string key;
        std::string_view value;
        int line = 0;
    };
    // Takes one entry: nothing when it was taken (or skipped with its own warning), else
    // what is wrong with it.
    using Apply = std::function<std::optional<std::string>(const Entry&)>;
    // Whether a key is well formed.
    using KeyCheck = std::function<bool(std::string_view key)>;

    // Parses `text` from `source`, calling `apply` for each entry in order; false, with
    // `error` saying `what` file, which line and why, at the first fault.
    static bool Parse(std::string_view text, std::string_view what, std::string_view source,
                      const KeyCheck& validKey, const Apply& apply, std::string& error);

    enum class Layers { Ok, Missing, Bad };
    // Reads the shipped file and then the data folder's file of the same name (each at
    // most `maxBytes`), applying each in turn: Bad (logged) when either is bad, Missing
    // when neither exists.
    static Layers Load(const std::filesystem::path& shipped, const std::filesystem::path& override,
                       size_t maxBytes, std::string_view what, const KeyCheck& validKey, const Apply& apply);

    // The file named `fileName` beside the running executable (empty when unknown).
    static std::filesystem::path BesideExecutable(std::string_view fileName);
    // `s` without the spaces, tabs and carriage returns at its ends.
    static std::string_view Trim(std::string_view s);
};

// One configuration read from a shipped file and its data-folder override: the settings in
// force (none when the files are missing or bad), loaded on first use, replaceable by tests.
template <class Settings>
class LayeredSettings {
public:
    struct Reader {
        const char* fileName;      // the same name beside the game and in the data folder
        size_t maxBytes;           // a larger file is bad
        std::string_view what;     // names the configuration in messages ("Ads configuration")
        std::string_view whenOff;  // what being off means, for messages ("ads stay off")
        SettingsFile::KeyCheck validKey;
        std::function<SettingsFile::Apply(Settings&)> applyTo;            // reads entries into settings
        std::function<std::string(const Settings&)> loadedNote = nullptr;  // added to "loaded", if set
    };

    explicit LayeredSettings(Reader reader) : reader_(std::move(reader)) {}

    // The settings in force, or null when off; loads the files on first use.
    const Settings* Current() {
        if (!loaded_) Load();
        return settings_ ? &*settings_ : nullptr;
    }
    // Reads the shipped file and the data folder's override now.
    void Load() {
        loaded_ = true;
        settings_.reset();
        Settings settings;
        std::filesystem::path shipped = shippedFile_.empty() ? SettingsFile::BesideExecutable(reader_.fileName)
                                                             : shippedFile_;
        switch (SettingsFile::Load(shipped, Application::dataFolder() / reader_.fileName, reader_.maxBytes,
                                   reader_.what, reader_.validKey, reader_.applyTo(settings))) {
            case SettingsFile::Layers::Bad:
                Debug::LogError(std::string(reader_.what) + " is bad: " + std::string(reader_.whenOff));
                return;
            case SettingsFile::Layers::Missing:
                Debug::LogWarning(std::string(reader_.what) + " " + reader_.fileName + " not found: " +
                                  std::string(reader_.whenOff));
                return;
            case SettingsFile::Layers::Ok:
                break;
        }
        settings_ = settings;
        Debug::Log(std::string(reader_.what) + " loaded" + (reader_.loadedNote ? reader_.loadedNote(settings) : ""));
    }
    // Applies the lines of `text` over `settings`; false with `error` set when the text is bad.
    bool Parse(std::string_view text, std::string_view source, Settings& settings, std::string& error) const {
        Settings parsed = settings;
        if (!SettingsFile::Parse(text, reader_.what, source, reader_.validKey, reader_.applyTo(parsed), error))
            return false;
        settings = parsed;
        return true;
    }
    // Where the shipped file is; default: beside the executable.
    void SetShippedFile(const std::filesystem::path& file) { shippedFile_ = file; }
    // Uses `settings` as they are (none: off) without reading files (tests).
    void Use(std::optional<Settings> settings) {
        loaded_ = true;
        settings_ = std::move(settings);
    }
    // Forgets what was loaded and the shipped file's place (tests).
    void Reset() {
        loaded_ = false;
        settings_.reset();
        shippedFile_.clear();
    }

private:
    Reader reader_;
    bool loaded_ = false;
    std::optional<Settings> settings_;
    std::filesystem::path shippedFile_;
};
