// The clock against the C library of a POSIX host.
#include <stdlib.h>
#include <time.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "generator/Banner.h"
#include "platform/host/Clock.h"
#include "tests/support/Capture.h"

namespace {

class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (m_had)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

  private:
    bool m_had = false;
    std::string m_old;
};

// What the C library makes of the time. A time it cannot convert, which it
// leaves half converted, or whose year an int cannot hold, reads as nothing
// converted.
platform::UtcTime LibraryUtc(std::int64_t seconds) {
    const time_t t = static_cast<time_t>(seconds);
    struct tm parts {};
    if (gmtime_r(&t, &parts) == nullptr || std::int64_t{parts.tm_year} + 1900 > INT_MAX)
        return {1900, 1, 0, 0, 0};
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min};
}

std::string Shown(const platform::UtcTime& t) {
    return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) +
           " " + std::to_string(t.hour) + ":" + std::to_string(t.minute);
}

std::string BannerDateLine() {
    const std::string bytes = testing_support::WrittenBytes([](platform::CGeneratedFile& out) {
        WriteFileBanner(out, "//  File: Varnok%s.h\n", BannerForm::Short, "Demo",
                        platform::NowUtc({}));
    });
    std::size_t start = bytes.find("//  Date");
    return bytes.substr(start, bytes.find("\r\n", start) - start);
}

}  // namespace

TEST(Clock, ConvertsEveryTimeAsTheCLibraryDoes) {
    // The last second of the last year an int holds, and the first of the
    // first year the library's broken-down time holds.
    constexpr std::int64_t kLastConvertible = 67767976233532799;
    constexpr std::int64_t kFirstConvertible = -67768040609827200;
    const std::int64_t cases[] = {
        0,
        -1,
        59,
        60,
        86399,
        86400,
        951782399,
        951782400,
        951868800,
        4107542399,
        4107542400,
        1772321400,
        1782291900,
        -62135596800,
        -62135596801,
        253402300799,
        253402300800,
        kLastConvertible,
        kLastConvertible + 1,
        kFirstConvertible,
        kFirstConvertible - 1,
        INT64_MAX,
        INT64_MIN,
    };
    for (std::int64_t seconds : cases)
        EXPECT_EQ(Shown(platform::ToUtc(seconds)), Shown(LibraryUtc(seconds))) << seconds;
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> any(-80000000000000, 80000000000000);
    for (int i = 0; i < 20000; ++i) {
        const std::int64_t seconds = any(random);
        ASSERT_EQ(Shown(platform::ToUtc(seconds)), Shown(LibraryUtc(seconds))) << seconds;
    }
}

TEST(Clock, TheBannerDateIsUtcWhateverTheTimeZone) {
    ScopedTimeZone zone("Pacific/Kiritimati");  // UTC+14: the local date is usually another day
    for (int attempt = 0; attempt < 3; ++attempt) {
        time_t now = ::time(nullptr);
        struct tm utc {};
        gmtime_r(&now, &utc);
        char expected[80];
        std::strftime(expected, sizeof expected,
                      "//  Date (dd-mm-yyyy):  %d-%m-%Y    Time (hh:mm):%H:%M", &utc);
        if (BannerDateLine() == expected)
            break;
        ASSERT_LT(attempt, 2) << "banner does not show the UTC time " << expected;
    }
}
