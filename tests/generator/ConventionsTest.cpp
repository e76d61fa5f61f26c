/*
 * Checks upper-casing, the line ends of text mode, and the banner with its date. The banner takes
 * its time from a process-wide clock, so tests replace that source with SetClock and hand the
 * previous one back at the end. The time zone is process-wide too and is changed through a scoped
 * object.
 */
#include "generator/Conventions.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "platform/Clock.h"

namespace {

// Sets TZ for the lifetime of the object and then restores it. tzset follows each change because
// the C library keeps its own copy of the zone.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // returned.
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
    // Keeps an unset TZ apart from an empty one, since the two can select different zones.
    bool m_had = false;
    std::string m_old;
};

// Gives the date line of a fresh banner without its CR LF, so that it can be compared with one
// formatted by strftime.
std::string BannerDateLine() {
    CGeneratedFile out("x", "", false);
    WriteFileBanner(out, "//  File: Varnok%s.h\n", BannerForm::Short, "Demo");
    const std::string& bytes = out.Bytes();
    std::size_t start = bytes.find("//  Date");
    return bytes.substr(start, bytes.find("\r\n", start) - start);
}

}  // namespace

TEST(Conventions, UpperCaseChangesOnlyAToZ) {
    EXPECT_EQ(UpperCase("Demo_1 x-y"), "DEMO_1 X-Y");
    EXPECT_EQ(UpperCase("\xe4\xe9\xdf$server$"), "\xe4\xe9\xdf$SERVER$");
    EXPECT_EQ(UpperCase(""), "");
}

TEST(Conventions, TextModeTurnsEachLineFeedIntoCrLfAndNothingElse) {
    CGeneratedFile out("x", "", false);
    // A CR already in the text is kept and the line feed still gets its own, so "b\r\n" becomes
    // "b\r\r\n".
    Print(out, "a\nb\r\n\n");
    // The explicit length keeps the final NUL in the string; the literal alone would end before
    // it.
    Print(out, "%s", std::string("\r\x1a\0", 3));
    EXPECT_EQ(out.Bytes(), std::string("a\r\nb\r\r\n\r\n\r\x1a\0", 12));
}

TEST(Conventions, BannersShortAndLong) {
    platform::ClockSource previous = platform::SetClock([] { return 1782291900; });
    CGeneratedFile shortForm("x", "", false);
    WriteFileBanner(shortForm, "//  File: Varnok%s.h\n", BannerForm::Short, "Demo");
    EXPECT_EQ(shortForm.Bytes(),
              "//-----------------------------------------\r\n"
              "//  File: VarnokDemo.h\r\n"
              "//  Created by Morvalen \r\n"
              "//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05\r\n"
              "//-----------------------------------------\r\n"
              "\r\n");
    CGeneratedFile longForm("x", "", false);
    WriteFileBanner(longForm, "//  File: Varnok%sServerMethods.cpp\n", BannerForm::Long, "Demo");
    EXPECT_EQ(longForm.Bytes(),
              "//-----------------------------------------\r\n"
              "//  File: VarnokDemoServerMethods.cpp\r\n"
              "//  Created by Morvalen \r\n"
              "//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05\r\n"
              "//------------------------------------------------------\r\n"
              "//-----Save code, that you added, in other file,--------\r\n"
              "//-----because this file will be created repeteadly-----\r\n"
              "//-----by Morvalen at the next time---------------------\r\n"
              "//------------------------------------------------------\r\n"
              "\r\n");
    platform::SetClock(previous);
}

TEST(Conventions, BannerDateIsUtcWhateverTheTimeZone) {
    ScopedTimeZone zone("Pacific/Kiritimati");  // UTC+14: the local date is usually another day
    // 01:30 on 1 March local time two hours ahead of UTC is 23:30 on 28 February UTC.
    platform::ClockSource previous =
        platform::SetClock([] { return static_cast<std::int64_t>(1772321400); });
    EXPECT_EQ(BannerDateLine(), "//  Date (dd-mm-yyyy):  28-02-2026    Time (hh:mm):23:30");

    platform::SetClock(nullptr);
    // The minute may change between reading the time here and writing the banner, for example from
    // 09:05 to 09:06. A mismatch is therefore tried again, and only the third one fails the test.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        char expected[80];
        std::strftime(expected, sizeof expected,
                      "//  Date (dd-mm-yyyy):  %d-%m-%Y    Time (hh:mm):%H:%M", &utc);
        if (BannerDateLine() == expected)
            break;
        ASSERT_LT(attempt, 2) << "banner does not show the UTC time " << expected;
    }
    platform::SetClock(previous);
}
