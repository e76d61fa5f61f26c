// The disk as output target on a Windows host: attributes, file identities
// and times, long paths, the case-blind file system, processes, and the lock
// that keeps two runs apart.
#include "platform/output/DiskTarget.h"

#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "platform/host/FileSystem.h"
#include "platform/host/Paths.h"
#include "platform/host/Process.h"
#include "platform/output/GeneratedFile.h"
#include "platform/output/Messages.h"
#include "platform/output/RunContext.h"
#include "platform/output/TemporaryFiles.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/TempDir.h"
#include "tests/support/windows/ChildProcess.h"
#include "tests/support/windows/Files.h"

using platform::DiskOptions;
using testing_support::ListDirectory;
using testing_support::PathExists;
using testing_support::ReadBytes;
using testing_support::ScopedCurrentDirectory;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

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
                                bool createsDirectory = false, DiskOptions options = {}) {
    return Write(path, bytes, directoryField, createsDirectory, options).errors;
}

std::vector<std::string> Error(const std::string& path, const std::string& reason) {
    return {"Error: file " + path + " cannot be written: " + reason};
}

std::string Reason(platform::FileError failure) {
    return platform::Result(failure).Reason();
}

bool HoldsTemporaries(const std::string& directory) {
    for (const std::string& name : testing_support::NamesIn(directory)) {
        if (name.starts_with(".morvalen-"))
            return true;
    }
    return false;
}

// Removes, before the TempDir goes, what its own clean-up cannot reach:
// paths past MAX_PATH. The current directory itself stays until it is left.
class LongTreeRemoved {
  public:
    explicit LongTreeRemoved(std::string path) : m_path(std::move(path)) {}
    ~LongTreeRemoved() {
        for (const std::string& name : testing_support::NamesIn(m_path))
            testing_support::RemoveTree(m_path + "\\" + name);
    }

  private:
    std::string m_path;
};

}  // namespace

TEST(DiskTarget, ReplacesWholeAndAWriteProtectedFileIsAnErrorOfItsOwn) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());

    EXPECT_EQ(Errors("new.txt", "one"), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes("new.txt"), "one");
    EXPECT_EQ(Errors("new.txt", "two\n"), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes("new.txt"), "two\r\n");

    // Read-only, as a checked-in file under some version control: its own
    // error, and the run goes on with the next file.
    testing_support::SetReadOnly("new.txt");
    {
        platform::CDiskTarget disk;
        platform::ErrorCollector errors;
        const platform::CRunContext context(disk);
        std::unique_ptr<platform::COutputRun> run = disk.BeginRun(context, {"."});
        for (const char* name : {"new.txt", "next.txt"}) {
            platform::CGeneratedFile out(*run, {name, ".", false});
            out.Write("three");
            out.Close();
        }
        EXPECT_EQ(errors.Messages(), Error("new.txt", "file is write-protected"));
        EXPECT_EQ(disk.Failures(), 1);
    }
    EXPECT_EQ(ReadBytes("new.txt"), "two\r\n");
    EXPECT_EQ(ReadBytes("next.txt"), "three");
    // A check, which writes nothing, only names it.
    DiskOptions check;
    check.mode = DiskOptions::Mode::Check;
    EXPECT_EQ(Write("new.txt", "three", ".", false, check).outOfDate,
              std::vector<std::string>{"new.txt"});
    testing_support::SetReadOnly("new.txt", false);

    const std::string withNul("new.txt\0.bak", 12);
    EXPECT_EQ(Errors(withNul, "x"), Error(withNul, "the path holds a NUL byte"));
    EXPECT_EQ(ReadBytes("new.txt"), "two\r\n");

    std::filesystem::create_directory("adir");
    EXPECT_EQ(Errors("adir", "x"), Error("adir", Reason(platform::FileError::IsDirectory)));
    EXPECT_EQ(ListDirectory("."), (std::vector<std::string>{"adir", "new.txt", "next.txt"}));
}

