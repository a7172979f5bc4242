#include "social/links_config.h"

#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "platform/application.h"
#include "platform/browser.h"
#include "platform/debug.h"

namespace {

struct ConfigState {
    bool loaded = false;
    std::optional<LinksSettings> settings;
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

bool IsAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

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

enum class Read { Missing, Ok, Bad };

Read ReadFile(const std::filesystem::path& file, LinksSettings& settings) {
    std::error_code error;
    if (file.empty() || !std::filesystem::is_regular_file(file, error)) return Read::Missing;
    auto size = std::filesystem::file_size(file, error);
    if (error || size > LinksConfig::kMaxFileBytes) {
        Debug::LogError("Links configuration " + file.string() + " is too large or unreadable");
        return Read::Bad;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) {
        Debug::LogError("Links configuration " + file.string() + " could not be read");
        return Read::Bad;
    }
    std::string problem;
    if (!LinksConfig::Parse(text.str(), file.string(), settings, problem)) {
        Debug::LogError(problem);
        return Read::Bad;
    }
    return Read::Ok;
}

std::filesystem::path DefaultShippedFile() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return exe.parent_path() / LinksConfig::kFileName;
}

// `url` when it is an openable web address on `host`; otherwise null, logged.
std::optional<std::string> Checked(std::string url, std::string_view host, std::string_view what) {
    auto address = ParseWebAddress(url);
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
    if (host.empty()) return false;
    for (char c : host)
        if (!(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9') && c != '.' && c != '-') return false;
    auto parsed = ParseWebAddress("https://" + std::string(host));
    return parsed && parsed->host == host;
}

std::string LinksConfig::EncodeQueryValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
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
    LinksSettings parsed = settings;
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
            error = "Links configuration " + std::string(source) + " line " + std::to_string(lineNumber) + ": " + what;
            return false;
        };
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) return fail("no '=' (expected key = value)");
        std::string key(Trim(line.substr(0, equals)));
        std::string_view value = Trim(line.substr(equals + 1));
        if (!ValidKey(key)) return fail("bad key");
        if (!seen.insert(key).second) return fail("key " + key + " given twice");
        if (key == "store_host" || key == "portal_host") {
            if (!IsHostName(value)) return fail(key + " must be a plain lower-case host name");
            (key == "store_host" ? parsed.store_host : parsed.portal_host) = std::string(value);
        } else if (key == "partner_id") {
            if (!ValidPartnerId(value)) return fail("partner_id must be 9 letters or digits");
            parsed.partner_id = std::string(value);
        } else if (key == "extra_moregame_url") {
            if (!value.empty() && !ParseWebAddress(value)) return fail("extra_moregame_url must be an http or https link");
            parsed.extra_moregame_url = std::string(value);
        } else {
            Debug::LogWarning("Links configuration " + std::string(source) + " line " + std::to_string(lineNumber) +
                              ": unknown key " + key + " skipped");
        }
    }
    settings = parsed;
    return true;
}

const LinksSettings* LinksConfig::Current() {
    ConfigState& s = State();
    if (!s.loaded) Load();
    return s.settings ? &*s.settings : nullptr;
}

void LinksConfig::Load() {
    ConfigState& s = State();
    s.loaded = true;
    s.settings.reset();
    LinksSettings settings;
    std::filesystem::path shipped = s.shippedFile.empty() ? DefaultShippedFile() : s.shippedFile;
    std::filesystem::path override = Application::dataFolder() / kFileName;
    Read fromShipped = ReadFile(shipped, settings);
    Read fromOverride = ReadFile(override, settings);
    if (fromShipped == Read::Bad || fromOverride == Read::Bad) {
        Debug::LogError("Links configuration is bad: no link opens");
        return;
    }
    if (fromShipped == Read::Missing && fromOverride == Read::Missing) {
        Debug::LogWarning("Links configuration " + std::string(kFileName) + " not found: no link opens");
        return;
    }
    s.settings = settings;
    Debug::Log("Links configuration loaded");
}

void LinksConfig::SetShippedFile(const std::filesystem::path& file) { State().shippedFile = file; }

void LinksConfig::Use(std::optional<LinksSettings> settings) {
    ConfigState& s = State();
    s.loaded = true;
    s.settings = std::move(settings);
}

void LinksConfig::ResetForTests() { State() = ConfigState{}; }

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
    if (!s || s->portal_host.empty() || s->partner_id.empty()) return std::nullopt;
    return Checked("https://" + s->portal_host + "?id=" + EncodeQueryValue(s->partner_id), s->portal_host,
                   "more-games portal");
}

std::optional<std::string> LinksConfig::ExtraMoreGameAddress() {
    const LinksSettings* s = Current();
    if (!s || s->extra_moregame_url.empty()) return std::nullopt;
    return s->extra_moregame_url;
}
