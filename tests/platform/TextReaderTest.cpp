// Text-mode reading, whatever the host.
#include "platform/host/TextReader.h"

#include <gtest/gtest.h>

#include "platform/host/FileSystem.h"
#include "tests/support/TempDir.h"

using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

std::vector<std::string> ReadLines(const std::string& path,
                                   std::size_t window = platform::TextReader::kWindow) {
    platform::TextReader reader(platform::HostFileSystem(), window);
    EXPECT_EQ(reader.Open(path), "");
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line))
        lines.push_back(line);
    return lines;
}

// The lines put together from their parts; no part holds two windows.
std::vector<std::string> ReadParts(const std::string& path, std::size_t window) {
    platform::TextReader reader(platform::HostFileSystem(), window);
    EXPECT_EQ(reader.Open(path), "");
    std::vector<std::string> lines;
    std::string line;
    std::string_view part;
    bool hadLineEnd = false;
    bool more = false;
    while (reader.NextLinePart(part, hadLineEnd, more)) {
        EXPECT_LT(part.size(), 2 * window);
        line += part;
        if (more)
            continue;
        if (hadLineEnd)
            line += '\n';
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

}  // namespace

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
        // Not "nul": that name is a device wherever Windows paths are used.
        {"nul-byte", std::string("a\0b\r\n", 5), {std::string("a\0b\n", 4)}},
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
