#include <sys/stat.h>
#include <utime.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

using testing_support::ListDirectory;
using testing_support::ProgramResult;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

const char* kOutputs[] = {
    "ifc\\Alpha.pid",
    "src\\ConnectionAlpha.dsp",
    "src\\StdAfx.h",
    "src\\StdAfx.cpp",
    "inc\\VarnokAlpha.h",
    "src\\GVarnokAlphaServer.cpp",
    "src\\GVarnokAlphaClient.cpp",
    "src\\VarnokAlphaServerMethods.cpp",
    "src\\VarnokAlphaClientMethods.cpp",
};

std::string NinePaths() {
    std::string text;
    for (const char* path : kOutputs)
        text += std::string(path) + "\n";
    return text;
}

std::string Project(const std::string& server,
                    const std::string& methods = "Name=Open\nParameters=int a\n") {
    return "[General]\nServer=" + server +
           "\nFullPathInclude=inc\nFullPathSource=src\nFullPathInterface=ifc\n[Methods]\n" +
           methods;
}

class Cli : public ::testing::Test {
  protected:
    ProgramResult Run(std::vector<std::string> args, std::vector<std::string> env = {}) {
        args.insert(args.begin(), MORVALEN_GEN);
        bool setsDate = std::any_of(env.begin(), env.end(), [](const std::string& entry) {
            return entry.starts_with("SOURCE_DATE_EPOCH=");
        });
        if (!setsDate)
            env.push_back("SOURCE_DATE_EPOCH");  // a bare name removes it
        return testing_support::RunProgram(args, env, dir.Path());
    }
    void WriteProject(const std::string& text) { WriteBytes(dir / "p.pid", text); }

    TempDir dir;
};

}  // namespace

TEST_F(Cli, UsageVersionAndHelp) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* outStart;
        const char* errStart;
    } cases[] = {
        {{"--version"}, 0, "morvalen-gen 1.0.0.1\n", ""},
        {{"--help"}, 0, "Usage: morvalen-gen", ""},
        {{}, 2, "", "Error: no project file given\nUsage:"},
        {{"--frobnicate", "p.pid"}, 2, "", "Error: unknown option --frobnicate\n"},
        {{"a.pid", "b.pid"}, 2, "", "Error: only one project file can be given\n"},
        {{"--list", "--check", "p.pid"}, 2, "", "Error: --list and --check exclude each other\n"},
    };
    for (const Case& c : cases) {
        ProgramResult result = Run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(result.out.starts_with(c.outStart)) << result.out;
        EXPECT_TRUE(result.err.starts_with(c.errStart)) << result.err;
    }
}

TEST_F(Cli, ProjectsThatCannotBeUsedWriteNothing) {
    struct Case {
        std::string project;
        std::string arg;
        std::string error;
    } cases[] = {
        {"", "missing.pid", "Error: Interface file missing.pid is wrong\n"},
        {"", ".", "Error: Interface file . is wrong\n"},
        {"", "/dev/zero", "Error: Interface file /dev/zero is wrong\n"},
        {"[General]\nServer=\n", "p.pid", "Error: Server name is empty!\n"},
        {"no header at all\n", "p.pid", "Error: Server name is empty!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        if (!c.project.empty())
            WriteProject(c.project);
        ProgramResult result = Run({c.arg});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, c.error);
        EXPECT_EQ(result.out, "");
        std::vector<std::string> left = ListDirectory(dir.Path());
        EXPECT_TRUE(left.empty() || left == std::vector<std::string>{"p.pid"});
    }
}

TEST_F(Cli, GeneratesListsAndLeavesUnchangedFilesAlone) {
    WriteProject(Project("Alpha"));
    ProgramResult list = Run({"--list", "p.pid"});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.out, NinePaths());
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"p.pid"});

    ProgramResult first = Run({"p.pid"}, {"SOURCE_DATE_EPOCH=0"});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, NinePaths());
    EXPECT_EQ(first.err, "");
    EXPECT_NE(ReadBytes(dir / "inc/VarnokAlpha.h").find("01-01-1970    Time (hh:mm):00:00\r\n"),
              std::string::npos);

    // Age every file, then run again at another time: nothing is rewritten.
    std::vector<std::string> files = {"ifc/Alpha.pid", "inc/VarnokAlpha.h", "src/stdafx.h",
                                      "src/VarnokAlphaClientMethods.cpp"};
    for (const std::string& file : files) {
        utimbuf old{1000, 1000};
        ASSERT_EQ(::utime((dir / file).c_str(), &old), 0);
    }
    ProgramResult again = Run({"p.pid"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, NinePaths());
    for (const std::string& file : files) {
        struct stat st {};
        ::stat((dir / file).c_str(), &st);
        EXPECT_EQ(st.st_mtime, 1000) << file;
    }

    // A changed project rewrites what changes, and only that.
    WriteProject(Project("Alpha", "Name=Open\nParameters=int b\n"));
    EXPECT_EQ(Run({"p.pid"}).exitCode, 0);
    struct stat header {};
    ::stat((dir / "inc/VarnokAlpha.h").c_str(), &header);
    EXPECT_NE(header.st_mtime, 1000);
    struct stat stdafx {};
    ::stat((dir / "src/stdafx.h").c_str(), &stdafx);
    EXPECT_EQ(stdafx.st_mtime, 1000);
}