// Another program may hold the previous file open without letting anyone
// replace it (an editor, a compiler, a virus scanner).
TEST(DiskTarget, AFileHeldOpenByAnotherProgramIsAnErrorOfItsOwnAndLeavesNoTemporary) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    WriteBytes("held.txt", "previous");
    platform::CDiskTarget disk;
    platform::ErrorCollector errors;
    {
        testing_support::ExclusivelyOpen held("held.txt");
        const platform::CRunContext context(disk);
        std::unique_ptr<platform::COutputRun> run = disk.BeginRun(context, {"."});
        for (const char* name : {"held.txt", "next.txt"}) {
            platform::CGeneratedFile out(*run, {name, ".", false});
            out.Write("new");
            out.Close();
        }
    }
    ASSERT_EQ(errors.Messages().size(), 1u) << testing::PrintToString(errors.Messages());
    EXPECT_TRUE(errors.Messages()[0].starts_with("Error: file held.txt cannot be written: "))
        << errors.Messages()[0];
    EXPECT_EQ(disk.Failures(), 1);
    EXPECT_EQ(ReadBytes("held.txt"), "previous");
    EXPECT_EQ(ReadBytes("next.txt"), "new");
    EXPECT_FALSE(HoldsTemporaries(dir.Path()));
}

TEST(DiskTarget, CreatesOneMissingDirectoryLevelOnly) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    EXPECT_EQ(Errors("out\\file.txt", "x", "out", true), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes("out\\file.txt"), "x");

    const std::string notFound = Reason(platform::FileError::NotFound);
    EXPECT_EQ(Errors("a\\b\\file.txt", "x", "a\\b", true), Error("a\\b\\file.txt", notFound));
    EXPECT_EQ(Errors("other\\file.txt", "x", "other", false), Error("other\\file.txt", notFound));
    EXPECT_EQ(ListDirectory("."), std::vector<std::string>{"out"});
}

TEST(DiskTarget, AnEmptyDirectoryFieldWritesNothingButAnExplicitRootIsTheUsersChoice) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    EXPECT_EQ(Errors("\\Emp.pid", "x", "", true),
              Error("\\Emp.pid", "the directory field is empty"));
    EXPECT_FALSE(PathExists("\\Emp.pid"));
    // A drive's absolute directory, one from the root of the current drive,
    // and one in the long-path form: each is meant as written.
    const std::string fromDriveRoot = dir.Path().substr(2);
    struct Case {
        std::string directory;
        const char* name;
    } cases[] = {
        {dir.Path(), "f.txt"},
        {fromDriveRoot, "g.txt"},
        {"\\\\?\\" + dir.Path(), "h.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory);
        EXPECT_EQ(Errors(c.directory + "\\" + c.name, "x", c.directory, true),
                  std::vector<std::string>{});
        EXPECT_EQ(ReadBytes(dir / c.name), "x");
    }
}

// --output-root: only what is relative is taken from the root; a drive, a
// root or a share anchors a path where it is.
TEST(DiskTarget, TheOutputRootTakesRelativeDirectoriesOnly) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    std::filesystem::create_directory("root");
    DiskOptions options;
    options.root = dir.Path() + "\\root";
    // "C:name" is relative to the current directory of drive C, which is dir.
    const std::string drive = dir.Path().substr(0, 2);
    struct Case {
        std::string directory;
        std::string file;
        std::string lands;  // where the file is then
    } cases[] = {
        {"rel", "rel\\a.txt", "root\\rel\\a.txt"},
        {dir.Path() + "\\abs", dir.Path() + "\\abs\\b.txt", "abs\\b.txt"},
        {dir.Path().substr(2) + "\\rooted", dir.Path().substr(2) + "\\rooted\\c.txt",
         "rooted\\c.txt"},
        {drive + "onDrive", drive + "onDrive\\d.txt", "onDrive\\d.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Errors(c.file, "x", c.directory, true, options), std::vector<std::string>{});
        EXPECT_EQ(PathExists(c.lands) ? ReadBytes(c.lands) : "missing", "x");
    }
    EXPECT_EQ(ListDirectory("root"), std::vector<std::string>{"rel"});
}

