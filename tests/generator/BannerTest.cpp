#include "generator/Banner.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "platform/host/Clock.h"
#include "platform/host/Scoped.h"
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

using testing_support::WrittenBytes;

std::string BannerDateLine() {
    const std::string bytes = WrittenBytes([](platform::CGeneratedFile& out) {
        WriteFileBanner(out, "//  File: Varnok%s.h\n", BannerForm::Short, "Demo");
    });
    std::size_t start = bytes.find("//  Date");
    return bytes.substr(start, bytes.find("\r\n", start) - start);
}

}  // namespace

TEST(Banner, UpperCaseChangesOnlyAToZ) {
    EXPECT_EQ(UpperCase("Demo_1 x-y"), "DEMO_1 X-Y");
    EXPECT_EQ(UpperCase("\xe4\xe9\xdf$server$"), "\xe4\xe9\xdf$SERVER$");
    EXPECT_EQ(UpperCase(""), "");
}

TEST(Banner, ShortAndLongFormsTakeTheirFileLineFromTheTable) {
    platform::Scoped<platform::SetClock> clock([] { return std::int64_t{1782291900}; });
    const std::string shortForm = WrittenBytes([](platform::CGeneratedFile& out) {
        WriteFileBanner(out, OutputFileRow(OutputFileId::InterfaceHeader), "Demo");
    });
    EXPECT_EQ(shortForm,
              "//-----------------------------------------\r\n"
              "//  File: VarnokDemo.h\r\n"
              "//  Created by Morvalen \r\n"
              "//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05\r\n"
              "//-----------------------------------------\r\n"
              "\r\n");
    const std::string longForm = WrittenBytes([](platform::CGeneratedFile& out) {
        WriteFileBanner(out, OutputFileRow(OutputFileId::ServerMethods), "Demo");
    });
    EXPECT_EQ(longForm,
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
    EXPECT_EQ(WrittenBytes([](platform::CGeneratedFile& out) {
                  WriteFileBanner(out, OutputFileRow(OutputFileId::LibraryProject), "Demo");
              }),
              "");
}

TEST(Banner, DateIsUtcWhateverTheTimeZone) {
    ScopedTimeZone zone("Pacific/Kiritimati");  // UTC+14: the local date is usually another day
    // 01:30 on 1 March local time two hours ahead of UTC is 23:30 on 28 February UTC.
    {
        platform::Scoped<platform::SetClock> clock([] { return std::int64_t{1772321400}; });
        EXPECT_EQ(BannerDateLine(), "//  Date (dd-mm-yyyy):  28-02-2026    Time (hh:mm):23:30");
    }
    platform::Scoped<platform::SetClock> systemClock(nullptr);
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
}
