#pragma once
// The tournament's time zone: the UTC offset of a zone of the system's tz database at any
// moment, read once from its zone file, so the service never touches the process's TZ.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kite::server::accounts {

class TournamentZone {
public:
    // "UTC" (the default) or a zone name such as "Asia/Kolkata"; nothing with `error` when
    // the name is not a zone of /usr/share/zoneinfo.
    static std::optional<TournamentZone> Load(const std::string& name, std::string& error);
    // A fixed offset, for tests.
    static TournamentZone Fixed(int32_t offsetSeconds);

    // Seconds east of UTC at the Unix time `utc`.
    int32_t OffsetAt(int64_t utc) const;
    // The local calendar day (days since 1970-01-01 local) and the seconds into it.
    int64_t DayOf(int64_t utc) const;

private:
    std::vector<int64_t> transitions_;  // ascending Unix times
    std::vector<int32_t> offsets_;      // offset in force from each transition on
    int32_t initialOffset_ = 0;         // before the first transition
};

// "YYYY-MM-DD" of a day number.
std::string DayText(int64_t day);
// 0 Monday .. 6 Sunday.
int Weekday(int64_t day);

}  // namespace kite::server::accounts
