// The disk as output target, as on any host: replacing whole, directories,
// check mode, dropped and large files, and the lock that keeps two runs apart.
#include "platform/output/DiskTarget.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/FileSystem.h"
#include "platform/host/Paths.h"
#include "platform/output/GeneratedFile.h"
#include "platform/output/RunContext.h"
#include "tests/support/DiskWrites.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

using platform::DiskOptions;
using testing_support::Error;
using testing_support::Errors;
using testing_support::InMode;
using testing_support::ListDirectory;
using testing_support::PathExists;
using testing_support::ReadBytes;
using testing_support::ScopedCurrentDirectory;
using testing_support::TempDir;
using testing_support::Write;
using testing_support::WriteBytes;
using testing_support::Written;

namespace {

platform::FileIdentity IdentityOf(const std::string& path) {
    platform::FileStatus status;
    EXPECT_FALSE(platform::HostFileSystem().Status(path, status).Failed()) << path;
    return status.identity;
}

// Writes f.txt as "head", a clock text and tail in one run; the files a check
// found not up to date.
std::vector<std::string> WriteWithClock(const DiskOptions& options, const char* clock,
                                        const std::string& tail) {
    platform::CDiskTarget disk(options);
    const platform::CRunContext context(disk);
    std::unique_ptr<platform::COutputRun> run = disk.BeginRun(context, {});
    platform::CGeneratedFile out(*run, {"f.txt", ".", false});
    out.Write("head\n");
    out.WriteClockText(clock);
    out.Write(tail);
    out.Close();
    std::vector<std::string> failed;
    run->Commit(failed);
    return disk.OutOfDate();
}

}  // namespace

TEST(DiskTarget, ReplacesWholeAndAWriteProtectedFileIsAnErrorOfItsOwn) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());

    EXPECT_EQ(Errors("new.txt", "one"), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes("new.txt"), "one");
    EXPECT_EQ(Errors("new.txt", "two\n"), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes("new.txt"), "two\r\n");

    // Write-protected, as a checked-in file under some version control: its
    // own error, and the run goes on with the next file.
    testing_support::WriteProtect("new.txt");
    Written written = testing_support::WriteInOneRun({"new.txt", "next.txt"}, "three");
    EXPECT_EQ(written.errors, Error("new.txt", "file is write-protected"));
    EXPECT_EQ(written.failures, 1);
    EXPECT_EQ(ReadBytes("new.txt"), "two\r\n");
    EXPECT_EQ(ReadBytes("next.txt"), "three");
    // A check, which writes nothing, only names it.
    EXPECT_EQ(Write("new.txt", "three", ".", false, InMode(DiskOptions::Mode::Check)).outOfDate,
              std::vector<std::string>{"new.txt"});
    testing_support::WriteProtect("new.txt", false);

    const std::string withNul("new.txt\0.bak", 12);
    EXPECT_EQ(Errors(withNul, "x"), Error(withNul, "the path holds a NUL byte"));
    EXPECT_EQ(ReadBytes("new.txt"), "two\r\n");

    std::filesystem::create_directory("adir");
    EXPECT_EQ(Errors("adir", "x"), Error("adir", "Is a directory"));
    EXPECT_EQ(ListDirectory("."), (std::vector<std::string>{"adir", "new.txt", "next.txt"}));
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
    EXPECT_FALSE(PathExists(platform::HostPath(platform::HostFileSystem(), "\\Emp.pid")));
    // Given as "\", the root is meant; the same goes for any absolute directory.
    EXPECT_EQ(Errors(dir.Path() + "\\f.txt", "x", dir.Path(), true), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes(dir / "f.txt"), "x");
}

TEST(DiskTarget, WriteChangedLeavesEqualFilesAloneAndCheckNamesTheOthers) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    const DiskOptions changed = InMode(DiskOptions::Mode::WriteChanged);
    const DiskOptions check = InMode(DiskOptions::Mode::Check);

    WriteBytes("same.txt", "a\r\nb");
    const platform::FileIdentity before = IdentityOf("same.txt");
    EXPECT_EQ(Write("same.txt", "a\nb", ".", false, changed).errors, std::vector<std::string>{});
    EXPECT_EQ(IdentityOf("same.txt"), before);  // not replaced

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

