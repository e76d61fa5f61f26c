#include "platform/host/Clock.h"

#include <ctime>

namespace platform {

namespace {

ClockSource& CurrentSource() {
    static ClockSource source;
    return source;
}

}  // namespace

UtcTime ToUtc(std::int64_t secondsSinceEpoch) {
    std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm parts{};
    gmtime_r(&t, &parts);
    return UtcTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                   parts.tm_min};
}

UtcTime NowUtc() {
    if (CurrentSource())
        return ToUtc(CurrentSource()());
    return ToUtc(static_cast<std::int64_t>(std::time(nullptr)));
}

ClockSource SetClock(ClockSource source) {
    ClockSource previous = std::move(CurrentSource());
    CurrentSource() = std::move(source);
    return previous;
}

}  // namespace platform
