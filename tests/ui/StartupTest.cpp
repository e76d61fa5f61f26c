// Starting the program where no window can be shown.
#include <gtest/gtest.h>

#include "tests/support/RunProgram.h"

using testing_support::RunProgram;

TEST(Startup, WithoutADisplayTheProgramSaysSoInOneLine) {
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        std::string reason;
    };
    // An entry with "=" gives the variable that value, one without removes it. The two cases
    // differ in the reason reported: no display named at all, or one named that does not answer.
    const Case cases[] = {
        {"nothing set", {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, "neither DISPLAY nor"},
        {"no X server",
         {"DISPLAY=:987", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
         "no X server answers on DISPLAY :987"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = RunProgram({MORVALEN_PROGRAM}, c.environment);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("morvalen: cannot open a window (", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("use morvalen-gen"), std::string::npos) << result.err;
        // The first line break must also be the last character, so a text of 80 characters has its
        // only one at index 79.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line";
    }
}