TEST(DiskTarget, ClockBytesCountOnlyWhenAskedTo) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    auto write = [](const char* clock, bool clockBytesCount) {
        DiskOptions options = InMode(DiskOptions::Mode::Check);
        options.clockBytesCount = clockBytesCount;
        return WriteWithClock(options, clock, "tail\n").empty();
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

// Whether its directory was there when the first run began or that run made
// it, a second run into it waits for the first; one that gives up makes
// nothing, not even a directory of its own that is missing.
TEST(DiskTarget, ARunHoldsOffTheNextOneAlsoInADirectoryItMade) {
    for (bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "there before" : "made by the first run");
        TempDir dir;
        if (existed)
            std::filesystem::create_directory(dir / "sub");
        platform::CDiskTarget first;
        const platform::CRunContext firstContext(first);
        std::unique_ptr<platform::COutputRun> run = first.BeginRun(firstContext, {dir / "sub"});
        platform::CGeneratedFile out(*run, {dir / "sub/f.txt", dir / "sub", true});
        out.Write("first");
        ASSERT_TRUE(out.Close());

        DiskOptions impatient;
        impatient.lockWait = std::chrono::milliseconds(0);
        platform::CDiskTarget second(impatient);
        std::vector<std::string> errors;
        const platform::CRunContext secondContext(
            second, platform::HostFileSystem(), [] { return std::int64_t{0}; },
            [&errors](const std::string& error) { errors.push_back(error); });
        second.BeginRun(secondContext, {dir / "sub", dir / "other"});
        EXPECT_TRUE(second.GaveUpWaiting());
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_FALSE(PathExists(dir / "other"));

        std::vector<std::string> failed;
        run->Commit(failed);
        EXPECT_EQ(ReadBytes(dir / "sub/f.txt"), "first");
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

    // One that will not wait gives up at once, says why and writes nothing.
    for (const char* wait : {"--wait=0", "--wait=1"}) {
        testing_support::ProgramResult impatient =
            testing_support::RunProgram({MORVALEN_GEN, wait, "p.pid"}, {}, dir.Path());
        EXPECT_EQ(impatient.exitCode, 2) << wait;
        EXPECT_NE(impatient.err.find(" is held by another process; gave up waiting for it after " +
                                     std::string(wait).substr(7) + " s\n"),
                  std::string::npos)
            << impatient.err;
        EXPECT_EQ(impatient.out, "");
        EXPECT_FALSE(PathExists(dir / "out/Held.pid"));
    }

    std::future<testing_support::ProgramResult> other = std::async(std::launch::async, [&dir] {
        return testing_support::RunProgram({MORVALEN_GEN, "p.pid"}, {}, dir.Path());
    });
    // Waiting for the lock, it writes nothing. Generous: a program may take a
    // while to start under an emulator, and the wait is told after a second.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    EXPECT_FALSE(PathExists(dir / "out/Held.pid"));
    scope.reset();
    testing_support::ProgramResult result = other.get();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(PathExists(dir / "out/Held.pid"));
    // A wait of seconds is told once, not stalled through in silence.
    const std::string told = ", which another process holds\n";
    EXPECT_NE(result.err.find("Waiting for "), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find(told), result.err.rfind(told)) << result.err;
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
            std::vector<std::string> failed;
            run->Commit(failed);
        }
        EXPECT_EQ(files->OpenForReadingNow(), 0u) << "the run ended before its file was let go";
        files.reset();
    }
    EXPECT_EQ(ReadBytes("big.txt"), text);
}

// A check tells whether a run would change a file; one it cannot read, it
// cannot tell about: that is an error with its reason, not "not up to date".
TEST(DiskTarget, ACheckThatCannotReadAFileSaysWhy) {
    class CUnreadable : public testing_support::ForwardingFileSystem {
      public:
        platform::Result OpenForReading(const std::string& path,
                                        platform::FileHandle& file) override {
            if (path.ends_with("locked.txt"))
                return platform::Result(platform::FileError::Other, EACCES);
            return ForwardingFileSystem::OpenForReading(path, file);
        }
    } unreadable;
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    testing_support::WriteBytes("locked.txt", "same\r\n");
    testing_support::WriteBytes("open.txt", "same\r\n");
    platform::CDiskTarget disk(InMode(DiskOptions::Mode::Check));
    platform::ErrorCollector errors;
    {
        const platform::CRunContext context(disk, unreadable);
        std::unique_ptr<platform::COutputRun> run = disk.BeginRun(context, {"."});
        for (const char* name : {"locked.txt", "open.txt"}) {
            platform::CGeneratedFile out(*run, {name, ".", false});
            out.Write("same\n");
            out.Close();
        }
        std::vector<std::string> failed;
        run->Commit(failed);
    }
    EXPECT_EQ(
        errors.Messages(),
        std::vector<std::string>{"Error: file locked.txt cannot be read to check it: " +
                                 platform::Result(platform::FileError::Other, EACCES).Reason()});
    EXPECT_EQ(disk.OutOfDate(), std::vector<std::string>{});
    EXPECT_EQ(disk.Failures(), 1);
}

