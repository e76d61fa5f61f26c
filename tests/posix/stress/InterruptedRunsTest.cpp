// Runs of morvalen-gen that do not end normally: stopped by a signal, killed,
// or out of memory. None leaves a temporary file or a half-written file.
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tests/support/posix/ChildProcess.h"

using testing_support::ListDirectory;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

constexpr std::chrono::seconds kTimeLimit{60};
const char* const kDirectories[] = {"ifc", "inc", "src"};

// Large enough that writing takes long enough to be caught in the middle.
std::string LargeProject() {
    std::string text =
        "[General]\nServer=Big\nFullPathInclude=inc\nFullPathSource=src\nFullPathInterface=ifc\n"
        "[Methods]\n";
    for (int i = 0; i < 100000; ++i)
        text += "Name=m" + std::to_string(i) + "\nParameters=int a\n";
    return text;
}

std::vector<std::string> Temporaries(const TempDir& dir) {
    std::vector<std::string> found;
    for (const char* sub : kDirectories) {
        if (!std::filesystem::exists(dir / sub))
            continue;
        for (const std::string& name : ListDirectory(dir / sub)) {
            if (name.starts_with(".morvalen-"))
                found.push_back(std::string(sub) + "/" + name);
        }
    }
    return found;
}

// Waits until a run is writing a temporary file (its lock files come before).
bool StartedWriting(const TempDir& dir) {
    auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::vector<std::string> found = Temporaries(dir);
        if (std::any_of(found.begin(), found.end(),
                        [](const std::string& name) { return !name.ends_with("/.morvalen-lock"); }))
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

}  // namespace

// Its lock files go with its temporaries, into directories it made or found.
TEST(InterruptedRuns, ASignalRemovesTheTemporaryAndEndsTheRunAsTheSignalWould) {
    for (bool directoriesThere : {false, true}) {
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(testing::Message() << signal << (directoriesThere ? " into" : " making")
                                            << " its directories");
            TempDir dir;
            WriteBytes(dir / "p.pid", LargeProject());
            if (directoriesThere) {
                for (const char* sub : kDirectories)
                    std::filesystem::create_directory(dir / sub);
            }
            testing_support::Child run({MORVALEN_GEN, "p.pid"}, {}, dir.Path());
            ASSERT_TRUE(StartedWriting(dir));
            run.Signal(signal);
            testing_support::ChildResult result = run.Wait(kTimeLimit);
            // A run that finished just before the signal is no failure of the test.
            if (result.exitCode == 0)
                continue;
            EXPECT_EQ(result.signal, signal) << result.err;
            EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
        }
    }
}

TEST(InterruptedRuns, TheNextRunRemovesWhatAKilledRunLeft) {
    TempDir dir;
    WriteBytes(dir / "p.pid", LargeProject());
    testing_support::Child killed({MORVALEN_GEN, "p.pid"}, {}, dir.Path());
    ASSERT_TRUE(StartedWriting(dir));
    killed.Signal(SIGKILL);
    testing_support::ChildResult result = killed.Wait(kTimeLimit);
    if (result.exitCode == 0)
        GTEST_SKIP() << "the run ended before it could be killed";
    ASSERT_FALSE(Temporaries(dir).empty());

    WriteBytes(dir / "q.pid",
               "[General]\nServer=Small\nFullPathInclude=inc\nFullPathSource=src\n"
               "FullPathInterface=ifc\n");
    result = testing_support::RunChild({MORVALEN_GEN, "q.pid"}, {}, dir.Path(), kTimeLimit);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
}

TEST(InterruptedRuns, RunningOutOfMemoryIsOneErrorLineAndWritesNothing) {
    if (testing_support::UnderSanitizers())
        GTEST_SKIP() << "an address-space limit cannot hold a sanitizer's shadow memory";
    TempDir dir;
    // 250 KB that become more than 1 GiB: the pending name is repeated by
    // every Parameters line.
    std::string text =
        "[General]\nServer=Oom\nFullPathInclude=inc\nFullPathSource=src\n"
        "FullPathInterface=ifc\n[Methods]\nName=" +
        std::string(100000, 'n') + "\n";
    for (int i = 0; i < 12000; ++i)
        text += "Parameters=x\n";
    WriteBytes(dir / "p.pid", text);
    testing_support::ChildResult result = testing_support::RunChild(
        {"/bin/sh", "-c", "ulimit -v 1048576 && exec \"$0\" p.pid", MORVALEN_GEN}, {}, dir.Path(),
        kTimeLimit);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "Error: out of memory while reading the project file p.pid\n");
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"p.pid"});
}
