#include "platform/Files.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

using testing_support::ListDirectory;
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

std::vector<std::string> ReadLines(const std::string& path) {
    platform::TextReader reader;
    EXPECT_EQ(reader.Open(path), "");
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line))
        lines.push_back(line);
    return lines;
}

}  // namespace

TEST(HostPath, BackslashesSeparateAndLetterCaseIsIgnoredWhenTheExactNameIsMissing) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    ::mkdir("Src", 0777);
    WriteBytes("Src/stdafx.h", "");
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
    }
}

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
        platform::TextReader reader;
        EXPECT_EQ(reader.Open(c.path), c.reason) << c.path;
    }
}

TEST(ReplaceFileContents, ReplacesWholeKeepingPermissions) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    ::umask(022);

    EXPECT_EQ(platform::ReplaceFileContents("new.txt", "one", ""), "");
    EXPECT_EQ(ReadBytes("new.txt"), "one");
    EXPECT_EQ(Permissions("new.txt"), 0644u);

    ::chmod("new.txt", 0640);
    EXPECT_EQ(platform::ReplaceFileContents("new.txt", "two", ""), "");
    EXPECT_EQ(ReadBytes("new.txt"), "two");
    EXPECT_EQ(Permissions("new.txt"), 0640u);

    ::chmod("new.txt", 0444);
    EXPECT_EQ(platform::ReplaceFileContents("new.txt", "three", ""), "file is write-protected");
    EXPECT_EQ(ReadBytes("new.txt"), "two");

    const std::string withNul("new.txt\0.bak", 12);
    EXPECT_EQ(platform::ReplaceFileContents(withNul, "x", ""), "the path holds a NUL byte");
    EXPECT_FALSE(platform::FileHoldsBytes(withNul, std::vector<std::string_view>{"two"}));
    EXPECT_EQ(ReadBytes("new.txt"), "two");

    ::mkdir("adir", 0777);
    EXPECT_EQ(platform::ReplaceFileContents("adir", "x", ""), "Is a directory");
    EXPECT_EQ(ListDirectory("."), (std::vector<std::string>{"adir", "new.txt"}));
}

TEST(ReplaceFileContents, CreatesOneMissingDirectoryLevelOnly) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    EXPECT_EQ(platform::ReplaceFileContents("out\\file.txt", "x", "out"), "");
    EXPECT_EQ(ReadBytes("out/file.txt"), "x");

    EXPECT_EQ(platform::ReplaceFileContents("a\\b\\file.txt", "x", "a\\b"),
              "No such file or directory");
    EXPECT_EQ(platform::ReplaceFileContents("other\\file.txt", "x", ""),
              "No such file or directory");
    EXPECT_EQ(ListDirectory("."), std::vector<std::string>{"out"});
}

TEST(ReplaceFileContents, PathsOfAnyLengthAreUsedWhole) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    std::string deep;
    for (int level = 0; level < 20; ++level) {
        deep += (level ? "\\" : "") + std::string(200, static_cast<char>('a' + level));
        ASSERT_EQ(platform::MakeDirectory(deep), 0);
    }
    ASSERT_GT(deep.size(), 4000u);
    EXPECT_EQ(platform::ReplaceFileContents(deep + "\\f.txt", "x", ""), "");
    EXPECT_EQ(ReadBytes(platform::HostPath(deep + "\\f.txt")), "x");
    EXPECT_EQ(platform::ReplaceFileContents(deep + "\\" + std::string(300, 'n'), "x", ""),
              "File name too long");
}
