#include "ads/ads_config.h"


#include "platform/application.h"
#include "platform/debug.h"
#include "platform/settings_file.h"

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

// The ad settings' reading of one entry into `s`.
SettingsFile::Apply ApplyTo(AdsSettings& s) {
    return [&s](const SettingsFile::Entry& e) -> std::optional<std::string> {
        if (e.key == "istest_ad") {
            if (e.value == "1" || e.value == "true") {
                s.istest_ad = true;
            } else if (e.value == "0" || e.value == "false") {
                s.istest_ad = false;
            } else {
                return "istest_ad must be 1, 0, true or false";
            }
        } else if (std::string* field = IdField(s, e.key)) {
            if (!ValidId(e.value)) return "bad value for " + e.key;
            *field = std::string(e.value);
        } else {
            Debug::LogWarning("Ads configuration line " + std::to_string(e.line) + ": unknown key " + e.key + " skipped");
        }
        return std::nullopt;
    };
}

constexpr std::string_view kWhat = "Ads configuration";

}  // namespace

bool AdsConfig::Parse(std::string_view text, std::string_view source, AdsSettings& settings, std::string& error) {
    AdsSettings parsed = settings;
    if (!SettingsFile::Parse(text, kWhat, source, ValidId, ApplyTo(parsed), error)) return false;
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
    std::filesystem::path shipped = s.shippedFile.empty() ? SettingsFile::BesideExecutable(kFileName) : s.shippedFile;
    switch (SettingsFile::Load(shipped, Application::dataFolder() / kFileName, kMaxFileBytes, kWhat, ValidId,
                               ApplyTo(settings))) {
        case SettingsFile::Layers::Bad:
            Debug::LogError("Ads configuration is bad: ads stay off");
            return;
        case SettingsFile::Layers::Missing:
            Debug::LogWarning("Ads configuration " + std::string(kFileName) + " not found: ads stay off");
            return;
        case SettingsFile::Layers::Ok:
            break;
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
