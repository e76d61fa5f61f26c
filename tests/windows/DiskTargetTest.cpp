// The disk as output target on a Windows host: attributes, times, files
// other programs hold, drives and long paths, the case-blind file system, and
// processes.
#include "platform/output/DiskTarget.h"

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/FileSystem.h"
#include "platform/host/Paths.h"
#include "platform/host/Process.h"
#include "tests/support/DiskWrites.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/TempDir.h"
#include "tests/support/windows/ChildProcess.h"
#include "tests/support/windows/Files.h"

using platform::DiskOptions;
using testing_support::Errors;
using testing_support::ReadBytes;
using testing_support::ScopedCurrentDirectory;
using testing_support::TempDir;
using testing_support::Write;
using testing_support::WriteBytes;

namespace {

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

// Another program may hold the previous file open without letting anyone
// replace it (an editor, a compiler, a virus scanner).
TEST(DiskTarget, AFileHeldOpenByAnotherProgramIsAnErrorOfItsOwnAndLeavesNoTemporary) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    WriteBytes("held.txt", "previous");
    testing_support::Written written;
    {
        testing_support::ExclusivelyOpen held("held.txt");
        written = testing_support::WriteInOneRun({"held.txt", "next.txt"}, "new");
    }
    ASSERT_EQ(written.errors.size(), 1u) << testing::PrintToString(written.errors);
    EXPECT_TRUE(written.errors[0].starts_with("Error: file held.txt cannot be written: "))
        << written.errors[0];
    EXPECT_EQ(written.failures, 1);
    EXPECT_EQ(ReadBytes("held.txt"), "previous");
    EXPECT_EQ(ReadBytes("next.txt"), "new");
    EXPECT_FALSE(HoldsTemporaries(dir.Path()));
}

// A directory from the root of the current drive, and one in the long-path
// form: each is meant as written.
TEST(DiskTarget, TheOtherFormsOfAnAbsoluteDirectoryAreMeantAsWritten) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    const std::string fromDriveRoot = dir.Path().substr(2);
    struct Case {
        std::string directory;
        const char* name;
    } cases[] = {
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
        EXPECT_EQ(testing_support::PathExists(c.lands) ? ReadBytes(c.lands) : "missing", "x");
    }
    EXPECT_EQ(testing_support::ListDirectory("root"), std::vector<std::string>{"rel"});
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

// An equal file is not even touched: a build tool sees nothing to do.
TEST(DiskTarget, WriteChangedLeavesTheTimeOfAnEqualFileAlone) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    const DiskOptions changed = testing_support::InMode(DiskOptions::Mode::WriteChanged);

    WriteBytes("same.txt", "a\r\nb");
    testing_support::SetLastWriteTime("same.txt", testing_support::kLongAgo);
    const testing_support::FileStamp before = testing_support::StampOf("same.txt");
    EXPECT_EQ(Write("same.txt", "a\nb", ".", false, changed).errors, std::vector<std::string>{});
    const testing_support::FileStamp after = testing_support::StampOf("same.txt");
    EXPECT_EQ(after.index, before.index);
    EXPECT_EQ(after.lastWrite, testing_support::kLongAgo);

    EXPECT_EQ(Write("same.txt", "a\nbc", ".", false, changed).errors, std::vector<std::string>{});
    EXPECT_NE(testing_support::StampOf("same.txt").lastWrite, testing_support::kLongAgo);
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
    testing_support::ExpectOnlyTheDeadRunsTemporaryRemoved(dir, dead);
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
        Door door;
        EXPECT_EQ(testing_support::WriteHeader("h\n", testing_support::InMode(c.mode), door).errors,
                  std::vector<std::string>{});
        EXPECT_EQ(door.links, std::vector<std::string>{});
        if (!c.written) {
            EXPECT_FALSE(testing_support::PathExists("src"));
            continue;
        }
        const std::vector<std::string> names = testing_support::ListDirectory("src");
        ASSERT_EQ(names.size(), 1u) << testing::PrintToString(names);
        EXPECT_TRUE(platform::SameIgnoringAsciiCase(names[0], "stdafx.h")) << names[0];
        EXPECT_EQ(ReadBytes("src\\StdAfx.h"), "h\r\n");
    }
}
