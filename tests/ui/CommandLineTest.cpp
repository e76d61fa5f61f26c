// The desktop program's command line: a project file from the desktop, --help
// and --version, and nothing else.
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/host/FileSystem.h"
#include "tests/support/ModelExpect.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/ui/UiSupport.h"

using testing_support::ReadBytes;
using testing_support::RunProgram;
using testing_support::ScopedCurrentDirectory;
using testing_support::TempDir;
using testing_support::WriteBytes;

// Both runs get kNoDisplay as extra environment, so the options have to be answered before a
// window system is needed.
TEST(CommandLine, HelpAndVersionPrintWithoutADisplay) {
    const auto version = RunProgram({MORVALEN_PROGRAM, "--version"}, kNoDisplay);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "morvalen " MORVALEN_VERSION "\n");
    EXPECT_EQ(version.err, "");
    const auto help = RunProgram({MORVALEN_PROGRAM, "--help"}, kNoDisplay);
    EXPECT_EQ(help.exitCode, 0);
    // Checks only that the help begins with this line; the rest may change freely.
    EXPECT_EQ(help.out.rfind("Usage: morvalen [QT-OPTIONS] [PROJECT.pid]\n", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
}

TEST(CommandLine, AnythingElseGetsOneUsageLineAndStatusTwo) {
    // Several lines look alike but differ in their reason: "-platform" lacks its value, "fusion"
    // is the value of -style so that two projects remain, an option after the project is refused,
    // and "" and a bare "--" name no project.
    const std::vector<std::vector<std::string>> cases = {
        {"--frobnicate"},
        {"-platform"},
        {"-style", "fusion", "a.pid", "b.pid"},
        {"a.pid", "-style", "fusion"},
        {"-reverse", "--frobnicate"},
        {"a.pid", "b.pid"},
        {""},
        {"--"},
        {"--help", "--version"},
        {"--version", "a.pid"},
        {"-a.pid"},
        {"--", "a.pid", "b.pid"},
    };
    for (const auto& arguments : cases) {
        std::vector<std::string> argv = {MORVALEN_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        SCOPED_TRACE(testing::PrintToString(arguments));
        const auto result = RunProgram(argv, kNoDisplay);
        EXPECT_EQ(result.exitCode, 2);
        // The usage line belongs on the error stream alone, so the output stream must stay empty.
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "usage: morvalen [QT-OPTIONS] [PROJECT.pid | --help | --version]\n");
    }
}

// Each case runs twice, once through the file dialog and once through the command line, and both
// results must agree. The dialog run serves as the measure for the files, messages, sheet and
// model of the other.
TEST(CommandLine, AProjectFileOpensAsFileOpenDoesOnceItsDialogIsAnswered) {
    TempDir dir;
    WriteBytes(dir / "Chat.pid", ReadBytes(MORVALEN_SOURCE_DIR "/examples/Chat.pid"));
    // A name that begins with a dash is taken as a project only after "--".
    WriteBytes(dir / "-dash.pid", ReadBytes(MORVALEN_SOURCE_DIR "/examples/Chat.pid"));
    WriteBytes(dir / "caf\xE9.pid", ReadBytes(MORVALEN_SOURCE_DIR "/examples/Chat.pid"));
    // A working directory whose name is no UTF-8.
    const std::string odd = dir / "w\xE9rk";
    ASSERT_FALSE(platform::HostFileSystem().MakeDirectory(odd).Failed());
    WriteBytes(odd + "/Chat.pid", ReadBytes(MORVALEN_SOURCE_DIR "/examples/Chat.pid"));
    WriteBytes(odd + "/caf\xE9.pid", ReadBytes(MORVALEN_SOURCE_DIR "/examples/Chat.pid"));
    // The chosen path is always the full one, also where the argument is relative: "Chat.pid" in
    // the directory odd stands for odd + "/Chat.pid".
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string chosen;  // what the file dialog would have answered
        bool readable;
        std::string workingDirectory;
    };
    const Case cases[] = {
        {"full path", {dir / "Chat.pid"}, dir / "Chat.pid", true, dir.Path()},
        {"relative path", {"Chat.pid"}, dir / "Chat.pid", true, dir.Path()},
        {"after --", {"--", "-dash.pid"}, dir / "-dash.pid", true, dir.Path()},
        {"a name that is no UTF-8", {"caf\xE9.pid"}, dir / "caf\xE9.pid", true, dir.Path()},
        {"missing file", {"missing.pid"}, dir / "missing.pid", false, dir.Path()},
        {"in a directory that is no UTF-8", {"Chat.pid"}, odd + "/Chat.pid", true, odd},
        {"no UTF-8 in either", {"caf\xE9.pid"}, odd + "/caf\xE9.pid", true, odd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before either session starts, since relative arguments are resolved against it.
        ScopedCurrentDirectory here(c.workingDirectory);
        Opened menu;
        {
            // The block ends the first session before the second begins; only the copied result
            // outlives it.
            ProgramSession session;
            session.Open(c.chosen);
            menu = OpenedIn(session);
        }
        Opened start;
        {
            ProgramSession session;
            // The pointers lead into the strings of the case, which outlive the call. The casts
            // are there because main's argv is not const.
            std::vector<char*> argv = {const_cast<char*>("morvalen")};
            for (const std::string& argument : c.arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            int exitCode = -1;
            // True means that the program should go on and start; the exit code matters only
            // otherwise.
            ASSERT_TRUE(
                theApp.ParseCommandLine(static_cast<int>(argv.size()), argv.data(), exitCode));
            theApp.OpenStartProject();
            Pump();
            // Taken while the session is still alive. The start project is cleared afterwards
            // because theApp is shared by all cases and would carry it into the next one.
            start = OpenedIn(session);
            theApp.m_strStartProject.clear();
        }
        EXPECT_EQ(start.fileDialogs, 0u) << "the command line answers the file dialog";
        EXPECT_EQ(start.files, menu.files);
        EXPECT_EQ(start.messages, menu.messages);
        EXPECT_EQ(start.sheetShown, menu.sheetShown);
        testing_support::ExpectSameModel(start.model, menu.model);
        // Holds for the missing file too: the sheet opens even then, along with the error message.
        EXPECT_TRUE(start.sheetShown);
        if (c.readable) {
            EXPECT_EQ(start.messages, std::vector<std::string>{});
            EXPECT_EQ(start.model.Server, "Chat");
        } else {
            // The message gives the full path, although the argument was just "missing.pid".
            EXPECT_EQ(start.messages,
                      std::vector<std::string>{"Error: Interface file " + c.chosen + " is wrong"});
        }
        // Nine entries are expected in each case, the missing file included, with the chosen
        // project first.
        ASSERT_EQ(start.files.size(), 9u);
        EXPECT_EQ(start.files.front(), c.chosen);
    }
}
