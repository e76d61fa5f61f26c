// Paths and file types of a Windows host.
#include <windows.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/host/FileSystem.h"
#include "platform/host/Paths.h"
#include "platform/host/TextReader.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/TempDir.h"

using testing_support::ScopedCurrentDirectory;
using testing_support::TempDir;
using testing_support::WriteBytes;

// The model's paths are this host's own: kept byte for byte, separators and
// letter case too; the file system finds "StdAfx.h" for "stdafx.h" itself.
TEST(HostPath, WindowsPathsAreKeptAsWritten) {
    TempDir dir;
    // Declared after dir, so it is destroyed first. The relative paths below are meant to resolve
    // inside the temporary directory.
    ScopedCurrentDirectory cwd(dir.Path());
    std::filesystem::create_directory("Src");
    // On disk the directory is "Src" and the file "stdafx.h", while the list below asks for
    // "SRC\STDAFX.H" and "src/stdafx.h". A HostPath that replaced a path by the name found on disk
    // would therefore fail the comparison.
    WriteBytes("Src\\stdafx.h", "");
    // Counts the directory listings and passes them on unchanged, so HostPath sees the real
    // directory and the test can tell whether it looked.
    class CCountingListings : public testing_support::ForwardingFileSystem {
      public:
        platform::Result ListDirectory(const std::string& path,
                                       std::vector<std::string>& names) override {
            ++listings;
            return ForwardingFileSystem::ListDirectory(path, names);
        }
        int listings = 0;
    } files;
    for (const char* path : {"out\\src\\stdafx.h", "SRC\\STDAFX.H", "src/stdafx.h", "src\\\\x",
                             "C:\\Src\\x.h", "\\x.h", "C:x.h", "\\\\server\\share\\x.h", ""})
        EXPECT_EQ(platform::HostPath(files, path), path);
    // Checked once after the loop, so the count covers all nine paths, relative and anchored
    // alike.
    EXPECT_EQ(files.listings, 0) << "no lookup is needed where case is ignored";
}

