// The command-line program where it meets a Windows host: attributes, times,
// files other programs hold, devices, drives, and how a command line is split.
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/FileSystem.h"
#include "tests/cli/CliSupport.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/windows/ChildProcess.h"
#include "tests/support/windows/Files.h"

using cli_support::Cli;
using cli_support::Lines;
using cli_support::NinePaths;
using cli_support::Project;
using testing_support::ListDirectory;
using testing_support::PathExists;
using testing_support::ProgramResult;

namespace {

// The nine paths with each one put after prefix.
std::string NinePathsIn(const std::string& prefix) {
    std::string text;
    for (const char* path : cli_support::kOutputs)
        text += prefix + path + "\n";
    return text;
}

// Whether every line of the text ends in CR LF, the last one included.
bool EndsEachLineInCrLf(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            return false;
    }
    return text.empty() || text.back() == '\n';
}

}  // namespace

// What the program prints is this host's text: each line ends in CR LF,
// whoever printed it. The other tests read it back as text.
TEST_F(Cli, PrintedLinesEndInCrLf) {
    WriteProject(Project("Alpha", "Name=2x\nParameters=\n"));
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"--version"}, {"--list", "p.pid"}, {"p.pid"}, {"missing.pid"}, {"-x"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        std::vector<std::string> argv = {MORVALEN_GEN};
        argv.insert(argv.end(), args.begin(), args.end());
        testing_support::ChildResult raw = testing_support::RunChild(
            argv, {"SOURCE_DATE_EPOCH"}, dir.Path(), std::chrono::seconds(120));
        EXPECT_NE(raw.out + raw.err, "");
        EXPECT_TRUE(EndsEachLineInCrLf(raw.out)) << testing::PrintToString(raw.out);
        EXPECT_TRUE(EndsEachLineInCrLf(raw.err)) << testing::PrintToString(raw.err);
    }
}

// What is printed and cannot reach standard output is an error, not lost
// silently: a reader that has gone (a pipe into a program that ended early),
// or no standard output at all.
TEST_F(Cli, LostStandardOutputIsAnError) {
    using testing_support::StandardOutput;
    WriteProject(Project("Alpha"));
    auto run = [this](std::vector<std::string> args, StandardOutput output) {
        args.insert(args.begin(), MORVALEN_GEN);
        return testing_support::RunChild(args, {"SOURCE_DATE_EPOCH"}, dir.Path(),
                                         std::chrono::seconds(120), output);
    };
    for (StandardOutput output : {StandardOutput::Gone, StandardOutput::None}) {
        SCOPED_TRACE(output == StandardOutput::Gone ? "gone" : "none");
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"--version"}, {"--help"}, {"--list", "p.pid"}, {"p.pid"}}) {
            SCOPED_TRACE(testing::PrintToString(args));
            testing_support::ChildResult result = run(args, output);
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_TRUE(result.err.starts_with("Error: standard output: ")) << result.err;
        }
        // Nothing was meant for it: no loss.
        testing_support::ChildResult quiet = run({"-q", "p.pid"}, output);
        EXPECT_EQ(quiet.exitCode, 0);
        EXPECT_EQ(quiet.err, "");
    }
}

