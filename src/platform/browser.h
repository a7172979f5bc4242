#pragma once
// Web links leaving the game: the system's link handler and an in-app browser tab.
// Only http and https addresses are opened; anything else is refused and logged.
// Without an installed browser a link is only logged by its caller.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Browser {
public:
    virtual ~Browser() = default;

    // Hands `url` to the system's link handler; false when refused or the handler
    // could not be started (what the handler then does is not reported).
    virtual bool OpenURL(const std::string& url) = 0;
    // Opens `url` in a browser tab of the app `browserPackage` ("" for any browser);
    // false with `error` set when no such tab can be opened.
    virtual bool LaunchTab(const std::string& url, const std::string& browserPackage, std::string& error) = 0;
    // The device's platform API level; 0 when it cannot be read.
    virtual int ApiLevel() const = 0;

    // The installed browser, or null.
    static Browser* Installed() { return installed_.get(); }
    // Installs `browser` (null removes it).
    static void Install(std::shared_ptr<Browser> browser) { installed_ = std::move(browser); }

private:
    static inline std::shared_ptr<Browser> installed_;
};

// The parts of a web address that decide where it leads.
struct WebAddress {
    std::string scheme;  // "http" or "https"
    std::string host;    // lower-case name or dotted address, port excluded
};

// Reads `url` as an address the game may open, or nothing: the scheme is http or https
// (lower case), the host is letters, digits, dots and hyphens (no user part, an
// optional port of digits), and every character is one of the plain URL characters
// (letters, digits and - . _ ~ : / ? # [ ] @ ! & * + , ; = %, with % followed by two hex
// digits). Quotes, brackets for shells, spaces and control characters never pass.
inline std::optional<WebAddress> ParseWebAddress(std::string_view url) {
    constexpr size_t kMaxLength = 2048;
    if (url.size() > kMaxLength) return std::nullopt;
    auto isAlnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
    auto isHex = [&](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    for (size_t i = 0; i < url.size(); ++i) {
        char c = url[i];
        if (c == '%') {
            if (i + 2 >= url.size() || !isHex(url[i + 1]) || !isHex(url[i + 2])) return std::nullopt;
            continue;
        }
        if (!isAlnum(c) && std::string_view("-._~:/?#[]@!&*+,;=").find(c) == std::string_view::npos)
            return std::nullopt;
    }
    WebAddress address;
    size_t rest;
    if (url.starts_with("https://")) {
        address.scheme = "https";
        rest = 8;
    } else if (url.starts_with("http://")) {
        address.scheme = "http";
        rest = 7;
    } else {
        return std::nullopt;
    }
    size_t authorityEnd = url.find_first_of("/?#", rest);
    std::string_view authority = url.substr(rest, authorityEnd == std::string_view::npos ? url.npos : authorityEnd - rest);
    std::string_view host = authority;
    if (size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        std::string_view port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
    }
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-' || host.back() == '.' ||
        host.back() == '-' || host.find("..") != std::string_view::npos)
        return std::nullopt;
    for (char c : host) {
        if (!isAlnum(c) && c != '.' && c != '-') return std::nullopt;
        address.host.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    }
    return address;
}
