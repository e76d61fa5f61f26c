#pragma once
// The clock, in Coordinated Universal Time. A run may be given a clock of its
// own (tests, SOURCE_DATE_EPOCH); otherwise it reads the system clock.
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

// The time of source, or of the system clock when source is empty.
UtcTime NowUtc(const ClockSource& source);
UtcTime ToUtc(std::int64_t secondsSinceEpoch);

}  // namespace platform