TEST(DiskTarget, PathsAndNamesOfEveryLegalLengthAreUsedWhole) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    LongTreeRemoved removed(dir.Path());

    // Whole paths on both sides of MAX_PATH (260 with its NUL) and of the 248
    // that CreateDirectory takes, up to the 299 the generators form; spelt
    // relative (short, but long once the current directory is put before
    // them) and absolute. The directory is made by the run itself.
    const std::string file = "\\f.txt";
    for (std::size_t length : {247u, 248u, 258u, 259u, 260u, 261u, 299u, 300u}) {
        for (bool absolute : {false, true}) {
            SCOPED_TRACE(testing::Message() << length << (absolute ? " absolute" : " relative"));
            const std::string prefix = absolute ? dir.Path() + "\\" : "";
            const std::size_t taken = dir.Path().size() + 1 + file.size();
            ASSERT_LT(taken, length);
            std::string directory = std::to_string(length) + (absolute ? "a" : "r");
            directory.append(length - taken - directory.size(), 'd');
            ASSERT_EQ((dir.Path() + "\\" + directory + file).size(), length);
            EXPECT_EQ(Errors(prefix + directory + file, "x", prefix + directory, true),
                      std::vector<std::string>{});
            EXPECT_EQ(testing_support::ReadLong(dir.Path() + "\\" + directory + file), "x");
        }
    }

    std::string deep;
    for (int level = 0; level < 12; ++level) {
        deep += (level ? "\\" : "") + std::string(200, static_cast<char>('a' + level));
        testing_support::MakeDirectoryLong(dir.Path() + "\\" + deep);
    }
    ASSERT_GT(deep.size(), 2000u);
    EXPECT_EQ(Errors(deep + "\\f.txt", "x"), std::vector<std::string>{});
    EXPECT_EQ(testing_support::ReadLong(dir.Path() + "\\" + deep + "\\f.txt"), "x");
    EXPECT_EQ(Errors(deep + "\\f.txt", "y\n"), std::vector<std::string>{});
    EXPECT_EQ(testing_support::ReadLong(dir.Path() + "\\" + deep + "\\f.txt"), "y\r\n");
    EXPECT_FALSE(HoldsTemporaries(dir.Path() + "\\" + deep));

    // The temporary's name is short whatever the target's: every name the
    // directory takes can be written; a longer one is that file's error.
    for (std::size_t length : {239u, 250u, 255u}) {
        const std::string name(length, 'n');
        EXPECT_EQ(Errors(name, "x"), std::vector<std::string>{}) << length;
        EXPECT_EQ(testing_support::ReadLong(dir.Path() + "\\" + name), "x");
    }
    const std::string tooLong(256, 'n');
    std::vector<std::string> refused = Errors(tooLong, "x");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_TRUE(refused[0].starts_with("Error: file " + tooLong + " cannot be written: "));
    EXPECT_FALSE(HoldsTemporaries(dir.Path()));
}

