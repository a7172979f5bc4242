#include "ads/ads_config.h"

#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "platform/application.h"
#include "platform/debug.h"

namespace {

struct ConfigState {
    bool loaded = false;
    std::optional<AdsSettings> settings;
    std::filesystem::path shippedFile;
};

ConfigState& State() {
    static ConfigState state;
    return state;
}

std::string_view Trim(std::string_view s) {
    size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) return {};
    size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

bool ValidId(std::string_view id) {
    if (id.size() > AdsConfig::kMaxIdLength) return false;
    for (char c : id) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.' || c == ':' || c == '/' || c == '~' || c == '#';
        if (!ok) return false;
    }
    return true;
}

// The id field a key names, or null.
std::string* IdField(AdsSettings& s, std::string_view key) {
    if (key == "Bannerid") return &s.Bannerid;
    if (key == "Interstitialid") return &s.Interstitialid;
    if (key == "Rewardvideoid") return &s.Rewardvideoid;
    if (key == "ADMOB_APP_ID") return &s.ADMOB_APP_ID;
    for (size_t i = 0; i < s.ADMOB_Int_ID.size(); ++i)
        if (key == "ADMOB_Int_ID_" + std::to_string(i + 1)) return &s.ADMOB_Int_ID[i];
    for (size_t i = 0; i < s.nativeBannerID.size(); ++i)
        if (key == "nativeBannerID_" + std::to_string(i + 1)) return &s.nativeBannerID[i];
    return nullptr;
}

enum class Read { Missing, Ok, Bad };

Read ReadFile(const std::filesystem::path& file, AdsSettings& settings) {
    std::error_code error;
    if (file.empty() || !std::filesystem::is_regular_file(file, error)) return Read::Missing;
    auto size = std::filesystem::file_size(file, error);
    if (error || size > AdsConfig::kMaxFileBytes) {
        Debug::LogError("Ads configuration " + file.string() + " is too large or unreadable");
        return Read::Bad;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) {
        Debug::LogError("Ads configuration " + file.string() + " could not be read");
        return Read::Bad;
    }
    std::string problem;
    if (!AdsConfig::Parse(text.str(), file.string(), settings, problem)) {
        Debug::LogError(problem);
        return Read::Bad;
    }
    return Read::Ok;
}

std::filesystem::path DefaultShippedFile() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return exe.parent_path() / AdsConfig::kFileName;
}

}  // namespace

bool AdsConfig::Parse(std::string_view text, std::string_view source, AdsSettings& settings, std::string& error) {
    AdsSettings parsed = settings;
    std::set<std::string, std::less<>> seen;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        auto fail = [&](const std::string& what) {
            error = "Ads configuration " + std::string(source) + " line " + std::to_string(lineNumber) + ": " + what;
            return false;
        };
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) return fail("no '=' (expected key = value)");
        std::string key(Trim(line.substr(0, equals)));
        std::string_view value = Trim(line.substr(equals + 1));
        if (!ValidId(key) || key.empty()) return fail("bad key");
        if (!seen.insert(key).second) return fail("key " + key + " given twice");
        if (key == "istest_ad") {
            if (value == "1" || value == "true")
                parsed.istest_ad = true;
            else if (value == "0" || value == "false")
                parsed.istest_ad = false;
            else
                return fail("istest_ad must be 1, 0, true or false");
        } else if (std::string* field = IdField(parsed, key)) {
            if (!ValidId(value)) return fail("bad value for " + key);
            *field = std::string(value);
        } else {
            Debug::LogWarning("Ads configuration " + std::string(source) + " line " + std::to_string(lineNumber) +
                              ": unknown key " + key + " skipped");
        }
    }
    settings = parsed;
    return true;
}

const AdsSettings* AdsConfig::Current() {
    ConfigState& s = State();
    if (!s.loaded) Load();
    return s.settings ? &*s.settings : nullptr;
}

void AdsConfig::Load() {
    ConfigState& s = State();
    s.loaded = true;
    s.settings.reset();
    AdsSettings settings;
    std::filesystem::path shipped = s.shippedFile.empty() ? DefaultShippedFile() : s.shippedFile;
    std::filesystem::path override = Application::dataFolder() / kFileName;
    Read fromShipped = ReadFile(shipped, settings);
    Read fromOverride = ReadFile(override, settings);
    if (fromShipped == Read::Bad || fromOverride == Read::Bad) {
        Debug::LogError("Ads configuration is bad: ads stay off");
        return;
    }
    if (fromShipped == Read::Missing && fromOverride == Read::Missing) {
        Debug::LogWarning("Ads configuration " + std::string(kFileName) + " not found: ads stay off");
        return;
    }
    s.settings = settings;
    Debug::Log(std::string("Ads configuration loaded") + (settings.istest_ad ? " (test ads)" : ""));
}

void AdsConfig::SetShippedFile(const std::filesystem::path& file) { State().shippedFile = file; }

void AdsConfig::Use(std::optional<AdsSettings> settings) {
    ConfigState& s = State();
    s.loaded = true;
    s.settings = std::move(settings);
}

void AdsConfig::ResetForTests() { State() = ConfigState{}; }
