#pragma once
// The ad settings: placement and application ids of the ad networks and the
// test-ads switch. Read from the file "ads.cfg" shipped beside the game, with any
// key given again in "ads.cfg" of the player's data folder taking its place.
//
// File format, one setting a line:
//   # a comment line; blank lines are skipped
//   key = value            (spaces around key and value are dropped)
// Keys: istest_ad (1/0, true/false); interstitials, banners, rewarded_videos (on/off:
// off makes the desktop's stand-in networks answer "no fill" for that kind); Bannerid,
// Interstitialid, Rewardvideoid, ADMOB_APP_ID, ADMOB_Int_ID_1 .. ADMOB_Int_ID_6,
// nativeBannerID_1 .. nativeBannerID_4.
// Ids are at most 128 characters of letters, digits and _ - . : / ~ #; an empty
// value means "none". A line without "=", a repeated key, a bad switch or id, or a
// file over 64 KiB makes the whole configuration bad: it is logged and ads stay off.
// Unknown keys are logged and skipped. Ids are secrets of configuration: they are
// never written to the log.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct AdsSettings {
    // Chosen: test ads unless the configuration says otherwise, so a build without
    // its real configuration never requests live ads.
    bool istest_ad = true;
    // Which kinds of ad the stand-in networks fill. Chosen: a file without the key keeps
    // the kind on, so only the shipped file decides what the desktop leaves out.
    bool interstitials = true, banners = true, rewardedVideos = true;
    std::string Bannerid, Interstitialid, Rewardvideoid;  // primary network placements
    std::string ADMOB_APP_ID;                              // second network application
    std::array<std::string, 6> ADMOB_Int_ID;               // second network units 1..6
    std::array<std::string, 4> nativeBannerID;             // native-ad placements 1..4 (reserved)
};

class AdsConfig {
public:
    static constexpr const char* kFileName = "ads.cfg";
    static constexpr size_t kMaxFileBytes = 64 * 1024;
    static constexpr size_t kMaxIdLength = 128;

    // The settings in force, or null when ads are off (no or bad configuration).
    // Loads the files on first use.
    static const AdsSettings* Current();
    // Reads the shipped file and the data folder's override now.
    static void Load();
    // Where the shipped file is; default: "ads.cfg" beside the executable.
    static void SetShippedFile(const std::filesystem::path& file);
    // Uses `settings` as they are (null: ads off) without reading files (tests).
    static void Use(std::optional<AdsSettings> settings);
    // Forgets what was loaded and the shipped file's place (tests).
    static void ResetForTests();

    // Applies the lines of `text` over `settings`; false with `error` set (line number
    // and key, never a value) when the text is bad. `source` names the file in errors.
    static bool Parse(std::string_view text, std::string_view source, AdsSettings& settings, std::string& error);
};
