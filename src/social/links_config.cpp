/*
 * Reads the link settings and builds the web addresses made from them. Loading, parsing and
 * replacing settings all go to one shared LayeredSettings object, which is given ValidKey and
 * ApplyTo to test keys and to test and store values. The address methods take the current
 * settings, return null when a value they need is empty, and pass each address they assemble
 * through Checked. A host is thus tested when it is read and compared again in the finished
 * address.
 */
#include "social/links_config.h"

#include "platform/application.h"
#include "platform/browser.h"
#include "platform/debug.h"
#include "platform/settings_file.h"

namespace {

// Compares plain ASCII ranges, so the answer does not depend on the locale and bytes from 0x80 up
// never count as letters.
bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A key is 1 to 64 letters, digits or underscores: "store_host" passes, "store-host" does not.
bool ValidKey(std::string_view key) {
    if (key.empty() || key.size() > 64) return false;
    for (char c : key)
        if (!IsAlnum(c) && c != '_') return false;
    return true;
}

bool ValidPartnerId(std::string_view id) {
    if (id.size() != LinksConfig::kPartnerIdLength) return false;
    for (char c : id)
        if (!IsAlnum(c)) return false;
    return true;
}

constexpr std::string_view kWhat = "Links configuration";

// The link settings' reading of one entry into `s`.
SettingsFile::Apply ApplyTo(LinksSettings& s) {
    // The returned function keeps a reference to `s`, so it must not be used after that object is
    // gone. It returns an error text for a bad value and nullopt for an accepted or skipped entry;
    // a bad value is never stored.
    return [&s](const SettingsFile::Entry& e) -> std::optional<std::string> {
        if (e.key == "store_host" || e.key == "portal_host") {
            if (!LinksConfig::IsHostName(e.value)) return e.key + " must be a plain lower-case host name";
            (e.key == "store_host" ? s.store_host : s.portal_host) = std::string(e.value);
        } else if (e.key == "partner_id") {
            if (!ValidPartnerId(e.value)) return "partner_id must be 9 letters or digits";
            s.partner_id = std::string(e.value);
        } else if (e.key == "extra_moregame_url") {
            // An empty value is accepted, so the player's file can switch off a link that the
            // shipped file sets.
            if (!e.value.empty() && !ParseWebAddress(e.value)) return "extra_moregame_url must be an http or https link";
            s.extra_moregame_url = std::string(e.value);
        } else {
            Debug::LogWarning("Links configuration line " + std::to_string(e.line) + ": unknown key " + e.key + " skipped");
        }
        return std::nullopt;
    };
}

LayeredSettings<LinksSettings>& Layers() {
    // Built at the first call and then kept, so all the forwarding methods below work on the same
    // loaded settings.
    static LayeredSettings<LinksSettings> layers = [] {
        LayeredSettings<LinksSettings>::Reader reader{LinksConfig::kFileName, LinksConfig::kMaxFileBytes, kWhat,
                                                      "no link opens", ValidKey, ApplyTo};
        return LayeredSettings<LinksSettings>(reader);
    }();
    return layers;
}

// `url` when it is an openable web address on `host`; otherwise null, logged.
std::optional<std::string> Checked(std::string url, std::string_view host, std::string_view what) {
    auto address = ParseWebAddress(url);
    // Compares the host found by parsing the whole address, not the text it was built from, so a
    // value that changes where the host ends is caught.
    if (!address || address->host != host) {
        Debug::LogError(std::string("Links: the ") + std::string(what) + " address does not stay on its host; refused");
        return std::nullopt;
    }
    return url;
}

const LinksSettings* SettingsFor(std::string_view what) {
    const LinksSettings* s = LinksConfig::Current();
    if (!s) Debug::LogWarning("Links: no link settings, the " + std::string(what) + " stays closed");
    return s;
}

}  // namespace

bool LinksConfig::IsHostName(std::string_view host) {
    // The character test refuses upper case, ':', '/' and '@', so "Play.example.com" and
    // "a.com:80" fail on 'P' and ':'. Parsing then has to give back exactly the same host, which
    // also refuses names that the parser rejects or reads differently.
    if (host.empty()) return false;
    for (char c : host)
        if (!(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9') && c != '.' && c != '-') return false;
    auto parsed = ParseWebAddress("https://" + std::string(host));
    return parsed && parsed->host == host;
}

std::string LinksConfig::EncodeQueryValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // The byte must be unsigned: a negative char shifted right would index before the start of
    // kHex. A space (0x20) becomes "%20", and "é", two bytes in UTF-8, becomes "%C3%A9".
    for (unsigned char c : value) {
        if (IsAlnum(char(c)) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded.push_back(char(c));
        } else {
            encoded.push_back('%');
            encoded.push_back(kHex[c >> 4]);
            encoded.push_back(kHex[c & 15]);
        }
    }
    return encoded;
}

bool LinksConfig::Parse(std::string_view text, std::string_view source, LinksSettings& settings, std::string& error) {
    return Layers().Parse(text, source, settings, error);
}

const LinksSettings* LinksConfig::Current() { return Layers().Current(); }

void LinksConfig::Load() { Layers().Load(); }

void LinksConfig::SetShippedFile(const std::filesystem::path& file) { Layers().SetShippedFile(file); }

// ApplyTo does not run on settings given this way, so for them Checked is what compares the host.
void LinksConfig::Use(std::optional<LinksSettings> settings) { Layers().Use(std::move(settings)); }

void LinksConfig::ResetForTests() { Layers().Reset(); }

std::optional<std::string> LinksConfig::StoreDetailsAddress() {
    const LinksSettings* s = SettingsFor("store page");
    if (!s || s->store_host.empty()) return std::nullopt;
    return Checked("https://" + s->store_host + "/store/apps/details?id=" + EncodeQueryValue(Application::identifier),
                   s->store_host, "store page");
}

std::optional<std::string> LinksConfig::DeveloperPageAddress() {
    const LinksSettings* s = SettingsFor("developer page");
    if (!s || s->store_host.empty()) return std::nullopt;
    return Checked("https://" + s->store_host + "/store/apps/developer?id=" + EncodeQueryValue(Application::companyName),
                   s->store_host, "developer page");
}

std::optional<std::string> LinksConfig::PortalAddress() {
    const LinksSettings* s = SettingsFor("more-games portal");
    // Both values are needed, as the portal address carries the partner id in its query.
    if (!s || s->portal_host.empty() || s->partner_id.empty()) return std::nullopt;
    return Checked("https://" + s->portal_host + "?id=" + EncodeQueryValue(s->partner_id), s->portal_host,
                   "more-games portal");
}

std::optional<std::string> LinksConfig::ExtraMoreGameAddress() {
    // Asks Current directly, not SettingsFor, so missing settings log no warning here. The link is
    // returned without Checked because it is a complete address with no configured host to
    // compare; ApplyTo tested its form when it was read.
    const LinksSettings* s = Current();
    if (!s || s->extra_moregame_url.empty()) return std::nullopt;
    return s->extra_moregame_url;
}