TEST_F(Cli, CheckNamesEveryFileThatIsNotUpToDate) {
    WriteProject(Project("Alpha"));
    ProgramResult fresh = Run({"--check", "p.pid"});
    EXPECT_EQ(fresh.exitCode, 1);
    std::string allStale;
    for (const char* path : {"ifc\\Alpha.pid", "inc\\VarnokAlpha.h", "src\\GVarnokAlphaClient.cpp",
                             "src\\GVarnokAlphaServer.cpp", "src\\VarnokAlphaClientMethods.cpp",
                             "src\\VarnokAlphaServerMethods.cpp", "src\\ConnectionAlpha.dsp",
                             "src\\stdafx.cpp", "src\\stdafx.h"})
        allStale += std::string(path) + " is not up to date\n";
    EXPECT_EQ(fresh.out, allStale);
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"p.pid"});

    ASSERT_EQ(Run({"p.pid"}, {"SOURCE_DATE_EPOCH=0"}).exitCode, 0);
    EXPECT_EQ(Run({"--check", "p.pid"}).exitCode, 0) << "the banner date does not count";
    EXPECT_EQ(Run({"--check", "p.pid"}, {"SOURCE_DATE_EPOCH=0"}).exitCode, 0);
    ProgramResult later = Run({"--check", "p.pid"}, {"SOURCE_DATE_EPOCH=86400"});
    EXPECT_EQ(later.exitCode, 1);
    EXPECT_EQ(later.out,
              "inc\\VarnokAlpha.h is not up to date\n"
              "src\\GVarnokAlphaClient.cpp is not up to date\n"
              "src\\GVarnokAlphaServer.cpp is not up to date\n"
              "src\\VarnokAlphaClientMethods.cpp is not up to date\n"
              "src\\VarnokAlphaServerMethods.cpp is not up to date\n");

    WriteBytes(dir / "src/stdafx.h", "edited by hand\r\n");
    ProgramResult edited = Run({"--check", "p.pid"});
    EXPECT_EQ(edited.exitCode, 1);
    EXPECT_EQ(edited.out, "src\\stdafx.h is not up to date\n");
}

TEST_F(Cli, NameWarningsAndStrictMode) {
    WriteProject(
        Project("Alpha", "Name=Open\nParameters=\nName=open\nParameters=\nName=2x\nParameters=\n"));
    const std::string problems =
        "ID_OPEN is generated for both method \"Open\" and method \"open\"\n"
        "method name \"2x\" is not a C++ identifier\n";
    ProgramResult strict = Run({"--strict", "p.pid"});
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_EQ(strict.err, "Error: " + problems.substr(0, problems.find('\n') + 1) +
                              "Error: " + problems.substr(problems.find('\n') + 1));
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"p.pid"});

    ProgramResult lenient = Run({"p.pid"});
    EXPECT_EQ(lenient.exitCode, 0);
    EXPECT_EQ(lenient.err, "Warning: " + problems.substr(0, problems.find('\n') + 1) +
                               "Warning: " + problems.substr(problems.find('\n') + 1));
    EXPECT_EQ(lenient.out, NinePaths());
}

TEST_F(Cli, AFileThatCannotBeWrittenIsNamedAndTheOthersAreWritten) {
    WriteProject(Project("Alpha"));
    ::mkdir((dir / "src").c_str(), 0777);
    WriteBytes(dir / "src/stdafx.cpp", "kept\r\n");
    ::chmod((dir / "src/stdafx.cpp").c_str(), 0444);
    ProgramResult result = Run({"p.pid"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "Error: file src\\stdafx.cpp cannot be written: file is write-protected\n");
    EXPECT_EQ(result.out, NinePaths());
    EXPECT_EQ(ReadBytes(dir / "src/stdafx.cpp"), "kept\r\n");
    EXPECT_NE(ReadBytes(dir / "src/stdafx.h"), "");
}

TEST_F(Cli, SourceDateEpochIsTheBannerTimeInUtc) {
    WriteProject(Project("Alpha"));
    ProgramResult result =
        Run({"p.pid"}, {"SOURCE_DATE_EPOCH=1782291900", "TZ=Pacific/Kiritimati"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(ReadBytes(dir / "inc/VarnokAlpha.h")
                  .find("//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05\r\n"),
              std::string::npos);
    for (const char* bad :
         {"SOURCE_DATE_EPOCH=soon", "SOURCE_DATE_EPOCH=", "SOURCE_DATE_EPOCH=-5"}) {
        ProgramResult refused = Run({"p.pid"}, {bad});
        EXPECT_EQ(refused.exitCode, 2) << bad;
        EXPECT_EQ(refused.err, "Error: SOURCE_DATE_EPOCH must be a number of seconds since 1970\n");
    }
}
