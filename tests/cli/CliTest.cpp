// The command-line program run with arguments and files, as on any host.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/CliSupport.h"
#include "tests/support/DiskWrites.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

using cli_support::Cli;
using cli_support::NinePaths;
using cli_support::Project;
using testing_support::ListDirectory;
using testing_support::PathExists;
using testing_support::ProgramResult;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// No project file is created here, so each row is settled by its arguments alone. Help wins even
// after a file name and another option, and behind "--" the word "--list" counts as a second
// project file. 86401 is one past the longest wait, and a missing number has a shorter message
// than a bad one.
TEST_F(Cli, UsageVersionAndHelp) {
    // Ends the errors about the command line itself; errors about what a project file or directory
    // holds come without it.
    const std::string tryHelp = "Try 'morvalen-gen --help'.\n";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string outStart;
        std::string err;
    } cases[] = {
        {{"--version"}, 0, "morvalen-gen 1.0.0.1\n", ""},
        {{"-V"}, 0, "morvalen-gen 1.0.0.1\n", ""},
        {{"--help"}, 0, "Usage: morvalen-gen", ""},
        {{"-h"}, 0, "Usage: morvalen-gen", ""},
        {{"p.pid", "--list", "-h"}, 0, "Usage: morvalen-gen", ""},
        {{}, 2, "", "Error: no project file given\n" + tryHelp},
        {{"--frobnicate", "p.pid"}, 2, "", "Error: unknown option --frobnicate\n" + tryHelp},
        {{"p.pid", "-x"}, 2, "", "Error: unknown option -x\n" + tryHelp},
        {{"a.pid", "b.pid"}, 2, "", "Error: only one project file can be given\n" + tryHelp},
        {{"--", "p.pid", "--list"}, 2, "", "Error: only one project file can be given\n" + tryHelp},
        {{"--wait", "soon", "p.pid"},
         2,
         "",
         "Error: --wait needs a number of seconds from 0 to 86400\n" + tryHelp},
        {{"--wait=86401", "p.pid"},
         2,
         "",
         "Error: --wait needs a number of seconds from 0 to 86400\n" + tryHelp},
        {{"p.pid", "--wait"}, 2, "", "Error: --wait needs a number of seconds\n" + tryHelp},
        // An empty name is refused wherever it stands.
        {{"", "p.pid"}, 2, "", "Error: the project file name is empty\n" + tryHelp},
        {{"p.pid", ""}, 2, "", "Error: the project file name is empty\n" + tryHelp},
        {{"--", ""}, 2, "", "Error: the project file name is empty\n" + tryHelp},
        {{"--list", "p.pid", "--check"},
         2,
         "",
         "Error: --list and --check exclude each other\n" + tryHelp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ProgramResult result = Run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode);
        // Only the start is compared, because the help text goes on after its usage line; the
        // error text below must match whole.
        EXPECT_TRUE(result.out.starts_with(c.outStart)) << result.out;
        EXPECT_EQ(result.err, c.err);
    }
}

// The three spellings must give the same list. The last one needs "--", since "-p.pid" begins with
// a dash and would otherwise be taken for an option, as "-x" is in the usage test.
TEST_F(Cli, OptionsStandBeforeOrAfterTheProjectFileUntilDoubleDash) {
    WriteProject(Project("Alpha"));
    WriteBytes(dir / "-p.pid", Project("Alpha"));
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--list", "p.pid"}, {"p.pid", "--list"}, {"--list", "--", "-p.pid"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        ProgramResult result = Run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, NinePaths());
    }
}

// Goes through list, run and check in one directory, so each step starts from what the one before
// left there.
TEST_F(Cli, AListWritesNothingAndARunListsWhatItWrites) {
    WriteProject(Project("Alpha"));
    ProgramResult list = Run({"--list", "p.pid"});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.out, NinePaths());
    // The project file is still alone: listing creates neither the output files nor their
    // directories.
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"p.pid"});

    // A fixed time makes the banner predictable: second 0 is 01-01-1970, 00:00.
    ProgramResult first = Run({"p.pid"}, {"SOURCE_DATE_EPOCH=0"});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, NinePaths());
    EXPECT_EQ(first.err, "");
    EXPECT_NE(ReadBytes(dir / "inc/VarnokAlpha.h").find("01-01-1970    Time (hh:mm):00:00\r\n"),
              std::string::npos);
    // Run removes SOURCE_DATE_EPOCH when the caller does not set it, so this check has no date to
    // hold the files to and accepts the 1970 banner.
    ProgramResult check = Run({"--check", "p.pid"});
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_EQ(check.out, "");
}

