#include "platform/output/DiskTarget.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "platform/host/FileSystem.h"
#include "platform/host/Paths.h"
#include "platform/output/GeneratedFile.h"
#include "platform/output/Messages.h"
#include "platform/output/RunContext.h"
#include "platform/output/TemporaryFiles.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/TempDir.h"
#include "tests/support/posix/ChildProcess.h"

using platform::DiskOptions;
using testing_support::ListDirectory;
using testing_support::PathExists;
using testing_support::ReadBytes;
using testing_support::ScopedCurrentDirectory;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

mode_t Permissions(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

struct Written {
    std::vector<std::string> errors;
    std::vector<std::string> outOfDate;
};

// Writes bytes to path through the disk target, as a generator does.
Written Write(const std::string& path, const std::string& bytes,
              const std::string& directoryField = ".", bool createsDirectory = false,
              DiskOptions options = {}) {
    platform::CDiskTarget disk(options);
    platform::ErrorCollector errors;
    const platform::CRunContext context(disk);
    std::unique_ptr<platform::COutputRun> run = disk.BeginRun(context, {});
    platform::CGeneratedFile out(*run, {path, directoryField, createsDirectory});
    out.Write(bytes);
    out.Close();
    return {errors.Messages(), disk.OutOfDate()};
}

std::vector<std::string> Errors(const std::string& path, const std::string& bytes,
                                const std::string& directoryField = ".",
                                bool createsDirectory = false) {
    return Write(path, bytes, directoryField, createsDirectory).errors;
}

std::vector<std::string> Error(const std::string& path, const std::string& reason) {
    return {"Error: file " + path + " cannot be written: " + reason};
}

}  // namespace

TEST(DiskTarget, ReplacesWholeKeepingPermissionsWithoutSetIdBits) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    ::umask(022);

    EXPECT_EQ(Errors("new.txt", "one"), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes("new.txt"), "one");
    EXPECT_EQ(Permissions("new.txt"), 0644u);

    ::chmod("new.txt", 0640);
    EXPECT_EQ(Errors("new.txt", "two\n"), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes("new.txt"), "two\r\n");
    EXPECT_EQ(Permissions("new.txt"), 0640u);

    // A generated file is never meant to run with another user's rights.
    ::chmod("new.txt", 04755 | 02000 | 01000);
    EXPECT_EQ(Errors("new.txt", "two"), std::vector<std::string>{});
    EXPECT_EQ(Permissions("new.txt"), 0755u);

    ::chmod("new.txt", 0444);
    EXPECT_EQ(Errors("new.txt", "three"), Error("new.txt", "file is write-protected"));
    EXPECT_EQ(ReadBytes("new.txt"), "two");

    const std::string withNul("new.txt\0.bak", 12);
    EXPECT_EQ(Errors(withNul, "x"), Error(withNul, "the path holds a NUL byte"));
    EXPECT_EQ(ReadBytes("new.txt"), "two");

    ::mkdir("adir", 0777);
    EXPECT_EQ(Errors("adir", "x"), Error("adir", "Is a directory"));
    EXPECT_EQ(ListDirectory("."), (std::vector<std::string>{"adir", "new.txt"}));
}

TEST(DiskTarget, CreatesOneMissingDirectoryLevelOnly) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    EXPECT_EQ(Errors("out\\file.txt", "x", "out", true), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes("out/file.txt"), "x");

    EXPECT_EQ(Errors("a\\b\\file.txt", "x", "a\\b", true),
              Error("a\\b\\file.txt", "No such file or directory"));
    EXPECT_EQ(Errors("other\\file.txt", "x", "other", false),
              Error("other\\file.txt", "No such file or directory"));
    EXPECT_EQ(ListDirectory("."), std::vector<std::string>{"out"});
}

TEST(DiskTarget, AnEmptyDirectoryFieldWritesNothingButAnExplicitRootIsTheUsersChoice) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    EXPECT_EQ(Errors("\\Emp.pid", "x", "", true),
              Error("\\Emp.pid", "the directory field is empty"));
    EXPECT_FALSE(PathExists("/Emp.pid"));
    // Given as "\", the root is meant; the same goes for any absolute directory.
    EXPECT_EQ(Errors(dir.Path() + "\\f.txt", "x", dir.Path(), true), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes(dir / "f.txt"), "x");
}