TEST(DiskTarget, WriteChangedLeavesEqualFilesAloneAndCheckNamesTheOthers) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    DiskOptions changed;
    changed.mode = DiskOptions::Mode::WriteChanged;
    DiskOptions check;
    check.mode = DiskOptions::Mode::Check;

    WriteBytes("same.txt", "a\r\nb");
    testing_support::SetLastWriteTime("same.txt", testing_support::kLongAgo);
    const testing_support::FileStamp before = testing_support::StampOf("same.txt");
    EXPECT_EQ(Write("same.txt", "a\nb", ".", false, changed).errors, std::vector<std::string>{});
    const testing_support::FileStamp after = testing_support::StampOf("same.txt");
    // Not replaced, not even touched: a build tool sees nothing to do.
    EXPECT_EQ(after.index, before.index);
    EXPECT_EQ(after.lastWrite, testing_support::kLongAgo);

    EXPECT_EQ(Write("same.txt", "a\nbc", ".", false, changed).errors, std::vector<std::string>{});
    EXPECT_EQ(ReadBytes("same.txt"), "a\r\nbc");
    EXPECT_NE(testing_support::StampOf("same.txt").lastWrite, testing_support::kLongAgo);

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
        std::error_code ignored;
        std::filesystem::remove("c.txt", ignored);
        if (c.onDisk != "-")
            WriteBytes("c.txt", c.onDisk);
        Written written = Write("c.txt", c.bytes, ".", false, check);
        EXPECT_EQ(written.outOfDate,
                  c.upToDate ? std::vector<std::string>{} : std::vector<std::string>{"c.txt"});
        EXPECT_EQ(PathExists("c.txt"), c.onDisk != "-");
    }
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
    // A process is known by its id and the time it was created.
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    ASSERT_TRUE(::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user));
    EXPECT_EQ(platform::ThisProcess().id, ::GetCurrentProcessId());
    EXPECT_EQ(platform::ThisProcess().started,
              (std::uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime);

    TempDir dir;
    // A run that has ended: a child process that has exited, and whose last
    // handle is closed.
    std::uint32_t deadId = 0;
    std::uint64_t deadCreated = 0;
    {
        testing_support::Child child({"cmd.exe", "/c", "exit", "0"}, {}, "");
        deadId = child.Id();
        deadCreated = child.Created();
        ASSERT_EQ(child.Wait(std::chrono::seconds(60)).exitCode, 0);
    }
    ASSERT_NE(deadId, 0u);
    char dead[64];
    std::snprintf(dead, sizeof dead, ".morvalen-%08x-%016llx-abcdef", static_cast<unsigned>(deadId),
                  static_cast<unsigned long long>(deadCreated));
    // This process, alive; and one whose id was given to this one since.
    std::string live = platform::TemporaryNamePattern();
    live.replace(live.size() - 6, 6, "ghijkl");
    std::string reused = live;
    reused.replace(19, 16, "0000000000000001");
    for (const std::string& name : {std::string(dead), live, reused, std::string(".morvalen-x")})
        WriteBytes(dir / name, "partial");

    // Without the directory's lock nothing is removed.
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

// stdafx.h is listed, and included, as "StdAfx.h": where case is ignored that
// is the file itself, so no second name is made for it, whatever was there.
TEST(DiskTarget, TheListedSpellingIsTheFileItselfWhereCaseIsIgnored) {
    class Door : public testing_support::ForwardingFileSystem {
      public:
        platform::Result MakeSymbolicLink(const std::string& target,
                                          const std::string& linkPath) override {
            links.push_back(linkPath + " -> " + target);
            return ForwardingFileSystem::MakeSymbolicLink(target, linkPath);
        }
        std::vector<std::string> links;
    };
    struct Case {
        const char* name;
        void (*before)();
        DiskOptions::Mode mode;
        bool written;
    } cases[] = {
        {"a new directory", [] {}, DiskOptions::Mode::Write, true},
        {"an unchanged file",
         [] {
             std::filesystem::create_directory("src");
             WriteBytes("src\\stdafx.h", "h\r\n");
         },
         DiskOptions::Mode::WriteChanged, true},
        {"the other spelling as the file",
         [] {
             std::filesystem::create_directory("src");
             WriteBytes("src\\StdAfx.h", "old\n");
         },
         DiskOptions::Mode::Write, true},
        {"a check, which writes nothing", [] {}, DiskOptions::Mode::Check, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ScopedCurrentDirectory cwd(dir.Path());
        c.before();
        DiskOptions options;
        options.mode = c.mode;
        platform::CDiskTarget disk(options);
        platform::ErrorCollector errors;
        Door door;
        {
            const platform::CRunContext context(disk, door);
            std::unique_ptr<platform::COutputRun> run = disk.BeginRun(context, {});
            platform::CGeneratedFile out(*run, {"src\\stdafx.h", "src", true, "StdAfx.h"});
            out.Write("h\n");
            out.Close();
        }
        EXPECT_EQ(errors.Messages(), std::vector<std::string>{});
        EXPECT_EQ(door.links, std::vector<std::string>{});
        if (!c.written) {
            EXPECT_FALSE(PathExists("src"));
            continue;
        }
        const std::vector<std::string> names = ListDirectory("src");
        ASSERT_EQ(names.size(), 1u) << testing::PrintToString(names);
        EXPECT_TRUE(platform::SameIgnoringAsciiCase(names[0], "stdafx.h")) << names[0];
        EXPECT_EQ(ReadBytes("src\\StdAfx.h"), "h\r\n");
    }
}

TEST(DiskTarget, ARunInThisProcessHoldsOffARunOfTheCommandLineGenerator) {
    TempDir dir;
    std::filesystem::create_directory(dir / "out");
    WriteBytes(dir / "p.pid",
               "[General]\nServer=Held\nFullPathInclude=out\nFullPathSource=out\n"
               "FullPathInterface=out\n");
    platform::CDiskTarget disk;
    const platform::CRunContext context(disk);
    auto scope = disk.BeginRun(context, {dir / "out"});

    testing_support::Child other({MORVALEN_GEN, "-q", "p.pid"}, {}, dir.Path());
    // Waiting for the lock, it writes nothing. Generous: a program may take a
    // while to start under an emulator.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_FALSE(PathExists(dir / "out/Held.pid"));
    scope.reset();
    testing_support::ChildResult result = other.Wait(std::chrono::seconds(60));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(PathExists(dir / "out/Held.pid"));
}

TEST(DiskTarget, ALargeFileIsWrittenInPiecesAndReplacesALargePreviousOne) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    // Large enough for the pieces to go out on their own thread, and for the
    // previous file to be let go in the background, which must not keep the
    // next run from replacing it.
    const std::size_t size = 9 * (std::size_t{1} << 20) + 7;
    for (char fill : {'a', 'b', 'c'}) {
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
