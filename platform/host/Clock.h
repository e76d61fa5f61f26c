#pragma once
// The system clock, in Coordinated Universal Time. Tests and the
// command-line generator (SOURCE_DATE_EPOCH) may fix it.
#include <cstdint>
#include <functional>

namespace platform {

struct UtcTime {
    int year;
    int month;   // 1..12
    int day;     // 1..31
    int hour;    // 0..23
    int minute;  // 0..59
};

// Seconds since 1970-01-01 00:00 UTC.
using ClockSource = std::function<std::int64_t()>;

UtcTime NowUtc();
UtcTime ToUtc(std::int64_t secondsSinceEpoch);

// Installs a clock and returns the previous one; an empty source is the system clock.
ClockSource SetClock(ClockSource source);

}  // namespace platform
