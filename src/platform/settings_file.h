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