TEST_F(Cli, ProjectsThatCannotBeUsedWriteNothing) {
    struct Case {
        std::string project;
        std::string arg;
        std::string error;
    } cases[] = {
        {"", "missing.pid",
         "Error: Interface file missing.pid is wrong: No such file or directory\n"},
        {"", ".", "Error: Interface file . is wrong: Is a directory\n"},
        {"[General]\nServer=\n", "p.pid", "Error: Server name is empty!\n"},
        {"no header at all\n", "p.pid",
         "p.pid:1: warning: line before the first section header is ignored\n"
         "Error: Server name is empty!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        // An empty project text means that no file is written, so the first two rows must come
        // before those that leave a p.pid in the shared directory.
        if (!c.project.empty())
            WriteProject(c.project);
        ProgramResult result = Run({c.arg});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, c.error);
        EXPECT_EQ(result.out, "");
        // What may remain depends on the row: nothing for the first two, the project file itself
        // for the others.
        std::vector<std::string> left = ListDirectory(dir.Path());
        EXPECT_TRUE(left.empty() || left == std::vector<std::string>{"p.pid"});
    }
}

// The steps build on each other: nothing generated yet, then files dated 1970, then one of them
// edited.
TEST_F(Cli, CheckNamesEveryFileThatIsNotUpToDate) {
    WriteProject(Project("Alpha"));
    ProgramResult fresh = Run({"--check", "p.pid"});
    // Exit code 1 stands for files out of date, as against 2 for a project that cannot be used.
    EXPECT_EQ(fresh.exitCode, 1);
    std::string allStale;
    // NinePaths cannot serve here: a check reports in another order, the client files before the
    // server files, and spells stdafx in lower case.
    for (const char* path : {"ifc\\Alpha.pid", "inc\\VarnokAlpha.h", "src\\GVarnokAlphaClient.cpp",
                             "src\\GVarnokAlphaServer.cpp", "src\\VarnokAlphaClientMethods.cpp",
                             "src\\VarnokAlphaServerMethods.cpp", "src\\ConnectionAlpha.dsp",
                             "src\\stdafx.cpp", "src\\stdafx.h"})
        allStale += std::string(path) + " is not up to date\n";
    EXPECT_EQ(fresh.out, allStale);
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"p.pid"});

    // Dates the banners at second 0, which the checks below ignore, match and contradict in turn.
    ASSERT_EQ(Run({"p.pid"}, {"SOURCE_DATE_EPOCH=0"}).exitCode, 0);
    EXPECT_EQ(Run({"--check", "p.pid"}).exitCode, 0) << "the banner date does not count";
    EXPECT_EQ(Run({"--check", "p.pid"}, {"SOURCE_DATE_EPOCH=0"}).exitCode, 0);
    // 86400 seconds is one day later, 02-01-1970. With a date given the banner counts, so the five
    // files that carry one are named, while the .pid, the .dsp and the two stdafx files are not.
    ProgramResult later = Run({"--check", "p.pid"}, {"SOURCE_DATE_EPOCH=86400"});
    EXPECT_EQ(later.exitCode, 1);
    EXPECT_EQ(later.out,
              "inc\\VarnokAlpha.h is not up to date\n"
              "src\\GVarnokAlphaClient.cpp is not up to date\n"
              "src\\GVarnokAlphaServer.cpp is not up to date\n"
              "src\\VarnokAlphaClientMethods.cpp is not up to date\n"
              "src\\VarnokAlphaServerMethods.cpp is not up to date\n");

    WriteBytes(dir / "src/stdafx.h", "edited by hand\r\n");
    // Again without a date, so the five banners from 1970 pass and only the edited file is named.
    ProgramResult edited = Run({"--check", "p.pid"});
    EXPECT_EQ(edited.exitCode, 1);
    EXPECT_EQ(edited.out, "src\\stdafx.h is not up to date\n");
}

