// Runs over another run's output that stop in the middle (out of memory,
// killed) leave one run's set, never a mix; and a neighbour who can only read
// the directories cannot hold a run up.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tests/support/posix/ChildProcess.h"

using testing_support::ChildResult;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

constexpr std::chrono::seconds kTimeLimit{60};
const std::vector<std::string> kFixedTime = {"SOURCE_DATE_EPOCH=1700000000"};

// The run's files in the order a run puts them in place.
const char* const kFiles[] = {
    "ifc/M.pid",
    "inc/VarnokM.h",
    "src/GVarnokMClient.cpp",
    "src/GVarnokMServer.cpp",
    "src/VarnokMClientMethods.cpp",
    "src/VarnokMServerMethods.cpp",
    "src/ConnectionM.dsp",
    "src/stdafx.cpp",
    "src/stdafx.h",
};

std::string Project(int methods) {
    std::string text =
        "[General]\nServer=M\nFullPathInclude=inc\nFullPathSource=src\nFullPathInterface=ifc\n"
        "[Methods]\n";
    for (int i = 0; i < methods; ++i)
        text += "Name=m" + std::to_string(i) + "\nParameters=int a\n";
    return text;
}

using Set = std::vector<std::string>;

Set ReadSet(const std::string& dir) {
    Set set;
    for (const char* file : kFiles)
        set.push_back(std::filesystem::exists(dir + "/" + file) ? ReadBytes(dir + "/" + file)
                                                                : std::string("(missing)"));
    return set;
}

// The sets a small and a large project write, made once.
struct Sets {
    TempDir old;
    TempDir now;
    Set oldSet;
    Set newSet;

    Sets() {
        Make(old, 10);
        Make(now, 100000);
        oldSet = ReadSet(old.Path());
        newSet = ReadSet(now.Path());
    }

    static void Make(const TempDir& dir, int methods) {
        for (const char* sub : {"ifc", "inc", "src"})
            std::filesystem::create_directory(dir / sub);
        WriteBytes(dir / "p.pid", Project(methods));
        ChildResult made = testing_support::RunChild({MORVALEN_GEN, "-q", "p.pid"}, kFixedTime,
                                                     dir.Path(), kTimeLimit);
        EXPECT_EQ(made.exitCode, 0) << made.err;
    }

    // A directory holding the old set and the large project.
    void Prepare(const TempDir& dir) const {
        std::filesystem::copy(old.Path(), dir.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::copy_symlinks |
                                  std::filesystem::copy_options::overwrite_existing);
        WriteBytes(dir / "p.pid", Project(100000));
    }

    // How many files, from the first, hold the new bytes when the others hold
    // the old ones; -1 for any other mix.
    int NewPrefix(const Set& found) const {
        std::size_t i = 0;
        while (i < found.size() && found[i] == newSet[i])
            ++i;
        const std::size_t prefix = i;
        for (; i < found.size(); ++i) {
            if (found[i] != oldSet[i])
                return -1;
        }
        return static_cast<int>(prefix);
    }
};

const Sets& TheSets() {
    static const Sets sets;
    return sets;
}

ChildResult RunLimited(const TempDir& dir, long kib) {
    return testing_support::RunChild(
        {"/bin/sh", "-c", "ulimit -v " + std::to_string(kib) + " && exec \"$0\" -q p.pid",
         MORVALEN_GEN},
        kFixedTime, dir.Path(), kTimeLimit);
}

}  // namespace

// Out of memory anywhere in the run: exit 2 and the old set whole, or the new
// set whole; never some of each.
TEST(AllOrNothing, RunningOutOfMemoryAnywhereLeavesOneRunsSet) {
    if (testing_support::UnderSanitizers())
        GTEST_SKIP() << "an address-space limit cannot hold a sanitizer's shadow memory";
    const Sets& sets = TheSets();
    ASSERT_NE(sets.oldSet, sets.newSet);
    // The least limit under which the run succeeds, to a MiB.
    long low = 8 * 1024;
    long high = 512 * 1024;
    while (high - low > 1024) {
        const long middle = (low + high) / 2;
        TempDir dir;
        sets.Prepare(dir);
        (RunLimited(dir, middle).exitCode == 0 ? high : low) = middle;
    }
    int failedRuns = 0;
    for (long kib = high - 6 * 1024; kib <= high; kib += 256) {
        SCOPED_TRACE(kib);
        TempDir dir;
        sets.Prepare(dir);
        ChildResult result = RunLimited(dir, kib);
        EXPECT_EQ(result.signal, 0);
        const Set found = ReadSet(dir.Path());
        if (result.exitCode == 0) {
            EXPECT_EQ(found, sets.newSet);
            continue;
        }
        ++failedRuns;
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_EQ(sets.NewPrefix(found), 0) << result.err;
    }
    EXPECT_GT(failedRuns, 0) << "no limit stopped the run";
}

