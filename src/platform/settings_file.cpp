/*
 * Reads key = value text in two layers, handing each entry to the caller's callback as soon as its
 * line is parsed. Load runs ReadOne on the shipped file and then on the override, so a callback
 * that assigns lets the later file win key by key. ReadOne checks presence and size before passing
 * the text to Parse. Nothing is rolled back: entries ahead of a bad line have already been
 * applied, so keep the result only on Ok.
 */
#include "platform/settings_file.h"

#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "platform/debug.h"

namespace {

enum class Read { Missing, Ok, Bad };

Read ReadOne(const std::filesystem::path& file, size_t maxBytes, std::string_view what,
             const SettingsFile::KeyCheck& validKey, const SettingsFile::Apply& apply) {
    std::error_code error;
    // An empty path, a directory or a failed lookup counts as Missing, not Bad.
    if (file.empty() || !std::filesystem::is_regular_file(file, error)) return Read::Missing;
    auto size = std::filesystem::file_size(file, error);
    if (error || size > maxBytes) {
        Debug::LogError(std::string(what) + " " + file.string() + " is too large or unreadable");
        return Read::Bad;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A failed open leaves failbit on `in`. An empty file sets it only on `text`, so it still
    // parses as Ok.
    if (!in.good() && !in.eof()) {
        Debug::LogError(std::string(what) + " " + file.string() + " could not be read");
        return Read::Bad;
    }
    std::string problem;
    if (!SettingsFile::Parse(text.str(), what, file.string(), validKey, apply, problem)) {
        Debug::LogError(problem);
        return Read::Bad;
    }
    return Read::Ok;
}

}  // namespace

std::string_view SettingsFile::Trim(std::string_view s) {
    size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) return {};
    size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

bool SettingsFile::Parse(std::string_view text, std::string_view what, std::string_view source,
                         const KeyCheck& validKey, const Apply& apply, std::string& error) {
    std::set<std::string, std::less<>> seen;
    int lineNumber = 0;
    size_t pos = 0;
    // "a=1\n" has size 4: after the newline pos is 4, giving one last empty line, then 5 ends the
    // loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        auto fail = [&](const std::string& why) {
            error = std::string(what) + " " + std::string(source) + " line " + std::to_string(lineNumber) + ": " + why;
            return false;
        };
        // The first '=' splits, so "k = a=b" gives the value "a=b".
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) return fail("no '=' (expected key = value)");
        std::string key(Trim(line.substr(0, equals)));
        if (key.empty() || !validKey(key)) return fail("bad key");
        // `seen` lives for one call, so an override may repeat a shipped key.
        if (!seen.insert(key).second) return fail("key " + key + " given twice");
        // The value is a view into `text`; `apply` must copy what it keeps.
        if (std::optional<std::string> wrong = apply({key, Trim(line.substr(equals + 1)), lineNumber}))
            return fail(*wrong);
    }
    return true;
}

SettingsFile::Layers SettingsFile::Load(const std::filesystem::path& shipped, const std::filesystem::path& override,
                                        size_t maxBytes, std::string_view what, const KeyCheck& validKey,
                                        const Apply& apply) {
    Read fromShipped = ReadOne(shipped, maxBytes, what, validKey, apply);
    // Read even when the shipped file is bad, so both faults get logged.
    Read fromOverride = ReadOne(override, maxBytes, what, validKey, apply);
    if (fromShipped == Read::Bad || fromOverride == Read::Bad) return Layers::Bad;
    if (fromShipped == Read::Missing && fromOverride == Read::Missing) return Layers::Missing;
    return Layers::Ok;
}

std::filesystem::path SettingsFile::BesideExecutable(std::string_view fileName) {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return exe.parent_path() / fileName;
}
