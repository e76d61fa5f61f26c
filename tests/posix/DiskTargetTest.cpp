// The disk as output target on a POSIX host: permission bits, paths past any
// fixed limit, processes, and the second name where case counts.
#include "platform/output/DiskTarget.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/FileSystem.h"
#include "platform/host/Paths.h"
#include "tests/support/DiskWrites.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/TempDir.h"

using platform::DiskOptions;
using testing_support::Error;
using testing_support::Errors;
using testing_support::ListDirectory;
using testing_support::PathExists;
using testing_support::ReadBytes;
using testing_support::ScopedCurrentDirectory;
using testing_support::TempDir;
using testing_support::WriteBytes;
using testing_support::WriteHeader;

namespace {

mode_t Permissions(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

std::string LinkTarget(const std::string& path) {
    char buffer[256];
    ssize_t size = ::readlink(path.c_str(), buffer, sizeof buffer);
    return size < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(size));
}

}  // namespace

TEST(DiskTarget, ReplacesWholeKeepingPermissionsWithoutSetIdBits) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    ::umask(022);

    EXPECT_EQ(Errors("new.txt", "one"), std::vector<std::string>{});
    EXPECT_EQ(Permissions("new.txt"), 0644u);

    ::chmod("new.txt", 0640);
    EXPECT_EQ(Errors("new.txt", "two\n"), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes("new.txt"), "two\r\n");
    EXPECT_EQ(Permissions("new.txt"), 0640u);

    // A generated file is never meant to run with another user's rights.
    ::chmod("new.txt", 04755 | 02000 | 01000);
    EXPECT_EQ(Errors("new.txt", "two"), std::vector<std::string>{});
    EXPECT_EQ(Permissions("new.txt"), 0755u);
}

// Root's run over another user's generated files leaves them that user's, so
// that the user's next run can still replace them.
TEST(DiskTarget, AReplacedFileKeepsItsOwnersWhereTheRunMayGiveThem) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    WriteBytes("theirs.txt", "old");
    ASSERT_EQ(::chown("theirs.txt", 12345, 23456), 0);
    EXPECT_EQ(Errors("theirs.txt", "new"), std::vector<std::string>{});
    struct stat st {};
    ASSERT_EQ(::stat("theirs.txt", &st), 0);
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 23456u);
    EXPECT_EQ(ReadBytes("theirs.txt"), "new");
    // A new file is the running user's, as any file they write.
    EXPECT_EQ(Errors("mine.txt", "x"), std::vector<std::string>{});
    ASSERT_EQ(::stat("mine.txt", &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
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
    testing_support::ExpectOnlyTheDeadRunsTemporaryRemoved(dir, dead);
}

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
        EXPECT_EQ(WriteHeader("h\n", testing_support::InMode(c.mode)).errors,
                  std::vector<std::string>{});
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

// A check sees what a run would do: a run makes a missing second name again,
// so the file is not up to date without it.
TEST(DiskTarget, ACheckCountsAMissingSecondName) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    const DiskOptions check = testing_support::InMode(DiskOptions::Mode::Check);
    ASSERT_EQ(testing_support::WriteHeader("h\n").errors, std::vector<std::string>{});
    EXPECT_EQ(testing_support::WriteHeader("h\n", check).outOfDate, std::vector<std::string>{});
    ASSERT_EQ(::unlink("src/StdAfx.h"), 0);
    EXPECT_EQ(testing_support::WriteHeader("h\n", check).outOfDate,
              std::vector<std::string>{"src\\stdafx.h"});
    EXPECT_EQ(ListDirectory("src"), std::vector<std::string>{"stdafx.h"});
    ASSERT_EQ(testing_support::WriteHeader("h\n").errors, std::vector<std::string>{});
    EXPECT_EQ(testing_support::WriteHeader("h\n", check).outOfDate, std::vector<std::string>{});
}