TEST(DiskTarget, PathsAndNamesOfEveryLegalLengthAreUsedWhole) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    std::string deep;
    for (int level = 0; level < 20; ++level) {
        deep += (level ? "\\" : "") + std::string(200, static_cast<char>('a' + level));
        platform::FileSystem& files = platform::HostFileSystem();
        ASSERT_FALSE(files.MakeDirectory(platform::HostPath(files, deep)).Failed());
    }
    ASSERT_GT(deep.size(), 4000u);
    EXPECT_EQ(Errors(deep + "\\f.txt", "x"), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes(platform::HostPath(platform::HostFileSystem(), deep + "\\f.txt")), "x");

    // The temporary's name is short whatever the target's: every name the
    // directory takes can be written.
    for (std::size_t length : {239u, 250u, 255u}) {
        const std::string name(length, 'n');
        EXPECT_EQ(Errors(name, "x"), std::vector<std::string>{}) << length;
        EXPECT_EQ(ReadBytes(name), "x");
    }
    EXPECT_EQ(Errors(std::string(256, 'n'), "x"),
              Error(std::string(256, 'n'), "File name too long"));
}

TEST(DiskTarget, WriteChangedLeavesEqualFilesAloneAndCheckNamesTheOthers) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    DiskOptions changed;
    changed.mode = DiskOptions::Mode::WriteChanged;
    DiskOptions check;
    check.mode = DiskOptions::Mode::Check;

    WriteBytes("same.txt", "a\r\nb");
    struct stat before {};
    ::stat("same.txt", &before);
    EXPECT_EQ(Write("same.txt", "a\nb", ".", false, changed).errors, std::vector<std::string>{});
    struct stat after {};
    ::stat("same.txt", &after);
    EXPECT_EQ(before.st_ino, after.st_ino);  // not replaced

    EXPECT_EQ(Write("same.txt", "a\nbc", ".", false, changed).errors, std::vector<std::string>{});
    EXPECT_EQ(ReadBytes("same.txt"), "a\r\nbc");

    struct Case {
        const char* name;
        std::string onDisk;  // "-": no file
        std::string bytes;
        bool upToDate;
    } cases[] = {
        {"equal", "a\r\nb", "a\nb", true},       {"longer on disk", "a\r\nbc", "a\nb", false},
        {"shorter on disk", "a", "a\nb", false}, {"missing", "-", "a", false},
        {"different", "x\r\nb", "a\nb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink("c.txt");
        if (c.onDisk != "-")
            WriteBytes("c.txt", c.onDisk);
        Written written = Write("c.txt", c.bytes, ".", false, check);
        EXPECT_EQ(written.outOfDate,
                  c.upToDate ? std::vector<std::string>{} : std::vector<std::string>{"c.txt"});
        EXPECT_EQ(PathExists("c.txt"), c.onDisk != "-");
    }
}

TEST(DiskTarget, ClockBytesCountOnlyWhenAskedTo) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    auto write = [](const char* clock, bool clockBytesCount) {
        DiskOptions options;
        options.mode = DiskOptions::Mode::Check;
        options.clockBytesCount = clockBytesCount;
        platform::CDiskTarget disk(options);
        const platform::CRunContext context(disk);
        std::unique_ptr<platform::COutputRun> run = disk.BeginRun(context, {});
        platform::CGeneratedFile out(*run, {"f.txt", ".", false});
        out.Write("head\n");
        out.WriteClockText(clock);
        out.Write("tail\n");
        out.Close();
        return disk.OutOfDate().empty();
    };
    WriteBytes("f.txt", "head\r\n12:00\r\ntail\r\n");
    EXPECT_TRUE(write("12:00\n", true));
    EXPECT_FALSE(write("12:01\n", true));
    EXPECT_TRUE(write("12:01\n", false));
    WriteBytes("f.txt", "head\r\n12:00\r\ntaiL\r\n");
    EXPECT_FALSE(write("12:01\n", false));
}

TEST(DiskTarget, ADroppedFileLeavesThePreviousOneAndNoTemporary) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    WriteBytes("f.txt", "previous");
    {
        platform::CDiskTarget disk;
        const platform::CRunContext context(disk);
        std::unique_ptr<platform::COutputRun> run = disk.BeginRun(context, {});
        platform::CGeneratedFile out(*run, {"f.txt", ".", false});
        out.Write(std::string(3 * platform::CGeneratedFile::kPieceSize, 'x'));
    }
    EXPECT_EQ(ReadBytes("f.txt"), "previous");
    EXPECT_EQ(ListDirectory("."), std::vector<std::string>{"f.txt"});
}