TEST_F(Cli, GeneratesListsAndLeavesUnchangedFilesAlone) {
    WriteProject(Project("Alpha"));
    ASSERT_EQ(Run({"p.pid"}, {"SOURCE_DATE_EPOCH=0"}).exitCode, 0);
    // "StdAfx.h" is stdafx.h itself here: no second entry for either name.
    EXPECT_EQ(ListDirectory(dir / "src"),
              (std::vector<std::string>{"ConnectionAlpha.dsp", "GVarnokAlphaClient.cpp",
                                        "GVarnokAlphaServer.cpp", "VarnokAlphaClientMethods.cpp",
                                        "VarnokAlphaServerMethods.cpp", "stdafx.cpp", "stdafx.h"}));

    // Age every file, then run again at another time: nothing is rewritten.
    std::vector<std::string> files = {"ifc/Alpha.pid", "inc/VarnokAlpha.h", "src/stdafx.h",
                                      "src/VarnokAlphaClientMethods.cpp"};
    for (const std::string& file : files)
        testing_support::SetLastWriteTime(dir / file, testing_support::kLongAgo);
    ProgramResult again = Run({"p.pid"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, NinePaths());
    for (const std::string& file : files)
        EXPECT_EQ(testing_support::StampOf(dir / file).lastWrite, testing_support::kLongAgo)
            << file;

    // A changed project rewrites what changes, and only that.
    WriteProject(Project("Alpha", "Name=Open\nParameters=int b\n"));
    EXPECT_EQ(Run({"p.pid"}).exitCode, 0);
    EXPECT_NE(testing_support::StampOf(dir / "inc/VarnokAlpha.h").lastWrite,
              testing_support::kLongAgo);
    EXPECT_EQ(testing_support::StampOf(dir / "src/stdafx.h").lastWrite, testing_support::kLongAgo);
}

// Held open by another program that shares it with no one, as an editor may.
TEST_F(Cli, AProjectFileThatCannotBeOpenedForReadingIsRefusedWithTheReason) {
    WriteProject(Project("Alpha"));
    testing_support::ExclusivelyOpen held(dir / "p.pid");
    ProgramResult result = Run({"p.pid"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "Error: Interface file p.pid is wrong: " +
                              platform::Result(platform::FileError::Other, EACCES).Reason() + "\n");
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"p.pid"});
}