// "2x" begins with a digit and so draws a warning, which must come through both spellings of the
// option while the list of paths is held back.
TEST_F(Cli, QuietPrintsNothingButErrorsAndWarnings) {
    WriteProject(Project("Alpha", "Name=Open\nParameters=\nName=2x\nParameters=\n"));
    for (const char* option : {"-q", "--quiet"}) {
        ProgramResult result = Run({"p.pid", option});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "Warning: method name \"2x\" is not a C++ identifier\n");
    }
    // With no output to go by, the file on disk is the proof that the quiet run did its work.
    EXPECT_TRUE(PathExists(dir / "inc/VarnokAlpha.h"));

    // The protection must follow the runs above, which need to write this header.
    testing_support::WriteProtect(dir / "inc/VarnokAlpha.h");
    // The new project has no "2x", which leaves the write error as the only text on standard
    // error.
    WriteProject(Project("Alpha"));
    ProgramResult failed = Run({"-q", "p.pid"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err,
              "Error: file inc\\VarnokAlpha.h cannot be written: file is write-protected\n");
}

TEST_F(Cli, AFileThatCannotBeWrittenIsNamedAndTheOthersAreWritten) {
    WriteProject(Project("Alpha"));
    // The directory is made by hand so that a protected file can stand in it before the first run.
    std::filesystem::create_directory(dir / "src");
    WriteBytes(dir / "src/stdafx.cpp", "kept\r\n");
    testing_support::WriteProtect(dir / "src/stdafx.cpp");
    ProgramResult result = Run({"p.pid"});
    // A failed write gives 1, not the 2 of a project that cannot be used.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "Error: file src\\stdafx.cpp cannot be written: file is write-protected\n");
    // The list still names all nine paths, the one that failed included.
    EXPECT_EQ(result.out, NinePaths());
    // The old content must survive the failed write, and its neighbour in the same directory must
    // have been written.
    EXPECT_EQ(ReadBytes(dir / "src/stdafx.cpp"), "kept\r\n");
    EXPECT_NE(ReadBytes(dir / "src/stdafx.h"), "");
}

// "Open" and "open" differ only in case and so share the identifier ID_OPEN, and "2x" is no
// identifier at all. One project thus gives two problems, which are errors with --strict and
// warnings without.
TEST_F(Cli, NameWarningsAndStrictMode) {
    WriteProject(
        Project("Alpha", "Name=Open\nParameters=\nName=open\nParameters=\nName=2x\nParameters=\n"));
    const std::string problems =
        "ID_OPEN is generated for both method \"Open\" and method \"open\"\n"
        "method name \"2x\" is not a C++ identifier\n";
    ProgramResult strict = Run({"--strict", "p.pid"});
    EXPECT_EQ(strict.exitCode, 1);
    // The two messages are cut apart just after the first line end, so that each line gets its own
    // prefix.
    EXPECT_EQ(strict.err, "Error: " + problems.substr(0, problems.find('\n') + 1) +
                              "Error: " + problems.substr(problems.find('\n') + 1));
    // The errors stop the strict run before it writes: the project file is still alone.
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"p.pid"});
    // The status the help text, the manual and the README give, also when
    // nothing was to be written.
    EXPECT_EQ(Run({"--strict", "--list", "p.pid"}).exitCode, 1);
    // The hyphen in the server name is enough for the same exit code, with no fault in the
    // methods.
    WriteProject(Project("Bad-Name"));
    EXPECT_EQ(Run({"--strict", "--list", "p.pid"}).exitCode, 1);
    // Puts the first project back, because the lenient run must meet the same two problems.
    WriteProject(
        Project("Alpha", "Name=Open\nParameters=\nName=open\nParameters=\nName=2x\nParameters=\n"));

    ProgramResult lenient = Run({"p.pid"});
    EXPECT_EQ(lenient.exitCode, 0);
    EXPECT_EQ(lenient.err, "Warning: " + problems.substr(0, problems.find('\n') + 1) +
                               "Warning: " + problems.substr(problems.find('\n') + 1));
    EXPECT_EQ(lenient.out, NinePaths());
}