TEST(DiskTarget, ARunRemovesTheTemporariesOfDeadRunsOnly) {
    TempDir dir;
    // A run that has ended: a child process that has exited.
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    char dead[64];
    std::snprintf(dead, sizeof dead, ".morvalen-%08x-%016x-abcdef", static_cast<unsigned>(child),
                  12345u);
    // This process, alive, with its real start time; and one whose id was reused.
    std::string live = platform::TemporaryNamePattern();
    live.replace(live.size() - 6, 6, "ghijkl");
    std::string reused = live;
    reused.replace(19, 16, "0000000000000001");
    for (const std::string& name : {std::string(dead), live, reused, std::string(".morvalen-x")})
        WriteBytes(dir / name, "partial");

    // Without the directory's lock nothing is removed: the owner of a name may
    // be alive where its process id means something else.
    {
        class CNoLocks : public testing_support::ForwardingFileSystem {
            platform::Result LockDirectory(const std::string&, platform::FileHandle&) override {
                return platform::Result(platform::FileError::Other, EACCES);
            }
        } noLocks;
        platform::CDiskTarget disk;
        const platform::CRunContext context(disk, noLocks);
        auto run = disk.BeginRun(context, {dir.Path()});
    }
    EXPECT_EQ(ListDirectory(dir.Path()).size(), 4u);

    platform::CDiskTarget disk;
    {
        const platform::CRunContext context(disk);
        auto run = disk.BeginRun(context, {dir.Path()});
    }
    EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{live, ".morvalen-x"}));
}

namespace {

// Writes stdafx.h as the generator does: listed, and included, as "StdAfx.h".
Written WriteHeader(const std::string& bytes, DiskOptions options = {},
                    platform::FileSystem& files = platform::HostFileSystem()) {
    platform::CDiskTarget disk(options);
    platform::ErrorCollector errors;
    const platform::CRunContext context(disk, files);
    std::unique_ptr<platform::COutputRun> run = disk.BeginRun(context, {});
    platform::CGeneratedFile out(*run, {"src\\stdafx.h", "src", true, "StdAfx.h"});
    out.Write(bytes);
    out.Close();
    return {errors.Messages(), disk.OutOfDate()};
}

std::string LinkTarget(const std::string& path) {
    char buffer[256];
    ssize_t size = ::readlink(path.c_str(), buffer, sizeof buffer);
    return size < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(size));
}

}  // namespace

