/*
 * Checks, on real files in a temporary directory, how Windows-style paths become host paths and
 * how text is read line by line. ReadLines and ReadParts read the same file through two calls of
 * the reader, so that whole lines and lines joined from parts can be held against one expected
 * list. The path tests start from the current directory or from a root passed in; some also change
 * a link's owner or install a failing file system.
 */
#include "platform/host/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "platform/host/Scoped.h"
#include "tests/support/TempDir.h"

using testing_support::ScopedCurrentDirectory;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// Lines keep their '\n', so a last line without one can be told apart: "b\nc" gives "b\n" and "c".
// A failed Open is recorded but does not stop the reading.
std::vector<std::string> ReadLines(const std::string& path,
                                   std::size_t window = platform::TextReader::kWindow) {
    platform::TextReader reader(window);
    EXPECT_EQ(reader.Open(path), "");
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line))
        lines.push_back(line);
    return lines;
}

// The lines put together from their parts; no part holds two windows.
std::vector<std::string> ReadParts(const std::string& path, std::size_t window) {
    platform::TextReader reader(window);
    EXPECT_EQ(reader.Open(path), "");
    std::vector<std::string> lines;
    std::string line;
    std::string_view part;
    bool hadLineEnd = false;
    bool more = false;
    while (reader.NextLinePart(part, hadLineEnd, more)) {
        EXPECT_LT(part.size(), 2 * window);
        line += part;
        // The line goes on in the next part, so it is not stored yet.
        if (more)
            continue;
        // Parts come without the line end, which is put back here to match what ReadLines returns.
        if (hadLineEnd)
            line += '\n';
        lines.push_back(line);
        line.clear();
    }
    // Keeps text whose last part still announced more when the file ended.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

}  // namespace

TEST(HostPath, BackslashesSeparateAndLetterCaseIsIgnoredWhenTheExactNameIsMissing) {
    TempDir dir;
    // The relative names below, in the set-up and in the cases, start from here.
    ScopedCurrentDirectory cwd(dir.Path());
    ::mkdir("Src", 0777);
    WriteBytes("Src/stdafx.h", "");
    // Each component is matched on its own: "SRC\\STDAFX.H" finds "Src", then "stdafx.h" in it.
    // From a missing one on, as in "src\\missing\\StdAfx.h", the spelling stays. A doubled
    // separator stays doubled.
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
        EXPECT_EQ(platform::HostPath(c.windows), c.host) << c.windows;
}

TEST(TextReader, LineEndsBecomeNewlinesAndLongLinesStayWhole) {
    TempDir dir;
    std::string longLine(200000, 'x');
    longLine[65535] = '\r';  // a carriage return that is not part of a line end
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"crlf", "a\r\nb\r\n", {"a\n", "b\n"}},
        {"lf", "a\nb\n", {"a\n", "b\n"}},
        {"mixed", "a\r\n\r\nb\nc", {"a\n", "\n", "b\n", "c"}},
        {"lone-cr", "a\rb\r\n", {"a\rb\n"}},
        {"empty", "", {}},
        {"nul", std::string("a\0b\r\n", 5), {std::string("a\0b\n", 4)}},
        {"long", longLine + "\r\n" + longLine, {longLine + "\n", longLine}},
        // The CR of a CR LF pair at the end of one read and the LF at the start of the next.
        {"split-crlf", std::string(65535, 'y') + "\r\nz", {std::string(65535, 'y') + "\n", "z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / c.name, c.bytes);
        EXPECT_EQ(ReadLines(dir / c.name), c.lines);
        // Small windows put a window's end everywhere, between CR and LF too.
        for (std::size_t window : {2, 3, 7}) {
            SCOPED_TRACE(window);
            EXPECT_EQ(ReadLines(dir / c.name, window), c.lines);
            EXPECT_EQ(ReadParts(dir / c.name, window), c.lines);
        }
    }
}

TEST(TextReader, RefusesWhatIsNotARegularFile) {
    TempDir dir;
    ::mkfifo((dir / "fifo").c_str(), 0600);
    // Nothing writes to the fifo, so an open that blocks until a writer comes would hang the test;
    // "/dev/zero" would never reach an end.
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
        platform::TextReader reader;
        EXPECT_EQ(reader.Open(c.path), c.reason) << c.path;
    }
}

TEST(HostPath, RelativePathsAreTakenFromTheRootWhenOneIsGiven) {
    TempDir dir;
    ::mkdir((dir / "Out").c_str(), 0777);
    EXPECT_EQ(platform::HostPath("out\\x.h", dir.Path()), dir / "Out/x.h");
    // A slash at the end of the root is not doubled in the result.
    EXPECT_EQ(platform::HostPath("out\\x.h", dir.Path() + "/"), dir / "Out/x.h");
    EXPECT_EQ(platform::HostPath("/abs\\x.h", dir.Path()), "/abs/x.h");
    EXPECT_EQ(platform::HostPath("out\\x.h"), "out/x.h");
}

TEST(HostPath, TheCaseBlindLookupNeverTakesAnotherUsersSymbolicLink) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a link to another user";
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    ::mkdir("elsewhere", 0777);
    ASSERT_EQ(::symlink("elsewhere", "SRC"), 0);
    // lchown changes the link itself; chown would follow it and change "elsewhere" instead.
    ASSERT_EQ(::lchown("SRC", 12345, 12345), 0);
    EXPECT_EQ(platform::HostPath("Src\\x.h"), "Src/x.h");
    // The exact name is used as given, and root's or one's own links are followed.
    EXPECT_EQ(platform::HostPath("SRC\\x.h"), "SRC/x.h");
    // The same link, now root's, is taken: the owner alone makes the difference.
    ASSERT_EQ(::lchown("SRC", 0, 0), 0);
    EXPECT_EQ(platform::HostPath("Src\\x.h"), "SRC/x.h");
    // Another user's plain directory is no redirection of the project's: it is found.
    ::mkdir("INC", 0777);
    ASSERT_EQ(::chown("INC", 12345, 12345), 0);
    EXPECT_EQ(platform::HostPath("inc\\x.h"), "INC/x.h");
}

TEST(HostPath, AsksTheReplaceableFileSystemAndSurvivesAFailingListing) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    ::mkdir("Src", 0777);
    // Only the listing fails; the other calls keep the behaviour of the base class.
    class CFailingListing : public platform::FileSystem {
      public:
        int ListDirectory(const std::string&, std::vector<std::string>&) override {
            ++listings;
            return EIO;
        }
        int listings = 0;
    } failing;
    {
        // Installed for this block only: the lookup after it must find the real directory again.
        platform::Scoped<platform::InstallFileSystem> files(&failing);
        EXPECT_EQ(platform::HostPath("src\\x.h"), "src/x.h");
    }
    // One listing, for "src": after it failed, "x.h" is not looked up in turn.
    EXPECT_EQ(failing.listings, 1);
    EXPECT_EQ(platform::HostPath("src\\x.h"), "Src/x.h");
}