// 1782291900 is 20628 days and 32700 seconds, which is 24-06-2026, 09:05 in UTC. The time zone set
// here is 14 hours ahead, so a banner in local time would show 23:05 and fail.
TEST_F(Cli, SourceDateEpochIsTheBannerTimeInUtc) {
    WriteProject(Project("Alpha"));
    ProgramResult result =
        Run({"p.pid"}, {"SOURCE_DATE_EPOCH=1782291900", "TZ=Pacific/Kiritimati"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(ReadBytes(dir / "inc/VarnokAlpha.h")
                  .find("//  Date (dd-mm-yyyy):  24-06-2026    Time (hh:mm):09:05\r\n"),
              std::string::npos);
    // The last second the banner's four-digit year can show is taken.
    EXPECT_EQ(Run({"p.pid"}, {"SOURCE_DATE_EPOCH=253402300799"}).exitCode, 0);
    EXPECT_NE(ReadBytes(dir / "inc/VarnokAlpha.h")
                  .find("//  Date (dd-mm-yyyy):  31-12-9999    Time (hh:mm):23:59\r\n"),
              std::string::npos);
    // Refused are text, an empty value, signs, spaces on either side and numbers out of range.
    // 253402300800 is one second past the last accepted value, and the twenty nines exceed 64
    // bits. The empty value differs from an absent variable: Run passes "SOURCE_DATE_EPOCH=" on,
    // but treats the bare name as a removal.
    for (const char* bad : {"SOURCE_DATE_EPOCH=soon", "SOURCE_DATE_EPOCH=", "SOURCE_DATE_EPOCH=-5",
                            "SOURCE_DATE_EPOCH= 5", "SOURCE_DATE_EPOCH=+5", "SOURCE_DATE_EPOCH=5 ",
                            "SOURCE_DATE_EPOCH=253402300800", "SOURCE_DATE_EPOCH=67768036191676799",
                            "SOURCE_DATE_EPOCH=99999999999999999999"}) {
        ProgramResult refused = Run({"p.pid"}, {bad});
        EXPECT_EQ(refused.exitCode, 2) << bad;
        EXPECT_EQ(refused.err,
                  "Error: SOURCE_DATE_EPOCH must be a number of seconds since 1970, up to the end "
                  "of 9999\n")
            << bad;
    }
}

TEST_F(Cli, IgnoredLinesAreWarningsOrWithStrictErrors) {
    WriteProject(
        "[General]\nServer=Alpha\nFullPathInclude=inc\nFullPathSource=src\n"
        "FullPathInterface=ifc\n\nserver=x\n[Methods]\nName=Open\n");
    ProgramResult lenient = Run({"p.pid"});
    EXPECT_EQ(lenient.exitCode, 0);
    EXPECT_EQ(lenient.err,
              "p.pid:7: warning: unknown key \"server\" is ignored (keys are case-sensitive: "
              "\"Server\")\n"
              "p.pid:9: warning: \"Name=\" line with no \"Parameters=\" line after it adds "
              "nothing\n");
    EXPECT_EQ(lenient.out, NinePaths());

    testing_support::TempDir other;
    WriteBytes(other / "q.pid", "[General]\nServer=Alpha\nFullPathSource=src\nWhat\n");
    // The file lies outside the directory the program runs in, and the message gives its path as
    // it was passed.
    ProgramResult strict = Run({"--strict", other / "q.pid"});
    // An ignored line under --strict gives 2, whereas a name problem under --strict gives 1.
    EXPECT_EQ(strict.exitCode, 2);
    // The slash joins the directory to the file name and the rest of the message as one string,
    // which yields the full path followed by ":4:".
    EXPECT_EQ(strict.err, other / "q.pid:4: error: line without \"=\" is ignored\n");
    EXPECT_EQ(strict.out, "");
    EXPECT_EQ(ListDirectory(other.Path()), std::vector<std::string>{"q.pid"});
    // Listing does not soften the refusal, although it would write nothing.
    EXPECT_EQ(Run({"--strict", "--list", other / "q.pid"}).exitCode, 2);
}

// The project file that lives where the run writes it, edited by hand: the
// run would drop its ignored lines, so it keeps the file and writes the rest.
TEST_F(Cli, AProjectFileThatIsItsOwnOutputKeepsTheLinesItIgnores) {
    WriteProject(Project("Alpha"));
    ASSERT_EQ(Run({"p.pid"}).exitCode, 0);
    // Neither added line survives a reading: the first has no "=", and the key of the second is
    // unknown.
    const std::string edited = ReadBytes(dir / "ifc/Alpha.pid") + "; a note\r\nComment=x\r\n";
    WriteBytes(dir / "ifc/Alpha.pid", edited);
    // The run wrote 20 lines: the note is line 21.
    const std::string note = "ifc/./Alpha.pid:21: warning: line without \"=\" is ignored\n";
    const std::string comment = "ifc/./Alpha.pid:22: warning: unknown key \"Comment\" is ignored\n";
    const std::string kept =
        "ifc/./Alpha.pid:21: warning: ifc\\Alpha.pid is kept as it is: it is the project file "
        "read, and writing it would drop the lines that were ignored, this one first\n";
    // With the header gone, its return shows that the run keeps back only the project file and
    // still writes the others.
    std::filesystem::remove(dir / "inc/VarnokAlpha.h");
    ProgramResult run = Run({"ifc/./Alpha.pid"});  // another spelling of the same file
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, note + comment + kept);
    EXPECT_EQ(run.out, NinePaths());
    // A byte-for-byte match, so the added lines are still there.
    EXPECT_EQ(ReadBytes(dir / "ifc/Alpha.pid"), edited);
    EXPECT_TRUE(PathExists(dir / "inc/VarnokAlpha.h"));

    // A check sees what a run does: the kept file is not out of date.
    ProgramResult check = Run({"--check", "ifc/./Alpha.pid"});
    EXPECT_EQ(check.exitCode, 0) << check.out;
    EXPECT_EQ(check.err, note + comment + kept);

    // Strict turns the ignored lines into a refusal, so the run ends with 2 and lists nothing.
    ProgramResult strict = Run({"--strict", "ifc/./Alpha.pid"});
    EXPECT_EQ(strict.exitCode, 2);
    EXPECT_EQ(strict.out, "");
    EXPECT_EQ(ReadBytes(dir / "ifc/Alpha.pid"), edited);

    // Read from elsewhere, the project is written as the model holds it.
    WriteBytes(dir / "p.pid", edited);
    // The file read is now p.pid, so ifc/Alpha.pid is an ordinary output and is replaced, which
    // drops the added key.
    ProgramResult other = Run({"p.pid"});
    EXPECT_EQ(other.exitCode, 0);
    EXPECT_EQ(ReadBytes(dir / "ifc/Alpha.pid").find("Comment"), std::string::npos);
}

TEST_F(Cli, OutputRootTakesTheRelativeDirectoriesAndLeavesAbsoluteOnes) {
    // The root must exist beforehand, as the "missing" row below shows; the directories beneath it
    // are made by the run.
    std::filesystem::create_directory(dir / "build");
    WriteProject(
        "[General]\nServer=Alpha\nFullPathInclude=inc\nFullPathSource=src\n"
        "FullPathInterface=" +
        dir / "abs" + "\n");
    ProgramResult result = Run({"--output-root", "build", "p.pid"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(PathExists(dir / "build/inc/VarnokAlpha.h"));
    EXPECT_TRUE(PathExists(dir / "build/src/GVarnokAlphaServer.cpp"));
    EXPECT_TRUE(PathExists(dir / "abs/Alpha.pid"));
    // No inc or src beside the project file: the relative directories went under build, the
    // absolute one stayed where it was.
    EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{"abs", "build", "p.pid"}));
    // The list stays as the project spells it.
    EXPECT_TRUE(result.out.starts_with(dir / "abs\\Alpha.pid\nsrc\\ConnectionAlpha.dsp\n"))
        << result.out;
    // The check looks under the same root, given here after the file and with "=", and finds the
    // files just written.
    EXPECT_EQ(Run({"p.pid", "--output-root=build", "--check"}).exitCode, 0);

    // An ordinary file, for the row whose root exists but is not a directory.
    WriteBytes(dir / "file", "");
    const std::string tryHelp = "Try 'morvalen-gen --help'.\n";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } refused[] = {
        {{"--output-root", "missing", "p.pid"},
         "Error: output root missing: No such file or directory\n"},
        {{"--output-root", "file", "p.pid"}, "Error: output root file: Not a directory\n"},
        {{"p.pid", "--output-root"}, "Error: --output-root needs a directory\n" + tryHelp},
        {{"--output-root=", "p.pid"}, "Error: --output-root needs a directory\n" + tryHelp},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ProgramResult refusal = Run(c.args);
        EXPECT_EQ(refusal.exitCode, 2);
        EXPECT_EQ(refusal.err, c.err);
        EXPECT_EQ(refusal.out, "");
    }
    // Only "file", made by the test itself, has been added; in particular the refused root
    // "missing" was not created.
    EXPECT_EQ(ListDirectory(dir.Path()),
              (std::vector<std::string>{"abs", "build", "file", "p.pid"}));
}