TEST(DiskTarget, TheListedSpellingNamesTheFileWhereCaseCounts) {
    const std::vector<std::string> both = {"StdAfx.h", "stdafx.h"};
    struct Case {
        const char* name;
        void (*before)();  // in the directory, before the run
        DiskOptions::Mode mode;
        std::string link;                // what the link StdAfx.h holds; "" for no link
        std::string stdAfxBytes;         // what reading StdAfx.h gives
        std::vector<std::string> names;  // in src afterwards
    } cases[] = {
        {"a new directory", [] {}, DiskOptions::Mode::Write, "stdafx.h", "h\r\n", both},
        {"an unchanged file whose link was removed",
         [] {
             ::mkdir("src", 0777);
             WriteBytes("src/stdafx.h", "h\r\n");
         },
         DiskOptions::Mode::WriteChanged, "stdafx.h", "h\r\n", both},
        {"a link left dangling",
         [] {
             ::mkdir("src", 0777);
             ::symlink("stdafx.h", "src/StdAfx.h");
         },
         DiskOptions::Mode::Write, "stdafx.h", "h\r\n", both},
        // The lookup that ignores case takes it for the file, as Windows would.
        {"the other spelling as a file of its own",
         [] {
             ::mkdir("src", 0777);
             WriteBytes("src/StdAfx.h", "old\n");
         },
         DiskOptions::Mode::Write,
         "",
         "h\r\n",
         {"StdAfx.h"}},
        {"the other spelling as a link elsewhere",
         [] {
             WriteBytes("elsewhere.h", "else\n");
             ::mkdir("src", 0777);
             ::symlink("../elsewhere.h", "src/StdAfx.h");
         },
         DiskOptions::Mode::Write, "../elsewhere.h", "else\n", both},
        {"a check, which writes nothing", [] {}, DiskOptions::Mode::Check, "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ScopedCurrentDirectory cwd(dir.Path());
        c.before();
        DiskOptions options;
        options.mode = c.mode;
        EXPECT_EQ(WriteHeader("h\n", options).errors, std::vector<std::string>{});
        EXPECT_EQ(LinkTarget("src/StdAfx.h"), c.link);
        EXPECT_EQ(PathExists("src/StdAfx.h") ? ReadBytes("src/StdAfx.h") : "", c.stdAfxBytes);
        EXPECT_EQ(PathExists("src") ? ListDirectory("src") : std::vector<std::string>{}, c.names);
        if (c.names == both) {
            EXPECT_EQ(ReadBytes("src/stdafx.h"), "h\r\n");
        }
    }
}

// The link is made through the file-system door: where case is ignored the
// other spelling is found and nothing is made; a refusal is reported.
TEST(DiskTarget, TheSecondNameGoesThroughTheFileSystemDoor) {
    class Door : public testing_support::ForwardingFileSystem {
      public:
        using ForwardingFileSystem::Status;
        platform::Result Status(const std::string& path, platform::LinkStatus& status) override {
            if (ignoresCase && path.ends_with("StdAfx.h"))
                return ForwardingFileSystem::Status(path.substr(0, path.size() - 8) + "stdafx.h",
                                                    status);
            return ForwardingFileSystem::Status(path, status);
        }
        platform::Result MakeSymbolicLink(const std::string& target,
                                          const std::string& linkPath) override {
            links.push_back(linkPath + " -> " + target);
            return refusal != 0 ? platform::Result(platform::FileError::Other, refusal)
                                : ForwardingFileSystem::MakeSymbolicLink(target, linkPath);
        }
        bool ignoresCase = false;
        int refusal = 0;
        std::vector<std::string> links;
    };
    {
        TempDir dir;
        ScopedCurrentDirectory cwd(dir.Path());
        Door door;
        door.ignoresCase = true;
        EXPECT_EQ(WriteHeader("h\n", {}, door).errors, std::vector<std::string>{});
        EXPECT_EQ(door.links, std::vector<std::string>{});
    }
    {
        TempDir dir;
        ScopedCurrentDirectory cwd(dir.Path());
        Door door;
        door.refusal = EPERM;
        EXPECT_EQ(WriteHeader("h\n", {}, door).errors,
                  Error("src\\StdAfx.h", "Operation not permitted"));
        EXPECT_EQ(door.links, std::vector<std::string>{"src/StdAfx.h -> stdafx.h"});
        EXPECT_EQ(ReadBytes("src/stdafx.h"), "h\r\n");
    }
}

TEST(DiskTarget, ARunInThisProcessHoldsOffARunOfTheCommandLineGenerator) {
    TempDir dir;
    ::mkdir((dir / "out").c_str(), 0777);
    WriteBytes(dir / "p.pid",
               "[General]\nServer=Held\nFullPathInclude=out\nFullPathSource=out\n"
               "FullPathInterface=out\n");
    platform::CDiskTarget disk;
    const platform::CRunContext context(disk);
    auto scope = disk.BeginRun(context, {dir / "out"});

    testing_support::Child other({MORVALEN_GEN, "-q", "p.pid"}, {}, dir.Path());
    // Waiting for the lock, it writes nothing.
    ::usleep(300000);
    EXPECT_FALSE(PathExists(dir / "out/Held.pid"));
    scope.reset();
    testing_support::ChildResult result = other.Wait(std::chrono::seconds(20));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(PathExists(dir / "out/Held.pid"));
}

TEST(DiskTarget, ALargeFileIsWrittenInPiecesAndReplacesALargePreviousOne) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    // Large enough for the pieces to go out on their own thread, and for the
    // previous file to be let go in the background.
    const std::size_t size = 9 * (std::size_t{1} << 20) + 7;
    for (char fill : {'a', 'b'}) {
        SCOPED_TRACE(fill);
        std::string text(size, fill);
        text[size / 2] = '\n';
        EXPECT_EQ(Errors("big.txt", text), std::vector<std::string>{});
        text.replace(size / 2, 1, "\r\n");
        EXPECT_EQ(ReadBytes("big.txt"), text);
        EXPECT_EQ(ListDirectory("."), std::vector<std::string>{"big.txt"});
    }
}

// Whatever a run starts ends with it: the file system it was handed may go as
// soon as the run is over, even while a large replaced file is being let go.
TEST(DiskTarget, NothingARunStartsOutlivesIt) {
    class SlowToLetGo : public testing_support::ForwardingFileSystem {
      public:
        platform::Result OpenForReading(const std::string& path,
                                        platform::FileHandle& file) override {
            platform::Result opened = ForwardingFileSystem::OpenForReading(path, file);
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!opened.Failed())
                m_reading.insert(file.Value());
            return opened;
        }
        platform::Result Close(platform::FileHandle file) override {
            bool reading = false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                reading = m_reading.count(file.Value()) != 0;
            }
            if (reading)
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            platform::Result closed = ForwardingFileSystem::Close(file);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_reading.erase(file.Value());
            return closed;
        }
        std::size_t OpenForReadingNow() {
            std::lock_guard<std::mutex> lock(m_mutex);
            return m_reading.size();
        }

      private:
        std::mutex m_mutex;
        std::set<std::intptr_t> m_reading;
    };
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    const std::string text(9 * (std::size_t{1} << 20), 'x');
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto files = std::make_unique<SlowToLetGo>();
        {
            platform::CDiskTarget disk;
            const platform::CRunContext context(disk, *files);
            std::unique_ptr<platform::COutputRun> run = disk.BeginRun(context, {"."});
            platform::CGeneratedFile out(*run, {"big.txt", ".", false});
            out.Write(text);
            EXPECT_TRUE(out.Close());
        }
        EXPECT_EQ(files->OpenForReadingNow(), 0u) << "the run ended before its file was let go";
        files.reset();
    }
    EXPECT_EQ(ReadBytes("big.txt"), text);
}
