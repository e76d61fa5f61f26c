#include "platform/host/Clock.h"

#include <climits>
#include <ctime>

namespace platform {

UtcTime ToUtc(std::int64_t secondsSinceEpoch) {
    std::int64_t days = secondsSinceEpoch / 86400;
    std::int64_t seconds = secondsSinceEpoch % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    // The proleptic Gregorian calendar in eras of 400 years, counted from
    // 0000-03-01 so that a leap day ends its year.
    const std::int64_t shifted = days + 719468;
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t dayOfEra = shifted - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    // A year that an int cannot hold, or one before the C library's
    // broken-down time begins, reads as nothing converted.
    if (year > INT_MAX || year - 1900 < INT_MIN)
        return UtcTime{1900, 1, 0, 0, 0};
    return UtcTime{static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                   static_cast<int>(seconds / 3600), static_cast<int>(seconds % 3600 / 60)};
}

UtcTime NowUtc(const ClockSource& source) {
    if (source)
        return ToUtc(source());
    return ToUtc(static_cast<std::int64_t>(std::time(nullptr)));
}

}  // namespace platform