// A device is refused before it is read: it may never end.
TEST_F(Cli, ADeviceIsNotAProjectFile) {
    ProgramResult result = Run({"NUL"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err,
              "Error: Interface file NUL is wrong: neither a regular file nor a pipe\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{});
}

// "-" reads standard input: a pipe to its end or a file on disk; the console
// or another device is refused as a named one is, and so is no handle at all.
TEST_F(Cli, AProjectComesFromStandardInput) {
    using testing_support::StandardInput;
    using Kind = StandardInput::Kind;
    const std::string project = Project("Alpha");
    WriteProject(project);
    const std::string notAStream =
        "Error: Interface file <stdin> is wrong: neither a regular file nor a pipe\n";
    struct Case {
        const char* what;
        StandardInput input;
        int exitCode;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"a pipe", {Kind::Pipe, project}, 0, ""},
        {"a pipe with a line before the first section",
         {Kind::Pipe, "junk\r\n" + project},
         0,
         "<stdin>:1: warning: line before the first section header is ignored\n"},
        {"a file", {Kind::File, (dir / "p.pid")}, 0, ""},
        {"the NUL device", {Kind::Nul, ""}, 2, notAStream},
        {"an empty pipe", {Kind::Pipe, ""}, 2, "Error: Server name is empty!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir / "src");
        testing_support::ChildResult result = testing_support::RunChild(
            {MORVALEN_GEN, "-q", "-"}, {"SOURCE_DATE_EPOCH"}, dir.Path(), std::chrono::seconds(120),
            testing_support::StandardOutput::Captured, c.input);
        std::erase(result.err, '\r');
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(PathExists(dir / "src/GVarnokAlphaServer.cpp"), c.exitCode == 0);
    }
    testing_support::ChildResult none = testing_support::RunChild(
        {MORVALEN_GEN, "-"}, {"SOURCE_DATE_EPOCH"}, dir.Path(), std::chrono::seconds(120),
        testing_support::StandardOutput::Captured, {Kind::None, ""});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.err.starts_with("Error: Interface file <stdin> is wrong: ")) << none.err;
    EXPECT_FALSE(PathExists(dir / "src"));
}

TEST_F(Cli, HostPathsAreThePathsThisHostOpens) {
    WriteProject(Project("Alpha"));
    // The same directory as "src" on this host; the project's spelling stays.
    std::filesystem::create_directory(dir / "SRC");
    ProgramResult list = Run({"--list", "--host-paths", "p.pid"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out, NinePaths());

    const std::string root = dir.Path() + "\\root";
    std::filesystem::create_directory(root);
    ProgramResult run = Run({"--host-paths", "--output-root", root, "p.pid"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, NinePathsIn(root + "\\"));
    for (const std::string& path : Lines(run.out))
        EXPECT_TRUE(PathExists(path)) << path;
    // A root that ends in a separator gets no second one.
    EXPECT_EQ(Run({"--list", "--host-paths", "--output-root", root + "\\", "p.pid"}).out,
              NinePathsIn(root + "\\"));
    // A relative root stays relative.
    EXPECT_EQ(Run({"--list", "--host-paths", "--output-root", "root", "p.pid"}).out,
              NinePathsIn("root\\"));
    // The default stays the project's spelling.
    EXPECT_EQ(Run({"--output-root", root, "p.pid"}).out, NinePaths());
    EXPECT_EQ(Run({"--check", "--output-root", root, "p.pid"}).exitCode, 0);
}

// Beside --output-root (a drive's absolute directory here), each form a
// Windows directory field can take: only a relative one is taken from it.
TEST_F(Cli, AnAbsoluteOutputRootLeavesEveryAnchoredDirectoryWhereItIs) {
    const std::string root = dir.Path() + "\\build";
    std::filesystem::create_directory(root);
    const std::string drive = dir.Path().substr(0, 2);
    struct Case {
        const char* name;
        std::string field;  // FullPathInterface
        std::string host;   // where the project file goes
    } cases[] = {
        {"relative", "ifc", root + "\\ifc\\Alpha.pid"},
        {"absolute", dir.Path() + "\\ifc", dir.Path() + "\\ifc\\Alpha.pid"},
        {"from the drive's root", dir.Path().substr(2) + "\\ifc",
         dir.Path().substr(2) + "\\ifc\\Alpha.pid"},
        // The program runs in dir: the current directory of its drive.
        {"on the drive", drive + "ifc", drive + "ifc\\Alpha.pid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteProject(
            "[General]\nServer=Alpha\nFullPathInclude=inc\nFullPathSource=src\n"
            "FullPathInterface=" +
            c.field + "\n");
        ProgramResult result = Run({"--host-paths", "--output-root", root, "p.pid"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::vector<std::string> lines = Lines(result.out);
        ASSERT_EQ(lines.size(), 9u) << result.out;
        EXPECT_EQ(lines[0], c.host);
        EXPECT_EQ(lines[4], root + "\\inc\\VarnokAlpha.h");
        const std::string written = c.field == "ifc" ? root + "\\ifc" : dir.Path() + "\\ifc";
        EXPECT_TRUE(PathExists(written + "\\Alpha.pid"));
        EXPECT_EQ(Run({"--check", "--output-root", root, "p.pid"}).exitCode, 0);
        std::filesystem::remove_all(written);
    }
    EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{"build", "p.pid"}));
    EXPECT_EQ(ListDirectory(root), (std::vector<std::string>{"inc", "src"}));
}

// The arguments reach the program as they were given: blanks, quotes and
// backslashes before a quote or at the end survive the command line.
TEST_F(Cli, ArgumentsReachTheProgramAsGiven) {
    for (const std::string arg :
         {"two  words.pid", "say \"hi\".pid", "tab\there.pid", "back\\\"slash.pid", "end\\",
          "end with blank\\\\", "\"quoted\""}) {
        SCOPED_TRACE(arg);
        ProgramResult result = Run({"--", arg});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.err.starts_with("Error: Interface file " + arg + " is wrong: "))
            << result.err;
    }
    // A directory with a blank, given with the separator at its end.
    WriteProject(Project("Alpha"));
    std::filesystem::create_directory(dir / "out dir");
    ProgramResult result = Run({"--output-root", "out dir\\", "p.pid"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(PathExists(dir / "out dir/inc/VarnokAlpha.h"));
}
