// The command-line program where it meets this host: terminals, permissions,
// modification times, devices and closed descriptors.
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/CliSupport.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

using cli_support::Cli;
using cli_support::NinePaths;
using cli_support::Project;
using testing_support::ProgramResult;
using testing_support::TempDir;

namespace {

// Runs a shell script in which "$0" is the program.
ProgramResult RunScript(const TempDir& dir, const std::string& script) {
    return testing_support::RunProgram({"/bin/sh", "-c", script, MORVALEN_GEN},
                                       {"SOURCE_DATE_EPOCH"}, dir.Path());
}

// Runs a program with a terminal as its standard output and error; gives all it printed.
std::string RunOnTerminal(const std::vector<std::string>& argv, const std::string& directory) {
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    termios raw{};
    ::cfmakeraw(&raw);  // no translation of line ends
    int terminal = -1;
    pid_t pid = ::forkpty(&terminal, nullptr, &raw, nullptr);
    if (pid < 0)
        return "forkpty failed";
    if (pid == 0) {
        if (::chdir(directory.c_str()) == 0)
            ::execv(args[0], args.data());
        ::_exit(127);
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;  // EIO once the program has ended
    }
    ::close(terminal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return text;
}

// Runs the program through the shell, which applies the redirections in arguments.
ProgramResult RunRedirected(const TempDir& dir, const std::string& arguments) {
    return RunScript(dir, "exec \"$0\" " + arguments);
}

}  // namespace

// What is printed and cannot reach standard output is an error, not lost silently.
TEST_F(Cli, LostStandardOutputIsAnError) {
    WriteProject(Project("Alpha"));
    struct Redirection {
        const char* shell;
        const char* reason;
    } redirections[] = {
        {">/dev/full", "No space left on device"},
        {">&-", "Bad file descriptor"},
    };
    for (const Redirection& to : redirections) {
        for (const char* args : {"--version", "--help", "--list p.pid", "p.pid"}) {
            SCOPED_TRACE(std::string(args) + " " + to.shell);
            ProgramResult result = RunRedirected(dir, std::string(args) + " " + to.shell);
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_EQ(result.err, std::string("Error: standard output: ") + to.reason + "\n");
        }
        // Nothing was meant for it: no loss.
        ProgramResult quiet = RunRedirected(dir, std::string("-q p.pid ") + to.shell);
        EXPECT_EQ(quiet.exitCode, 0) << to.shell;
        EXPECT_EQ(quiet.err, "");
    }
}

TEST_F(Cli, GeneratesListsAndLeavesUnchangedFilesAlone) {
    WriteProject(Project("Alpha"));
    ASSERT_EQ(Run({"p.pid"}, {"SOURCE_DATE_EPOCH=0"}).exitCode, 0);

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

TEST_F(Cli, AProjectFileThatCannotBeOpenedForReadingIsRefusedWithTheReason) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file; the reader's own test injects the failure";
    WriteProject(Project("Alpha"));
    ::chmod((dir / "p.pid").c_str(), 0);
    ProgramResult result = Run({"p.pid"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "Error: Interface file p.pid is wrong: Permission denied\n");
}

// A file-size limit fails the files it stops, each with its reason; the run
// goes on with the others and ends with its status, not killed by a signal.
TEST_F(Cli, AFileSizeLimitIsAnErrorOfTheFilesItStops) {
    std::string methods;
    for (int i = 0; i < 2000; ++i)
        methods += "Name=Method" + std::to_string(i) + "\nParameters=int a\n";
    WriteProject(Project("Alpha", methods));
    ProgramResult result = RunRedirected(dir, "p.pid");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string previous =
        testing_support::ReadBytes(dir / "src/VarnokAlphaServerMethods.cpp");

    // 64 KiB in blocks of 512 or 1024 bytes, as the shell counts them.
    result = testing_support::RunProgram(
        {"/bin/sh", "-c", "ulimit -f 128 && exec \"$0\" -q --output-root . p.pid", MORVALEN_GEN},
        {"SOURCE_DATE_EPOCH=1782291900"}, dir.Path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Error: file src\\VarnokAlphaServerMethods.cpp cannot be written: "
                              "File too large\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("ConnectionAlpha.dsp"), std::string::npos) << result.err;
    EXPECT_EQ(testing_support::ReadBytes(dir / "src/VarnokAlphaServerMethods.cpp"), previous);
    for (const std::string& name : testing_support::ListDirectory(dir / "src"))
        EXPECT_EQ(name.find(".morvalen-"), std::string::npos) << name;
}

// A device is refused before it is read: it may never end.
TEST_F(Cli, ADeviceIsNotAProjectFile) {
    ProgramResult result = Run({"/dev/zero"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err,
              "Error: Interface file /dev/zero is wrong: neither a regular file nor a pipe\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(testing_support::ListDirectory(dir.Path()), std::vector<std::string>{});
}

// "-" is standard input and a pipe is read as a stream; messages call standard
// input <stdin>. What is written does not depend on where the project came from.
TEST_F(Cli, AProjectComesFromStandardInputOrAPipe) {
    WriteProject(Project("Alpha"));
    const std::string kept = Project("Alpha") + "Comment=x\n";
    testing_support::WriteBytes(dir / "kept.pid", kept);
    const std::string notAStream =
        "Error: Interface file <stdin> is wrong: neither a regular file nor a pipe\n";
    const std::string ignored = "<stdin>:9: warning: unknown key \"Comment\" is ignored\n";
    struct Case {
        const char* script;
        int exitCode;
        std::string err;
        bool writes;
    } cases[] = {
        {"exec \"$0\" - <p.pid", 0, "", true},
        {"cat p.pid | exec \"$0\" -", 0, "", true},
        {"cat p.pid | exec \"$0\" /dev/stdin", 0, "", true},
        {"{ echo junk; cat p.pid; } | exec \"$0\" -", 0,
         "<stdin>:1: warning: line before the first section header is ignored\n", true},
        {"exec \"$0\" - </dev/null", 2, notAStream, false},
        {"exec \"$0\" - <.", 2, "Error: Interface file <stdin> is wrong: Is a directory\n", false},
        {"exec \"$0\" - <&-", 2, notAStream, false},  // a placeholder stands for it
        // Standard input that is the project file the run writes: kept as it is.
        {"cp kept.pid ifc/Alpha.pid && exec \"$0\" --list - <ifc/Alpha.pid", 0, ignored, false},
        {"exec \"$0\" -q - <ifc/Alpha.pid", 0,
         ignored +
             "<stdin>:9: warning: ifc\\Alpha.pid is kept as it is: it is the project file read, "
             "and writing it would drop the lines that were ignored, this one first\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::filesystem::remove_all(dir / "src");
        ProgramResult result = RunScript(dir, c.script);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(testing_support::PathExists(dir / "src/GVarnokAlphaServer.cpp"), c.writes);
    }
    EXPECT_EQ(testing_support::ReadBytes(dir / "ifc/Alpha.pid"), kept);
}

// Names and paths come from the project file: on a terminal their control
// characters are shown, not obeyed; into a file they stay as they are.
TEST_F(Cli, ControlCharactersAreEscapedOnATerminalOnly) {
    const std::string server = "Al\x1b]0;owned\x07pha";
    WriteProject(Project(server));
    std::string terminal = RunOnTerminal({MORVALEN_GEN, "--list", "p.pid"}, dir.Path());
    EXPECT_NE(terminal.find("ifc\\Al^[]0;owned^Gpha.pid\n"), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find('\x1b'), std::string::npos);
    EXPECT_NE(terminal.find("Warning: server name \"Al^[]0;owned^Gpha\""), std::string::npos);

    std::string missing = RunOnTerminal({MORVALEN_GEN, "x\x1b[2J.pid"}, dir.Path());
    EXPECT_EQ(missing, "Error: Interface file x^[[2J.pid is wrong: No such file or directory\n");

    ProgramResult piped = Run({"--list", "p.pid"});
    EXPECT_TRUE(piped.out.starts_with("ifc\\" + server + ".pid\n")) << piped.out;
}

TEST_F(Cli, HostPathsAreThePathsThisHostOpens) {
    WriteProject(Project("Alpha"));
    ::mkdir((dir / "SRC").c_str(), 0777);  // found for "src", as on Windows
    ProgramResult list = Run({"--list", "--host-paths", "p.pid"});
    EXPECT_EQ(list.out,
              "ifc/Alpha.pid\nSRC/ConnectionAlpha.dsp\nSRC/StdAfx.h\nSRC/StdAfx.cpp\n"
              "inc/VarnokAlpha.h\nSRC/GVarnokAlphaServer.cpp\nSRC/GVarnokAlphaClient.cpp\n"
              "SRC/VarnokAlphaServerMethods.cpp\nSRC/VarnokAlphaClientMethods.cpp\n");

    ::mkdir((dir / "root").c_str(), 0777);
    ProgramResult run = Run({"--host-paths", "--output-root", dir / "root", "p.pid"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines = cli_support::Lines(run.out);
    ASSERT_EQ(lines.size(), 9u) << run.out;
    EXPECT_EQ(lines[0], dir / "root/ifc/Alpha.pid");
    EXPECT_EQ(lines[2], dir / "root/src/StdAfx.h");
    for (const std::string& path : lines) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;  // each exists, the links included
    }
    // The default stays the project's spelling.
    EXPECT_EQ(Run({"--output-root", dir / "root", "p.pid"}).out, NinePaths());
}