namespace {

// Writes each name with its bytes in one run; the run is put in place only
// when commit is true.
Written WriteSet(const std::vector<std::pair<std::string, std::string>>& files, bool commit,
                 platform::FileSystem& fileSystem = platform::HostFileSystem(),
                 DiskOptions options = InMode(DiskOptions::Mode::WriteChanged)) {
    platform::CDiskTarget disk(options);
    platform::ErrorCollector errors;
    std::vector<std::string> failed;
    {
        const platform::CRunContext context(disk, fileSystem);
        std::unique_ptr<platform::COutputRun> run = disk.BeginRun(context, {"."});
        for (const auto& [name, bytes] : files) {
            platform::CGeneratedFile out(*run, {name, ".", false});
            out.Write(bytes);
            out.Close();
        }
        if (commit)
            run->Commit(failed);
    }
    return {errors.Messages(), disk.OutOfDate(), disk.Failures()};
}

}  // namespace

// A run that ends before its end (out of memory, an exception) leaves the
// previous set, even the files it had finished; at its end every file is
// replaced, and nothing is written between the first replace and the last.
TEST(DiskTarget, ARunIsPutInPlaceWholeAtItsEndOrNotAtAll) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    const std::string large(3 * platform::CGeneratedFile::kPieceSize + 5, 'n');
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        WriteBytes(name, std::string("old ") + name);

    EXPECT_EQ(WriteSet({{"a.txt", "new a"}, {"b.txt", large}, {"c.txt", "new c"}}, false).errors,
              std::vector<std::string>{});
    EXPECT_EQ(ReadBytes("a.txt"), "old a.txt");
    EXPECT_EQ(ReadBytes("b.txt"), "old b.txt");
    EXPECT_EQ(ListDirectory("."), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));

    // At the first replace, every other file is complete in its temporary.
    class CAtTheFirstReplace : public testing_support::ForwardingFileSystem {
      public:
        platform::Result CreateTemporary(const std::string& directory, const std::string& pattern,
                                         const platform::Permissions* kept,
                                         platform::FileHandle& file,
                                         std::string& temporaryPath) override {
            if (replaces > 0)
                ++writtenAfterAReplace;
            return ForwardingFileSystem::CreateTemporary(directory, pattern, kept, file,
                                                         temporaryPath);
        }
        platform::Result Write(platform::FileHandle file, const char* data,
                               std::size_t size) override {
            if (replaces > 0)
                ++writtenAfterAReplace;
            return ForwardingFileSystem::Write(file, data, size);
        }
        platform::Result Replace(const std::string& from, const std::string& to) override {
            if (replaces++ == 0) {
                for (const std::string& name : testing_support::ListDirectory(".")) {
                    if (name != ".morvalen-lock")  // the run's lock, on a POSIX host
                        sizesAtFirstReplace.insert(std::filesystem::file_size(name));
                }
            }
            return ForwardingFileSystem::Replace(from, to);
        }
        int replaces = 0;
        int writtenAfterAReplace = 0;
        std::multiset<std::uintmax_t> sizesAtFirstReplace;
    } hook;
    EXPECT_EQ(
        WriteSet({{"a.txt", "new a"}, {"b.txt", large}, {"c.txt", "new c"}}, true, hook).errors,
        std::vector<std::string>{});
    EXPECT_EQ(hook.replaces, 3);
    EXPECT_EQ(hook.writtenAfterAReplace, 0);
    // The three old files and the three complete temporaries.
    EXPECT_EQ(hook.sizesAtFirstReplace,
              (std::multiset<std::uintmax_t>{9, 9, 9, 5, 5, large.size()}));
    EXPECT_EQ(ReadBytes("a.txt"), "new a");
    EXPECT_EQ(ReadBytes("b.txt"), large);
    EXPECT_EQ(ListDirectory("."), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
}

