// A second user on the same host ("nobody", made the test's neighbour when
// it runs as root): what that user puts in a shared directory never steers a
// run, and a run as root leaves that user's files theirs.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tests/support/posix/ChildProcess.h"

using testing_support::ChildResult;
using testing_support::ListDirectory;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

constexpr std::chrono::seconds kTimeLimit{60};
constexpr uid_t kNeighbour = 65534;

// The command as the neighbour runs it.
std::vector<std::string> AsNeighbour(std::vector<std::string> command) {
    std::vector<std::string> argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                     "--clear-groups", "--"};
    argv.insert(argv.end(), command.begin(), command.end());
    return argv;
}

bool CanMakeANeighbour() {
    return ::geteuid() == 0 && std::filesystem::exists("/usr/bin/setpriv");
}

uid_t OwnerOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_uid;
}

}  // namespace

// The neighbour makes OUT in a shared directory, and in it Source as a link
// to a private directory of ours; our project says out\Source. The lookup
// that ignores case does not take the neighbour's OUT: the files cannot be
// written, and nothing lands in the private directory or under OUT.
TEST(SecondUser, TheNeighboursEntriesDoNotSteerTheCaseBlindLookup) {
    if (!CanMakeANeighbour())
        GTEST_SKIP() << "a second user needs root and setpriv";
    TempDir dir;
    const std::string shared = dir / "shared";
    std::filesystem::create_directory(shared);
    std::filesystem::permissions(dir.Path(), std::filesystem::perms(0755));
    std::filesystem::permissions(shared, std::filesystem::perms(01777));
    const std::string secret = dir / "private";
    std::filesystem::create_directory(secret);
    std::filesystem::permissions(secret, std::filesystem::perms(0700));

    ChildResult made = testing_support::RunChild(
        AsNeighbour({"/bin/sh", "-c",
                     "mkdir -m 0777 OUT && ln -s \"$0\" OUT/Source && mkdir -m 0777 OUT/Include",
                     secret}),
        {}, shared, kTimeLimit);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_EQ(OwnerOf(shared + "/OUT"), kNeighbour);

    WriteBytes(shared + "/Chat.pid",
               "[General]\nServer=Chat\nFullPathInclude=out\\Include\nFullPathSource=out\\Source\n"
               "FullPathInterface=out\\Source\n");
    ChildResult run = testing_support::RunChild({MORVALEN_GEN, "Chat.pid"}, {}, shared, kTimeLimit);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot be written: No such file or directory\n"), std::string::npos)
        << run.err;
    EXPECT_EQ(ListDirectory(secret), std::vector<std::string>{});
    EXPECT_EQ(ListDirectory(shared + "/OUT/Include"), std::vector<std::string>{});
}

// Root regenerates the neighbour's set; the files stay the neighbour's, whose
// next run replaces them as before.
TEST(SecondUser, ARunAsRootLeavesTheNeighboursFilesTheirs) {
    if (!CanMakeANeighbour())
        GTEST_SKIP() << "a second user needs root and setpriv";
    TempDir dir;
    std::filesystem::permissions(dir.Path(), std::filesystem::perms(0777));
    WriteBytes(dir / "p.pid",
               "[General]\nServer=N\nFullPathInclude=inc\nFullPathSource=src\n"
               "FullPathInterface=ifc\n");
    const std::vector<std::string> generate = {MORVALEN_GEN, "-q", "p.pid"};
    ChildResult theirs = testing_support::RunChild(AsNeighbour(generate), {"SOURCE_DATE_EPOCH=1"},
                                                   dir.Path(), kTimeLimit);
    ASSERT_EQ(theirs.exitCode, 0) << theirs.err;
    ChildResult root =
        testing_support::RunChild(generate, {"SOURCE_DATE_EPOCH=2"}, dir.Path(), kTimeLimit);
    ASSERT_EQ(root.exitCode, 0) << root.err;
    for (const char* file : {"ifc/N.pid", "inc/VarnokN.h", "src/stdafx.h", "src/ConnectionN.dsp"})
        EXPECT_EQ(OwnerOf(dir / file), kNeighbour) << file;
    theirs = testing_support::RunChild(AsNeighbour(generate), {"SOURCE_DATE_EPOCH=3"}, dir.Path(),
                                       kTimeLimit);
    EXPECT_EQ(theirs.exitCode, 0) << theirs.err;
}
