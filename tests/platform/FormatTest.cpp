/*
 * Checks that printf-like formatting takes its arguments as plain data, NUL bytes and percent
 * signs included, and ends the process when they do not fit the conversions.
 */
#include "platform/output/Format.h"

#include <gtest/gtest.h>

using platform::Format;

TEST(Format, ConversionsTakeArgumentsAsData) {
    struct Case {
        std::string got;
        std::string expected;
    } cases[] = {
        {Format("#define %s_PIPE_TIMEOUT        %s\n", "DEMO", "5000"),
         "#define DEMO_PIPE_TIMEOUT        5000\n"},
        {Format("%02d-%02d-%04d %02d:%02d", 4, 6, 987, 9, 5), "04-06-0987 09:05"},
        {Format("%02d", 123), "123"},
        {Format("[%s]", "100%s %d %%"), "[100%s %d %%]"},
        {Format("100%%"), "100%"},
        {Format("%s", std::string("a\0b", 3)), std::string("a\0b", 3)},
        {Format("%d", -42), "-42"},
        {Format("%s%s", "", ""), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(FormatDeathTest, MismatchedArgumentsAbort) {
    // Each call runs in a child process, so the abort does not end the test program. The three are
    // one argument too few, one of the wrong type and one too many.
    EXPECT_DEATH(Format("%s %s", "one"), "bad format");
    EXPECT_DEATH(Format("%d", "text"), "bad format");
    EXPECT_DEATH(Format("%s", "a", "b"), "bad format");
}