// Killed at a random moment of the run: the old set or the new one. Killed
// while the files are put in place, the first ones can be new and the rest
// old; no other mix.
TEST(AllOrNothing, AKillAtAnyMomentLeavesOneRunsSetOrAnOrderlyStepOfTheLast) {
    const Sets& sets = TheSets();
    std::mt19937 random(20261226);
    // How long a whole run takes here.
    std::chrono::microseconds whole;
    {
        TempDir dir;
        sets.Prepare(dir);
        ChildResult result = testing_support::RunChild({MORVALEN_GEN, "-q", "p.pid"}, kFixedTime,
                                                       dir.Path(), kTimeLimit);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        whole = std::chrono::microseconds(static_cast<long>(result.seconds * 1e6));
    }
    int oldSets = 0;
    int newSets = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        TempDir dir;
        sets.Prepare(dir);
        testing_support::Child run({MORVALEN_GEN, "-q", "p.pid"}, kFixedTime, dir.Path());
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<long>(0, whole.count() * 5 / 4)(random)));
        run.Signal(SIGKILL);
        const ChildResult ended = run.Wait(kTimeLimit);
        ASSERT_FALSE(ended.timedOut) << "the killed run did not end";
        const int prefix = sets.NewPrefix(ReadSet(dir.Path()));
        EXPECT_NE(prefix, -1);
        oldSets += prefix == 0;
        newSets += prefix == static_cast<int>(std::size(kFiles));
    }
    std::printf("killed runs: %d left the old set, %d the new one\n", oldSets, newSets);
}

// A handled signal at any moment, even while the files are put in place,
// leaves the old set or the new one.
TEST(AllOrNothing, ASignalAtAnyMomentLeavesOneRunsSet) {
    const Sets& sets = TheSets();
    std::mt19937 random(1226);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        TempDir dir;
        sets.Prepare(dir);
        testing_support::Child run({MORVALEN_GEN, "-q", "p.pid"}, kFixedTime, dir.Path());
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<long>(0, 300000)(random)));
        const int signal = round % 2 == 0 ? SIGINT : SIGTERM;
        run.Signal(signal);
        const ChildResult ended = run.Wait(kTimeLimit);
        ASSERT_FALSE(ended.timedOut) << "the signalled run did not end: " << ended.err;
        // Finished before the signal, or ended by it.
        EXPECT_TRUE(ended.exitCode == 0 || ended.signal == signal)
            << ended.exitCode << " " << ended.signal << " " << ended.err;
        const int prefix = sets.NewPrefix(ReadSet(dir.Path()));
        EXPECT_TRUE(prefix == 0 || prefix == static_cast<int>(std::size(kFiles))) << prefix;
    }
}

