/*
 * Turns a Unix time into a day number in a tournament's own time zone, and day numbers into dates
 * and weekdays. Load checks a TZif zone file and unpacks it into two parallel vectors, transition
 * times and the offsets they start. OffsetAt searches those vectors, and DayOf adds the offset
 * found before dividing into days. DayText and Weekday work on the day number alone and need no
 * zone.
 */
#include "server/accounts/tournament_zone.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace kite::server::accounts {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Division in C++ truncates toward zero; one is taken off when the signs differ and a remainder is
// left. FloorDiv(-1, 86400) is -1, so the second before the epoch falls on day -1 rather than day
// 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Checks no bounds: Load compares the file's size with its counts before reading through here. The
// uint8_t cast keeps bytes above 127 from sign-extending into the higher bits.
uint64_t BigEndian(const std::string& data, size_t at, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | uint8_t(data[at + i]);
    return value;
}

// The name is appended to a directory path, so a leading slash or ".." is refused.
bool SafeZoneName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name.front() == '/') return false;
    if (name.find("..") != std::string::npos) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '-' || c == '+'; });
}

}  // namespace

TournamentZone TournamentZone::Fixed(int32_t offsetSeconds) {
    TournamentZone zone;
    zone.initialOffset_ = offsetSeconds;
    return zone;
}

// Chosen: the zone file's 64-bit transition table is used as it stands and the last offset
// holds after it; Debian's zone files list transitions up to 2037.
std::optional<TournamentZone> TournamentZone::Load(const std::string& name, std::string& error) {
    if (name == "UTC") return Fixed(0);
    // Set ahead so that every failed return below carries it; cleared once the whole table is
    // read.
    error = "unknown time zone " + name;
    if (!SafeZoneName(name)) return std::nullopt;
    std::ifstream file("/usr/share/zoneinfo/" + name, std::ios::binary);
    if (!file) return std::nullopt;
    const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto counts = [&](size_t header, uint64_t c[6]) {
        for (int i = 0; i < 6; ++i) c[i] = BigEndian(data, header + 20 + 4 * i, 4);
    };
    // The header is 44 bytes with its version at byte 4. Version 1 files have only 32-bit times,
    // so they are refused.
    if (data.size() < 44 || data.compare(0, 4, "TZif") != 0 || data[4] < '2') return std::nullopt;
    uint64_t c[6];  // isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt
    counts(0, c);
    // Skips the 32-bit block to reach the second header. With 2 transitions, 2 types, 8 name
    // characters and no other records, that is 44 + 10 + 12 + 8 = 74.
    const size_t v1 = 44 + c[3] * 5 + c[4] * 6 + c[5] + c[2] * 8 + c[1] + c[0];
    if (data.size() < v1 + 44 || data.compare(v1, 4, "TZif") != 0) return std::nullopt;
    counts(v1, c);
    const size_t times = v1 + 44, indices = times + c[3] * 8, types = indices + c[3];
    // The type records lie last of what is read, so this one check covers the times and indices
    // too.
    if (c[4] == 0 || data.size() < types + c[4] * 6) return std::nullopt;
    auto offsetOf = [&](uint64_t type) { return int32_t(uint32_t(BigEndian(data, types + type * 6, 4))); };
    TournamentZone zone;
    zone.initialOffset_ = offsetOf(0);
    for (uint64_t i = 0; i < c[3]; ++i) {
        const uint64_t type = uint8_t(data[indices + i]);
        if (type >= c[4]) return std::nullopt;
        zone.transitions_.push_back(int64_t(BigEndian(data, times + i * 8, 8)));
        zone.offsets_.push_back(offsetOf(type));
    }
    error.clear();
    return zone;
}

int32_t TournamentZone::OffsetAt(int64_t utc) const {
    // Finds the first transition later than `utc`; the one before it is in force. At the exact
    // second of a transition the new offset already applies.
    auto after = std::upper_bound(transitions_.begin(), transitions_.end(), utc);
    if (after == transitions_.begin()) return initialOffset_;
    return offsets_[size_t(after - transitions_.begin()) - 1];
}

int64_t TournamentZone::DayOf(int64_t utc) const { return FloorDiv(utc + OffsetAt(utc), kSecondsPerDay); }

std::string DayText(int64_t day) {
    // Civil date from a day count.
    const int64_t z = day + 719468;
    // The shift above starts years on 1 March, putting the leap day last; an era is 400 years,
    // 146097 days. Day 0 gives era 4, year 369 of it and day 306, which is January 1, 1970.
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", (long long)y, (long long)m, (long long)d);
    return text;
}

// Adding 7 lifts the negative remainder of days before 1970: day -1 gives 2, a Wednesday.
int Weekday(int64_t day) { return int(((day % 7) + 7 + 3) % 7); }  // 1970-01-01 was a Thursday

}  // namespace kite::server::accounts
