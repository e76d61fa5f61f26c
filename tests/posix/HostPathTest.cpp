// Paths and file types of a POSIX host.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/host/FileSystem.h"
#include "platform/host/Paths.h"
#include "platform/host/TextReader.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/TempDir.h"

using testing_support::ScopedCurrentDirectory;
using testing_support::TempDir;
using testing_support::WriteBytes;

// The only entry on disk is Src/stdafx.h, so a changed spelling in a result can only come from
// finding that directory or that file.
TEST(HostPath, BackslashesSeparateAndLetterCaseIsIgnoredWhenTheExactNameIsMissing) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    ::mkdir("Src", 0777);
    // The file is empty because only its name is looked at.
    WriteBytes("Src/stdafx.h", "");
    // Each part is looked up in turn. For "SRC\STDAFX.H" no exact SRC exists, so Src is taken, and
    // inside it stdafx.h. In "src\missing\StdAfx.h" the first part becomes Src, but nothing
    // matches "missing", so it and what follows keep their spelling. A doubled separator stays
    // doubled.
    struct Case {
        const char* windows;
        const char* host;
    } cases[] = {
        {"out\\src\\stdafx.h", "out/src/stdafx.h"},
        {"/home/me/src\\X.h", "/home/me/src/X.h"},
        {"\\Alpha.pid", "/Alpha.pid"},
        {"src\\\\x", "Src//x"},
        {"Src\\StdAfx.h", "Src/stdafx.h"},
        {"SRC\\STDAFX.H", "Src/stdafx.h"},
        {"src\\missing\\StdAfx.h", "Src/missing/StdAfx.h"},
        {"Src\\stdafx.h", "Src/stdafx.h"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::HostPath(platform::HostFileSystem(), c.windows), c.host) << c.windows;
}

// A plain open of a fifo for reading waits for a writer, and none comes here, so a reader that did
// not refuse it could hang the test. /dev/zero would never reach an end.
TEST(TextReader, RefusesWhatIsNotARegularFile) {
    TempDir dir;
    ::mkfifo((dir / "fifo").c_str(), 0600);
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir / "missing", "No such file or directory"},
        {dir.Path(), "Is a directory"},
        {dir / "fifo", "not a regular file"},
        {"/dev/zero", "not a regular file"},
    };
    for (const Case& c : cases) {
        platform::TextReader reader(platform::HostFileSystem());
        EXPECT_EQ(reader.Open(c.path), c.reason) << c.path;
    }
}

TEST(HostPath, RelativePathsAreTakenFromTheRootWhenOneIsGiven) {
    TempDir dir;
    ::mkdir((dir / "Out").c_str(), 0777);
    // Out is found below the given root although the path says "out"; x.h does not exist and stays
    // as written.
    EXPECT_EQ(platform::HostPath(platform::HostFileSystem(), "out\\x.h", dir.Path()),
              dir / "Out/x.h");
    // A root that already ends in a slash gets no second one.
    EXPECT_EQ(platform::HostPath(platform::HostFileSystem(), "out\\x.h", dir.Path() + "/"),
              dir / "Out/x.h");
    EXPECT_EQ(platform::HostPath(platform::HostFileSystem(), "/abs\\x.h", dir.Path()), "/abs/x.h");
    EXPECT_EQ(platform::HostPath(platform::HostFileSystem(), "out\\x.h"), "out/x.h");
}

TEST(HostPath, TheCaseBlindLookupNeverTakesAnotherUsersEntry) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a link to another user";
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    ::mkdir("elsewhere", 0777);
    // SRC differs from the requested Src only in case, which makes it the one candidate for the
    // lookup.
    ASSERT_EQ(::symlink("elsewhere", "SRC"), 0);
    // lchown changes the link itself, where chown would follow it and change the directory. The
    // numeric ids need no account on the host.
    ASSERT_EQ(::lchown("SRC", 12345, 12345), 0);
    EXPECT_EQ(platform::HostPath(platform::HostFileSystem(), "Src\\x.h"), "Src/x.h");
    // The exact name is used as given, and root's or one's own links are followed.
    EXPECT_EQ(platform::HostPath(platform::HostFileSystem(), "SRC\\x.h"), "SRC/x.h");
    // Only the owner changes between the two lookups of Src, so the owner alone decides the
    // result.
    ASSERT_EQ(::lchown("SRC", 0, 0), 0);
    EXPECT_EQ(platform::HostPath(platform::HostFileSystem(), "Src\\x.h"), "SRC/x.h");
    // Nor another user's directory, whose owner can put a link into it later:
    // the project's "out\Source" never lands in a neighbour's "OUT/Source".
    ::mkdir("INC", 0777);
    ASSERT_EQ(::chown("INC", 12345, 12345), 0);
    EXPECT_EQ(platform::HostPath(platform::HostFileSystem(), "inc\\x.h"), "inc/x.h");
    ASSERT_EQ(::chown("INC", 0, 0), 0);
    EXPECT_EQ(platform::HostPath(platform::HostFileSystem(), "inc\\x.h"), "INC/x.h");
}

TEST(HostPath, AsksTheReplaceableFileSystemAndSurvivesAFailingListing) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    ::mkdir("Src", 0777);
    class CFailingListing : public testing_support::ForwardingFileSystem {
      public:
        platform::Result ListDirectory(const std::string&, std::vector<std::string>&) override {
            ++listings;
            return platform::Result(platform::FileError::Other);
        }
        int listings = 0;
    } failing;
    EXPECT_EQ(platform::HostPath(failing, "src\\x.h"), "src/x.h");
    // The listing is tried for "src" and not again for "x.h" below it.
    EXPECT_EQ(failing.listings, 1);
    // The host's own listing finds Src in the same directory, so the unchanged spelling above came
    // from the failed listing.
    EXPECT_EQ(platform::HostPath(platform::HostFileSystem(), "src\\x.h"), "Src/x.h");
}