// A file that cannot be put in place is reported; the others still are.
TEST(DiskTarget, AFailedReplaceAtTheRunsEndIsAnErrorOfThatFileOnly) {
    class CNoReplaceOfB : public testing_support::ForwardingFileSystem {
        platform::Result Replace(const std::string& from, const std::string& to) override {
            if (to.ends_with("b.txt"))
                return platform::Result(platform::FileError::Other, EACCES);
            return ForwardingFileSystem::Replace(from, to);
        }
    } noReplace;
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    EXPECT_EQ(WriteSet({{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}}, true, noReplace).errors,
              Error("b.txt", platform::Result(platform::FileError::Other, EACCES).Reason()));
    EXPECT_EQ(ListDirectory("."), (std::vector<std::string>{"a.txt", "c.txt"}));
}

// Compared while it is generated, a file that is up to date needs neither
// room nor write permission; one that differs is written whole, its equal
// start copied from the file on disk.
TEST(DiskTarget, AnUpToDateFileNeedsNoWriteAndAChangedOneIsWrittenWhole) {
    class CFullAndReadOnly : public testing_support::ForwardingFileSystem {
      public:
        platform::Result CreateTemporary(const std::string&, const std::string&,
                                         const platform::Permissions*, platform::FileHandle&,
                                         std::string&) override {
            ++created;
            return platform::Result(platform::FileError::Other, ENOSPC);
        }
        platform::Result Status(const std::string& path, platform::FileStatus& status) override {
            platform::Result result = ForwardingFileSystem::Status(path, status);
            if (readOnly && status.exists) {
                status.writable = false;
                status.readOnlyVolume = true;
            }
            return result;
        }
        int created = 0;
        bool readOnly = false;
    } full;
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    const std::size_t piece = platform::CGeneratedFile::kPieceSize;
    const std::string same(2 * piece + 7, 's');
    WriteBytes("same.txt", same);
    WriteBytes("protected.txt", "same");
    testing_support::WriteProtect("protected.txt");
    EXPECT_EQ(WriteSet({{"same.txt", same}, {"protected.txt", "same"}}, true, full).errors,
              std::vector<std::string>{});
    EXPECT_EQ(full.created, 0);
    full.readOnly = true;
    EXPECT_EQ(WriteSet({{"same.txt", same}, {"protected.txt", "other"}}, true, full).errors,
              Error("protected.txt", "Read-only file system"));
    EXPECT_EQ(full.created, 0);
    EXPECT_EQ(WriteSet({{"protected.txt", "other"}}, true).errors,
              Error("protected.txt", "file is write-protected"));

    struct Case {
        const char* what;
        std::string old;
        std::string now;
    };
    std::string inSecondPiece = same;
    inSecondPiece[piece + 3] = 'd';
    const std::vector<Case> cases = {
        {"at the first byte", same, "d" + same.substr(1)},
        {"in the second piece", same, inSecondPiece},
        {"longer now", same, same + "more"},
        {"shorter now", same, same.substr(0, piece + 1)},
        {"empty now", same, ""},
        {"was empty", "", same},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes("f.txt", c.old);
        EXPECT_EQ(WriteSet({{"f.txt", c.now}}, true).errors, std::vector<std::string>{});
        EXPECT_EQ(ReadBytes("f.txt"), c.now);
    }
}

// Where only the clock's bytes differ the file is left as it is; where more
// differs after them, the new file has this run's clock bytes.
TEST(DiskTarget, ACopiedStartCarriesThisRunsClockBytes) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    auto write = [](const char* clock, const std::string& tail) {
        DiskOptions options = InMode(DiskOptions::Mode::WriteChanged);
        options.clockBytesCount = false;
        WriteWithClock(options, clock, tail);
    };
    const std::string tail(2 * platform::CGeneratedFile::kPieceSize, 't');
    WriteBytes("f.txt", "head\r\n12:00\r\n" + tail);
    write("12:01\n", tail);
    EXPECT_EQ(ReadBytes("f.txt"), "head\r\n12:00\r\n" + tail);
    write("12:02\n", tail + "x");
    EXPECT_EQ(ReadBytes("f.txt"), "head\r\n12:02\r\n" + tail + "x");
}