TEST(HostPath, RelativePathsAreTakenFromTheRootWhenOneIsGiven) {
    platform::FileSystem& files = platform::HostFileSystem();
    // A backslash goes between root and path unless the root already ends in a separator of either
    // kind: "C:\r" gives "C:\r\out\x.h", but "C:/r/" gives "C:/r/out\x.h". Nothing is normalised
    // on the way, so ".\" stays in the middle and mixed separators survive. An empty root leaves
    // the path relative.
    struct Case {
        const char* root;
        const char* path;
        const char* host;
    } cases[] = {
        {"C:\\r", "out\\x.h", "C:\\r\\out\\x.h"},
        {"C:\\r\\", "out\\x.h", "C:\\r\\out\\x.h"},
        {"C:/r/", "out\\x.h", "C:/r/out\\x.h"},
        {"build", "out\\x.h", "build\\out\\x.h"},
        {"C:\\r", ".\\x.h", "C:\\r\\.\\x.h"},
        {"\\\\server\\share", "x.h", "\\\\server\\share\\x.h"},
        // A drive, a root, a share or the long-path form anchors the path.
        {"C:\\r", "D:\\abs\\x.h", "D:\\abs\\x.h"},
        {"C:\\r", "d:/abs/x.h", "d:/abs/x.h"},
        {"C:\\r", "\\x.h", "\\x.h"},
        {"C:\\r", "/x.h", "/x.h"},
        {"C:\\r", "D:x.h", "D:x.h"},
        {"C:\\r", "\\\\server\\share\\x.h", "\\\\server\\share\\x.h"},
        {"C:\\r", "\\\\?\\C:\\x.h", "\\\\?\\C:\\x.h"},
        {"", "out\\x.h", "out\\x.h"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::HostPath(files, c.path, c.root), c.host) << c.root << " " << c.path;
}

// Drives, shares and roots are where a path starts, not directories on its way.
TEST(HostPath, ThePartsOfAPathKnowDrivesSharesAndRoots) {
    // The separator is left out after an empty directory, after one that ends in a separator, and
    // after a bare drive. "C:" and "n" must give "C:n", a name in the current directory of that
    // drive; "C:\n" would name an entry of its root instead.
    struct Join {
        const char* directory;
        const char* name;
        const char* joined;
    } joins[] = {
        {"", "n", "n"},           {"dir", "n", "dir\\n"},
        {"dir\\", "n", "dir\\n"}, {"dir/", "n", "dir/n"},
        {"C:", "n", "C:n"},       {"C:\\", "n", "C:\\n"},
        {"\\", "n", "\\n"},       {"\\\\s\\sh", "n", "\\\\s\\sh\\n"},
    };
    for (const Join& j : joins)
        EXPECT_EQ(platform::JoinHostPath(j.directory, j.name), j.joined) << j.directory;
    // What says where it starts is never joined to a directory.
    for (const char* rooted :
         {"C:\\p\\a.pid", "C:a.pid", "\\a.pid", "/a.pid", "\\\\s\\sh\\a.pid", "\\\\?\\C:\\a.pid"})
        EXPECT_TRUE(platform::IsRootedHostPath(rooted)) << rooted;
    // Climbing with ".." still depends on the current directory, so it counts as relative, and so
    // does the empty path.
    for (const char* relative : {"a.pid", "p\\a.pid", "..\\a.pid", ""})
        EXPECT_FALSE(platform::IsRootedHostPath(relative)) << relative;

    // The directory loses its trailing separator except at a root: "C:\a\f" gives "C:\a", but
    // "C:\f" keeps "C:\", because "C:" alone means the drive's current directory. The parent
    // differs from the directory where there is no directory part or no ordinary name to drop: "f"
    // has the directory "" but the parent ".", and "a\.." becomes "a\..\..", since cutting off the
    // last part would give "a", which lies below it.
    struct Split {
        const char* path;
        const char* directory;
        const char* name;
        const char* parent;
    } splits[] = {
        {"dir\\f", "dir", "f", "dir"},
        {"a/b\\f", "a/b", "f", "a/b"},
        {"f", "", "f", "."},
        {"C:\\a\\f", "C:\\a", "f", "C:\\a"},
        {"C:\\f", "C:\\", "f", "C:\\"},
        {"C:f", "C:", "f", "C:"},
        {"\\f", "\\", "f", "\\"},
        {"\\\\server\\share\\f", "\\\\server\\share\\", "f", "\\\\server\\share\\"},
        {"\\\\?\\C:\\f", "\\\\?\\C:\\", "f", "\\\\?\\C:\\"},
        // A root is its own parent; "." and ".." are climbed.
        {"C:\\", "C:\\", "", "C:\\"},
        {"\\\\server\\share\\", "\\\\server\\share\\", "", "\\\\server\\share\\"},
        {"C:", "C:", "", "C:.."},
        {".", "", ".", ".\\.."},
        {"a\\..", "a", "..", "a\\..\\.."},
        {"", "", "", ".."},
    };
    for (const Split& s : splits) {
        // Adds the path to the message of a failing check, as the three expectations below do not
        // print it.
        SCOPED_TRACE(s.path);
        EXPECT_EQ(platform::HostDirectoryOf(s.path), s.directory);
        EXPECT_EQ(platform::HostNameOf(s.path), s.name);
        EXPECT_EQ(platform::LexicalParent(s.path), s.parent);
    }
}

TEST(TextReader, RefusesWhatIsNotARegularFile) {
    TempDir dir;
    // A named pipe with a server waiting: opening it would connect, and
    // reading it would wait for the server.
    const std::string pipe =
        "\\\\.\\pipe\\morvalen-test-" + std::to_string(::GetCurrentProcessId());
    // The process id in the name keeps test runs at the same time apart. One instance exists from
    // here on, which is enough for a client to connect, even though the test does not wait for
    // one.
    HANDLE server = ::CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 4096,
                                       4096, 0, nullptr);
    // A fatal check: without the pipe the test ends here, before the cases and before CloseHandle
    // could get an invalid handle.
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    // The first two reasons are built from the error codes, so a change of their wording does not
    // break the test. The null device is tried by its plain name and by its device path, as both
    // must be recognised.
    struct Case {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir / "missing", platform::Result(platform::FileError::NotFound).Reason()},
        {dir.Path(), platform::Result(platform::FileError::IsDirectory).Reason()},
        {"NUL", "not a regular file"},
        {"\\\\.\\NUL", "not a regular file"},
        {pipe, "not a regular file"},
    };
    for (const Case& c : cases) {
        // A new reader for each case, so that no state of one refusal reaches the next.
        platform::TextReader reader(platform::HostFileSystem());
        EXPECT_EQ(reader.Open(c.path), c.reason) << c.path;
    }
    ::CloseHandle(server);
}