// A neighbour who can read the output directories and their parent, but not
// write them, holds every lock of theirs it can take: the run does not wait.
TEST(AllOrNothing, ANeighbourWhoCanOnlyReadCannotHoldARunUp) {
    TempDir dir;
    for (const char* sub : {"ifc", "inc", "src"})
        std::filesystem::create_directory(dir / sub);
    WriteBytes(dir / "p.pid", Project(10));
    const std::vector<std::string> held = {dir.Path(), dir / "ifc", dir / "inc", dir / "src"};
    auto holdAll = [&held] {
        std::vector<int> fds;
        for (const std::string& path : held) {
            int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
                fds.push_back(fd);
            // The run's own lock file, were one there, cannot be opened for writing.
            int lock = ::open((path + "/.morvalen-lock").c_str(), O_RDWR | O_CLOEXEC);
            if (lock >= 0)
                fds.push_back(lock);
        }
        return fds;
    };

    // This user, holding the directories themselves.
    std::vector<int> fds = holdAll();
    EXPECT_EQ(fds.size(), held.size());
    ChildResult result = testing_support::RunChild({MORVALEN_GEN, "--wait=0", "-q", "p.pid"}, {},
                                                   dir.Path(), kTimeLimit);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    for (int fd : fds)
        ::close(fd);

    if (::geteuid() != 0) {
        std::printf("[  SKIPPED ] a second user needs root: the run as another user is left out\n");
        return;
    }
    // Another user, during a run: the directories readable for it, not writable.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms(0755));
    for (const char* sub : {"ifc", "inc", "src"})
        std::filesystem::permissions(dir / sub, std::filesystem::perms(0755));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t neighbour = ::fork();
    ASSERT_GE(neighbour, 0);
    if (neighbour == 0) {
        ::close(ready[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        std::vector<int> mine = holdAll();
        char count = static_cast<char>(mine.size());
        (void)!::write(ready[1], &count, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char count = 0;
    ASSERT_EQ(::read(ready[0], &count, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(count, static_cast<char>(held.size())) << "the neighbour could not take the locks";
    result = testing_support::RunChild({MORVALEN_GEN, "--wait=0", "-q", "p.pid"}, {}, dir.Path(),
                                       kTimeLimit);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    ::kill(neighbour, SIGKILL);
    ::waitpid(neighbour, nullptr, 0);
}

// An up-to-date set on a full disk, a read-only mount and write-protected
// files: the run succeeds, as the check says; a file that must change on the
// read-only mount is an error with the mount's reason.
TEST(UpToDate, ASetThatIsUpToDateNeedsNoRoomAndNoWritePermission) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mounting a small file system needs root";
    }
    // A mount namespace of the test's own, private so that nothing mounted in
    // it shows elsewhere: the kernel takes it, and the mount, away with the
    // process however that ends, killed too, when no clean-up of its runs.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        GTEST_SKIP() << "no mount namespace of the test's own: " << std::strerror(errno);
    }
    TempDir dir;
    const std::string mount = dir / "mnt";
    std::filesystem::create_directory(mount);
    const std::string mountCommand = "mount -t tmpfs -o size=1m tmpfs '" + mount + "'";
    if (std::system(mountCommand.c_str()) != 0) {
        GTEST_SKIP() << "this machine does not let the test mount a file system";
    }
    // Gone before the directory, when the test ends as it should.
    struct Unmount {
        std::string path;
        ~Unmount() { (void)std::system(("umount -l '" + path + "'").c_str()); }
    } unmount{mount};
    for (const char* sub : {"ifc", "inc", "src"})
        std::filesystem::create_directory(mount + "/" + sub);
    WriteBytes(mount + "/p.pid", Project(10));
    auto run = [&mount](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), MORVALEN_GEN);
        arguments.push_back("p.pid");
        return testing_support::RunChild(arguments, kFixedTime, mount, kTimeLimit);
    };
    ChildResult result = run({"-q"});
    ASSERT_EQ(result.exitCode, 0) << result.err;

    // Full: not a byte more fits.
    const std::string filler = mount + "/filler";
    (void)std::system(("dd if=/dev/zero of='" + filler + "' bs=4k 2>/dev/null").c_str());
    result = run({"-q"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::filesystem::remove(filler);

    // Write-protected files.
    for (const char* file : kFiles)
        std::filesystem::permissions(mount + "/" + file, std::filesystem::perms(0444));
    result = run({"-q"});
    EXPECT_EQ(result.exitCode, 0) << result.err;

    // Read-only.
    ASSERT_EQ(std::system(("mount -o remount,ro '" + mount + "'").c_str()), 0);
    EXPECT_EQ(run({"--check"}).exitCode, 0);
    result = run({"-q"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // p.pid itself is the project: one that changes it.
    result = testing_support::RunChild({MORVALEN_GEN, "-q", "p.pid"},
                                       {"SOURCE_DATE_EPOCH=1800000000"}, mount, kTimeLimit);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot be written: Read-only file system\n"), std::string::npos)
        << result.err;
}
