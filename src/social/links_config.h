#pragma once
// The link settings: the store's web host, the more-games portal's host and partner
// id, and the extra more-games link. Read from "links.cfg" shipped beside the game,
// with any key given again in "links.cfg" of the player's data folder taking its place.
//
// File format, one setting a line:
//   # a comment line; blank lines are skipped
//   key = value            (spaces around key and value are dropped)
// Keys:
//   store_host          host name of the store's web pages ("play.example.com")
//   portal_host         host name of the more-games portal
//   partner_id          the portal's partner id: exactly 9 letters or digits
//   extra_moregame_url  a full http or https link; empty for none
// Host names are letters, digits, dots and hyphens only (no scheme, user, port or
// path), so no value can move a link to another host. A line without "=", a repeated
// key, a bad value, or a file over 64 KiB makes the whole configuration bad: it is
// logged and no link opens. Unknown keys are logged and skipped.
//
// The addresses built from them (https always):
//   details page    https://<store_host>/store/apps/details?id=<package identifier>
//   developer page  https://<store_host>/store/apps/developer?id=<company name>
//   portal          https://<portal_host>?id=<partner_id>
// Query values are percent-encoded.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct LinksSettings {
    std::string store_host;
    std::string portal_host;
    std::string partner_id;
    std::string extra_moregame_url;
};

class LinksConfig {
public:
    static constexpr const char* kFileName = "links.cfg";
    static constexpr size_t kMaxFileBytes = 64 * 1024;
    static constexpr size_t kPartnerIdLength = 9;

    // The settings in force, or null when links are off (no or bad configuration).
    // Loads the files on first use.
    static const LinksSettings* Current();
    // Reads the shipped file and the data folder's override now.
    static void Load();
    // Where the shipped file is; default: "links.cfg" beside the executable.
    static void SetShippedFile(const std::filesystem::path& file);
    // Uses `settings` as they are (null: links off) without reading files (tests).
    static void Use(std::optional<LinksSettings> settings);
    // Forgets what was loaded and the shipped file's place (tests).
    static void ResetForTests();

    // Applies the lines of `text` over `settings`; false with `error` set (line number
    // and key) when the text is bad. `source` names the file in errors.
    static bool Parse(std::string_view text, std::string_view source, LinksSettings& settings, std::string& error);

    // The game's store details page; null (logged) when the settings lack the store.
    static std::optional<std::string> StoreDetailsAddress();
    // The maker's developer page on the store; null (logged) likewise.
    static std::optional<std::string> DeveloperPageAddress();
    // The more-games portal; null (logged) when the settings lack the portal.
    static std::optional<std::string> PortalAddress();
    // The extra more-games link; null when there is none.
    static std::optional<std::string> ExtraMoreGameAddress();

    // `value` with everything but letters, digits and - . _ ~ percent-encoded.
    static std::string EncodeQueryValue(std::string_view value);
    // Whether `host` is a plain host name (what store_host and portal_host must be).
    static bool IsHostName(std::string_view host);
};
