#pragma once
// Where the account service is, as the game learns it: the player's own choice, or else what
// the multiplayer server's welcome names, or else the address the game works out itself.
// Read from any thread.

#include <mutex>
#include <string>

namespace accounts {

class ServiceAddress {
public:
    // `url`: the player's choice when `chosen`, else the address to use while no server names one.
    ServiceAddress(std::string url, bool chosen) : fallback_(std::move(url)), chosen_(chosen) {}

    std::string url() const {
        std::lock_guard lock(mutex_);
        return heard_.empty() ? fallback_ : heard_;
    }
    // The address a server's welcome named ("" for none), already checked; a player's own
    // choice wins over it. True when the address in use changed.
    bool Heard(const std::string& url) {
        std::lock_guard lock(mutex_);
        if (chosen_) return false;
        const std::string before = heard_.empty() ? fallback_ : heard_;
        heard_ = url;
        return (heard_.empty() ? fallback_ : heard_) != before;
    }

private:
    mutable std::mutex mutex_;
    const std::string fallback_;
    const bool chosen_;
    std::string heard_;
};

}  // namespace accounts
