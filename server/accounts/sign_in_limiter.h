#pragma once
// Sign-in attempts per account name and per address: a token bucket each, so guessing a
// password is slow whoever guesses and from wherever. Time is passed in.

#include <map>
#include <mutex>
#include <string>

namespace kite::server::accounts {

class SignInLimiter {
public:
    struct Bucket {
        double burst;          // attempts allowed at once
        double perSecond;      // attempts regained a second
    };
    // Chosen: 5 tries at once and one more every 12 s per name (five a minute); 20 at once
    // and one every 3 s per address, so a household behind one address still signs in.
    static constexpr Bucket kPerName{5, 1.0 / 12}, kPerAddress{20, 1.0 / 3};

    // Takes one attempt for `name` from `address` at `now`; false (taking nothing) when
    // either is spent.
    bool Allow(const std::string& name, const std::string& address, double now);

private:
    struct Level {
        double tokens = 0, at = 0;
        bool seen = false;
    };
    static double Refill(Level& level, Bucket bucket, double now);
    std::mutex mutex_;
    std::map<std::string, Level> names_, addresses_;
};

inline double SignInLimiter::Refill(Level& level, Bucket bucket, double now) {
    if (!level.seen) {
        level = {bucket.burst, now, true};
    } else if (now > level.at) {
        level.tokens = std::min(bucket.burst, level.tokens + (now - level.at) * bucket.perSecond);
        level.at = now;
    }
    return level.tokens;
}

inline bool SignInLimiter::Allow(const std::string& name, const std::string& address, double now) {
    std::lock_guard lock(mutex_);
    Level& byName = names_[name];
    Level& byAddress = addresses_[address];
    if (Refill(byName, kPerName, now) < 1 || Refill(byAddress, kPerAddress, now) < 1) return false;
    byName.tokens -= 1;
    byAddress.tokens -= 1;
    return true;
}

}  // namespace kite::server::accounts
