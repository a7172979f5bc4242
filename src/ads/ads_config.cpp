/*
 * Reads ad settings entry by entry into an AdsSettings, checking each value before it is stored.
 * Two lookups map a key to the field it sets, and ApplyTo wraps them in a callback handed to one
 * shared LayeredSettings object. The public AdsConfig functions all forward to that object, so
 * they act on the same state.
 */
#include "ads/ads_config.h"

#include "platform/debug.h"
#include "platform/settings_file.h"

namespace {

// An empty id passes, since the loop has nothing to refuse, and so can blank an id set earlier.
// 128 characters pass, 129 do not. The explicit ranges keep the check to ASCII whatever the
// locale.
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
    // Keys count from 1 and the array from 0: "ADMOB_Int_ID_6" gives element 5, while
    // "ADMOB_Int_ID_0", "ADMOB_Int_ID_7" and "ADMOB_Int_ID_01" match nothing and end up as unknown
    // keys.
    for (size_t i = 0; i < s.ADMOB_Int_ID.size(); ++i)
        if (key == "ADMOB_Int_ID_" + std::to_string(i + 1)) return &s.ADMOB_Int_ID[i];
    for (size_t i = 0; i < s.nativeBannerID.size(); ++i)
        if (key == "nativeBannerID_" + std::to_string(i + 1)) return &s.nativeBannerID[i];
    return nullptr;
}

// The switch a key names, or null.
bool* KindSwitch(AdsSettings& s, std::string_view key) {
    if (key == "interstitials") return &s.interstitials;
    if (key == "banners") return &s.banners;
    if (key == "rewarded_videos") return &s.rewardedVideos;
    return nullptr;
}

// The ad settings' reading of one entry into `s`.
SettingsFile::Apply ApplyTo(AdsSettings& s) {
    // The callback holds `s` by reference, so it must not outlive it. It returns nothing when the
    // entry is accepted or skipped, and the error text when it is refused.
    return [&s](const SettingsFile::Entry& e) -> std::optional<std::string> {
        if (e.key == "istest_ad") {
            if (e.value == "1" || e.value == "true") {
                s.istest_ad = true;
            } else if (e.value == "0" || e.value == "false") {
                s.istest_ad = false;
            } else {
                return "istest_ad must be 1, 0, true or false";
            }
        } else if (bool* kind = KindSwitch(s, e.key)) {
            // The match is exact: "On", "1" and "true" are refused here, although istest_ad takes
            // the last two.
            if (e.value != "on" && e.value != "off") return e.key + " must be on or off";
            *kind = e.value == "on";
        } else if (std::string* field = IdField(s, e.key)) {
            // The message names the key alone, so a refused id does not reach the log through it.
            // The field keeps its former value.
            if (!ValidId(e.value)) return "bad value for " + e.key;
            *field = std::string(e.value);
        } else {
            Debug::LogWarning("Ads configuration line " + std::to_string(e.line) + ": unknown key " + e.key + " skipped");
        }
        return std::nullopt;
    };
}

constexpr std::string_view kWhat = "Ads configuration";

LayeredSettings<AdsSettings>& Layers() {
    // Built once, on the first call, and kept until the program ends. Every later call returns the
    // same object.
    static LayeredSettings<AdsSettings> layers = [] {
        LayeredSettings<AdsSettings>::Reader reader{AdsConfig::kFileName, AdsConfig::kMaxFileBytes, kWhat,
                                                    "ads stay off", ValidId, ApplyTo};
        reader.loadedNote = [](const AdsSettings& a) { return std::string(a.istest_ad ? " (test ads)" : ""); };
        return LayeredSettings<AdsSettings>(reader);
    }();
    return layers;
}

}  // namespace

bool AdsConfig::Parse(std::string_view text, std::string_view source, AdsSettings& settings, std::string& error) {
    return Layers().Parse(text, source, settings, error);
}

const AdsSettings* AdsConfig::Current() { return Layers().Current(); }

void AdsConfig::Load() { Layers().Load(); }

void AdsConfig::SetShippedFile(const std::filesystem::path& file) { Layers().SetShippedFile(file); }

void AdsConfig::Use(std::optional<AdsSettings> settings) { Layers().Use(std::move(settings)); }

void AdsConfig::ResetForTests() { Layers().Reset(); }
