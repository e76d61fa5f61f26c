// Inputs no one should give morvalen-gen. Each ends with a clear "Error: ..."
// or is handled, within bounded time and memory, with no sanitizer report.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tests/support/posix/ChildProcess.h"

using namespace std::string_literals;
using testing_support::ListDirectory;
using testing_support::PathExists;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// Each run takes well under a second, also under the sanitizers; one that
// blocks on its input is stopped here.
constexpr std::chrono::seconds kTimeLimit{20};

// The reader streams: it holds two 64 KiB windows and a line that it takes,
// never the whole file, and skips ignored lines however long. 48 MiB is less than half of
// the 100 MB file and several times what such a run needs (3 MiB measured;
// 25 MiB under the sanitizers with the quarantine below).
constexpr long kSmallPeakMiB = 48;
// A 10 MB line that the reader takes is held once, in the model; its parts go
// there straight from the reader, and the writers stream it: about 14 MiB
// measured. One copy more would pass 24 MiB.
constexpr long kLongLinePeakMiB = 20;
// A 100 MB structures text the same way: about 101 MiB measured; a copy
// would take it past 190 MiB.
constexpr long kLargeTextPeakMiB = 128;

// Output goes to disk as it is generated: a run holds its model and a few
// pieces of output, whatever the size of the files.
constexpr long kOutputPeakMiB = 48;
// Under the sanitizers every small allocation carries its red zones and shadow.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kSanitizerFactor = 3;
#else
constexpr long kSanitizerFactor = 1;
#endif

constexpr std::size_t kMiB = std::size_t{1} << 20;

// A sanitizer build keeps freed memory in quarantine (256 MiB by default);
// a small one keeps the peak about the program's own memory.
std::string SanitizerOptions() {
    const char* inherited = std::getenv("ASAN_OPTIONS");
    std::string options = inherited != nullptr ? std::string(inherited) + ":" : std::string();
    return "ASAN_OPTIONS=" + options + "quarantine_size_mb=8";
}

std::string Project(const std::string& server, const std::string& rest = "",
                    const std::string& directories =
                        "FullPathInclude=inc\nFullPathSource=src\nFullPathInterface=ifc\n") {
    return "[General]\nServer=" + server + "\n" + directories + rest;
}

// Writes head, line repeated count times, and tail, in pieces: the test's own
// memory counts in the child's peak (see ChildResult).
void WriteRepeated(const std::string& path, const std::string& head, const std::string& line,
                   std::size_t count, const std::string& tail) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::string piece;
    std::size_t perPiece = std::max<std::size_t>(1, kMiB / line.size());
    for (std::size_t i = 0; i < perPiece; ++i)
        piece += line;
    std::fwrite(head.data(), 1, head.size(), file);
    for (std::size_t done = 0; done < count; done += perPiece) {
        std::size_t n = std::min(perPiece, count - done);
        std::fwrite(piece.data(), 1, n * line.size(), file);
    }
    std::fwrite(tail.data(), 1, tail.size(), file);
    ASSERT_EQ(std::fclose(file), 0);
}

// True when the file holds prefix, count times fill, then suffix; read in pieces.
bool FileHolds(const std::string& path, const std::string& prefix, char fill, std::size_t count,
               const std::string& suffix) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    auto expected = [&](std::size_t at) {
        if (at < prefix.size())
            return prefix[at];
        if (at < prefix.size() + count)
            return fill;
        return suffix[at - prefix.size() - count];
    };
    std::size_t total = prefix.size() + count + suffix.size();
    std::vector<char> piece(65536);
    std::size_t at = 0;
    bool same = true;
    while (same) {
        std::size_t got = std::fread(piece.data(), 1, piece.size(), file);
        if (got == 0)
            break;
        for (std::size_t i = 0; i < got && same; ++i, ++at)
            same = at < total && piece[i] == expected(at);
    }
    std::fclose(file);
    return same && at == total;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// "FILE:LINE: warning: TEXT", about a line of the project file.
bool IsLineWarning(const std::string& line) {
    std::size_t colon = line.find(':');
    std::size_t digits = colon == std::string::npos ? 0 : colon + 1;
    std::size_t end = line.find_first_not_of("0123456789", digits);
    return colon != std::string::npos && end != digits && end != std::string::npos &&
           line.compare(end, 11, ": warning: ") == 0;
}

struct Case {
    const char* name;
    // Makes the input in the directory; gives the program's arguments.
    std::function<std::vector<std::string>(const TempDir&)> prepare;
    int exitCode;
    std::vector<std::string> errors;  // each appears in standard error
    std::function<void(const TempDir&, const testing_support::ChildResult&)> check;
    long peakMiB = kSmallPeakMiB;
};

// Writes the project as p.pid and gives its name.
std::function<std::vector<std::string>(const TempDir&)> ProjectFile(const std::string& text) {
    return [text](const TempDir& dir) {
        WriteBytes(dir / "p.pid", text);
        return std::vector<std::string>{"p.pid"};
    };
}

const std::string kLongName(4000, 'd');

// 20 directory levels of 200 characters: 4019 characters in all.
std::string DeepDirectory(char separator) {
    std::string path;
    for (int level = 0; level < 20; ++level) {
        if (level > 0)
            path += separator;
        path += std::string(199, 'a') + static_cast<char>('a' + level);
    }
    return path;
}

}  // namespace

TEST(HostileInput, EndsWithAClearErrorOrIsHandledWithinBoundedTimeAndMemory) {
    const std::string writtenGeneral =
        "[General]\r\nServer=Line\r\nFullPathInclude=inc\r\nFullPathSource=src\r\n"
        "FullPathInterface=ifc\r\n\r\n[Buffers]\r\nOutputBufferSize=10240\r\n"
        "InputBufferSize=10240\r\nSinkEventBufferSize=10240\r\nPipeTimeout=5000\r\n"
        "BufferAllocation=ONE_TIME_BUFFER_ALLOCATION\r\n\r\n[Structures]\r\n";
    const Case cases[] = {
        {"100 MB of lines that the reader ignores",
         [](const TempDir& dir) {
             std::string line = "Unknown=" + std::string(1015, 'x') + "\n";
             WriteRepeated(dir / "p.pid", Project("Big", "[Buffers]\n"), line, 100 * 1024,
                           "PipeTimeout=7\n");
             return std::vector<std::string>{"p.pid"};
         },
         0,
         {},
         [](const TempDir& dir, const testing_support::ChildResult&) {
             std::string written = ReadBytes(dir / "ifc/Big.pid");
             EXPECT_TRUE(Contains(written, "\r\nPipeTimeout=7\r\n"));
             EXPECT_LT(written.size(), 1024u);
         }},
        // Lines that the reader ignores are skipped through its window, however long.
        {"a single 100 MB line without a line end",
         [](const TempDir& dir) {
             WriteRepeated(dir / "p.pid", "", std::string(kMiB, 'z'), 100, "");
             return std::vector<std::string>{"p.pid"};
         },
         2,
         {"Error: Server name is empty!"},
         nullptr},
        {"ignored lines of 100 MB in a key section",
         [](const TempDir& dir) {
             WriteRepeated(dir / "p.pid", Project("Skip", "[Methods]\nComment="),
                           std::string(kMiB, 'c'), 100,
                           "\n" + std::string(kMiB, ' ') + "\nName=M\nParameters=int\n");
             return std::vector<std::string>{"p.pid"};
         },
         0,
         {},
         [](const TempDir& dir, const testing_support::ChildResult& result) {
             std::string written = ReadBytes(dir / "ifc/Skip.pid");
             EXPECT_TRUE(Contains(written, "\r\n[Methods]\r\nName=M\r\nParameters=int\r\n"));
             EXPECT_LT(written.size(), 1024u);
             EXPECT_TRUE(Contains(result.err, ":7: warning: unknown key \"Comment\" is ignored"))
                 << result.err;
         }},
        {"a structures line of 10 MB",
         [](const TempDir& dir) {
             WriteRepeated(dir / "p.pid", Project("Line", "[Structures]\n"), std::string(kMiB, 'y'),
                           10, "\n");
             return std::vector<std::string>{"p.pid"};
         },
         0,
         {},
         [&writtenGeneral](const TempDir& dir, const testing_support::ChildResult&) {
             EXPECT_TRUE(FileHolds(dir / "ifc/Line.pid", writtenGeneral, 'y', 10 * kMiB,
                                   "\r\n[Methods]\r\n\r\n[Events]\r\n"));
         },
         kSanitizerFactor * kLongLinePeakMiB},
        {"a structures text of 100 MB",
         [](const TempDir& dir) {
             WriteRepeated(dir / "p.pid", Project("Text", "[Structures]\n"),
                           std::string(99, 't') + "\n", 1000000, "");
             return std::vector<std::string>{"p.pid"};
         },
         0,
         {},
         [](const TempDir& dir, const testing_support::ChildResult&) {
             // Each line with its line end, CR LF in the project file and the
             // model's CR before the header's CR LF.
             const std::pair<const char*, std::uintmax_t> files[] = {{"ifc/Text.pid", 101},
                                                                     {"inc/VarnokText.h", 102}};
             for (const auto& [file, perLine] : files) {
                 const std::uintmax_t size = std::filesystem::file_size(dir / file);
                 EXPECT_GT(size, perLine * 1000000) << file;
                 EXPECT_LT(size, perLine * 1000000 + 10000) << file;
             }
         },
         kSanitizerFactor * kLargeTextPeakMiB},
        {"a NUL byte in the server name",
         ProjectFile(Project("Al\0pha"s)),
         2,
         {"Error: Server name holds a NUL byte: it is part of every file name, and no file name "
          "can hold one\n"},
         [](const TempDir& dir, const testing_support::ChildResult&) {
             // Refused up front: nothing at all is written.
             EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{"p.pid"}));
         }},
        {"NUL bytes in the texts",
         ProjectFile(Project("Nul",
                             "[Structures]\nchar a[] = \"\0\";\n"
                             "[Methods]\nName=Open\nParameters=int\0x\n"s)),
         0,
         {},
         [](const TempDir& dir, const testing_support::ChildResult&) {
             std::string written = ReadBytes(dir / "ifc/Nul.pid");
             EXPECT_TRUE(Contains(written, "\r\nchar a[] = \"\0\";\r\n"s));
             EXPECT_TRUE(Contains(written, "\r\nParameters=int\0x\r\n"s));
             EXPECT_TRUE(Contains(ReadBytes(dir / "inc/VarnokNul.h"), "int\0x"s));
         }},
        {"invalid UTF-8",
         ProjectFile(Project("Bad\xff\xfe",
                             "[Structures]\n// \xc0\xaf \xed\xa0\x80 \xf8\x88\x80\n"
                             "[Methods]\nName=M\x80\nParameters=char \xe9\n")),
         0,
         {"Warning: server name \"Bad\xff\xfe\" is not a C++ identifier"},
         [](const TempDir& dir, const testing_support::ChildResult&) {
             std::string written = ReadBytes(dir / "ifc/Bad\xff\xfe.pid");
             EXPECT_TRUE(Contains(written, "\r\n// \xc0\xaf \xed\xa0\x80 \xf8\x88\x80\r\n"));
             EXPECT_TRUE(Contains(written, "\r\nName=M\x80\r\nParameters=char \xe9\r\n"));
         }},
        {"a directory as the project file",
         [](const TempDir& dir) {
             std::filesystem::create_directory(dir / "dir.pid");
             return std::vector<std::string>{"dir.pid"};
         },
         2,
         {"Error: Interface file dir.pid is wrong"},
         nullptr},
        // A pipe is read as a stream, never waited on: with no writer it is empty.
        {"a FIFO that nobody writes to as the project file",
         [](const TempDir& dir) {
             EXPECT_EQ(::mkfifo((dir / "fifo.pid").c_str(), 0600), 0);
             return std::vector<std::string>{"fifo.pid"};
         },
         2,
         {"Error: Server name is empty!"},
         nullptr},
        {"/dev/zero as the project file",
         [](const TempDir&) { return std::vector<std::string>{"/dev/zero"}; },
         2,
         {"Error: Interface file /dev/zero is wrong"},
         nullptr},
        {"printf directives in names and texts",
         ProjectFile(Project("P%s%n%x%%",
                             "[Structures]\nprintf(\"%s %n %99999999d\");\n"
                             "[Methods]\nName=%n%s\nParameters=%s%s%s%s%s%s%s%s%n\n"
                             "[Events]\nName=%p%p\nParameters=%*.*s\n")),
         0,
         {"Warning: server name \"P%s%n%x%%\" is not a C++ identifier"},
         [](const TempDir& dir, const testing_support::ChildResult& result) {
             EXPECT_TRUE(result.out.starts_with("ifc\\P%s%n%x%%.pid\n"));
             std::string written = ReadBytes(dir / "ifc/P%s%n%x%%.pid");
             EXPECT_TRUE(Contains(written, "\r\nServer=P%s%n%x%%\r\n"));
             EXPECT_TRUE(Contains(written, "\r\nprintf(\"%s %n %99999999d\");\r\n"));
             EXPECT_TRUE(Contains(written, "\r\nName=%n%s\r\nParameters=%s%s%s%s%s%s%s%s%n\r\n"));
             EXPECT_TRUE(Contains(written, "\r\nName=%p%p\r\nParameters=%*.*s\r\n"));
         }},
        {"a project path of 4000 characters",
         [](const TempDir&) { return std::vector<std::string>{kLongName}; },
         2,
         {"Error: Interface file " + kLongName + " is wrong"},
         nullptr},
        {"output directories of 4000 characters",
         ProjectFile(Project("Long", "",
                             "FullPathInclude=" + kLongName + "\nFullPathSource=" + kLongName +
                                 "\nFullPathInterface=" + kLongName + "\n")),
         1,
         {"Error: file " + kLongName + "\\Long.pid cannot be written: File name too long"},
         [](const TempDir&, const testing_support::ChildResult& result) {
             std::vector<std::string> lines = Lines(result.err);
             ASSERT_EQ(lines.size(), 9u);
             for (const std::string& line : lines) {
                 EXPECT_TRUE(line.starts_with("Error: file " + kLongName + "\\"));
                 EXPECT_TRUE(line.ends_with(" cannot be written: File name too long"));
             }
         }},
        {"a server name holding a path separator",
         ProjectFile(Project("..\\..\\x")),
         2,
         {"Error: Server name ..\\..\\x holds \"\\\" or \"/\""},
         [](const TempDir& dir, const testing_support::ChildResult& result) {
             EXPECT_EQ(result.out, "");
             EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"p.pid"});
         }},
        {"empty directory fields",
         ProjectFile("[General]\nServer=Emp\n"),
         1,
         {"Error: file \\Emp.pid cannot be written: the directory field is empty",
          "Error: file \\stdafx.h cannot be written: the directory field is empty"},
         [](const TempDir& dir, const testing_support::ChildResult& result) {
             EXPECT_EQ(Lines(result.err).size(), 9u);
             EXPECT_EQ(Lines(result.out).size(), 9u);  // the list is still shown whole
             EXPECT_FALSE(PathExists("/Emp.pid"));
             EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"p.pid"});
         }},
        {"an output path of 4000 characters that can be written",
         [](const TempDir& dir) {
             std::string deep = DeepDirectory('/');
             // All but the last level exist; the generator makes that one.
             std::filesystem::create_directories(dir / deep.substr(0, deep.rfind('/')));
             WriteBytes(dir / "p.pid", Project("Deep", "",
                                               "FullPathInclude=inc\nFullPathSource=src\n"
                                               "FullPathInterface=" +
                                                   DeepDirectory('\\') + "\n"));
             return std::vector<std::string>{"p.pid"};
         },
         0,
         {},
         [](const TempDir& dir, const testing_support::ChildResult&) {
             EXPECT_TRUE(PathExists(dir / DeepDirectory('/') + "/Deep.pid"));
         }},
        // Last: the largest runs, whose memory the test process would otherwise
        // carry into the next children's peaks.
        {"100 000 methods and 100 000 events",
         [](const TempDir& dir) {
             // Written line by line: the test's own memory counts in the child's peak.
             std::FILE* file = std::fopen((dir / "p.pid").c_str(), "wb");
             std::fputs(Project("Many").c_str(), file);
             for (const char* section : {"Methods", "Events"}) {
                 std::fprintf(file, "[%s]\n", section);
                 for (int i = 0; i < 100000; ++i)
                     std::fprintf(file, "Name=%s%d\nParameters=int a%d\n", section, i, i);
             }
             std::fclose(file);
             return std::vector<std::string>{"p.pid"};
         },
         0,
         {},
         [](const TempDir& dir, const testing_support::ChildResult&) {
             // The largest file, written while it was generated.
             EXPECT_GT(std::filesystem::file_size(dir / "src/VarnokManyServerMethods.cpp"),
                       100u * kMiB);
         },
         kSanitizerFactor * kOutputPeakMiB},
        // The first items of a list give the rate at which it gets its room:
        // here far more than the file holds, which costs address space only.
        {"256 short methods, then 20 000 long ones",
         [](const TempDir& dir) {
             std::FILE* file = std::fopen((dir / "p.pid").c_str(), "wb");
             std::fputs(Project("Rate", "[Methods]\n").c_str(), file);
             for (int i = 0; i < 256; ++i)
                 std::fprintf(file, "Name=S%d\nParameters=\n", i);
             const std::string parameters(1000, 'p');
             for (int i = 0; i < 20000; ++i)
                 std::fprintf(file, "Name=L%d\nParameters=%s\n", i, parameters.c_str());
             std::fclose(file);
             return std::vector<std::string>{"--list", "p.pid"};
         },
         0,
         {},
         nullptr,
         // The model takes about 22 MiB; the room estimated, about 40 MiB more.
         kSanitizerFactor * kSmallPeakMiB},
        {"a 100 KB method name that 300 Parameters lines repeat",
         [](const TempDir& dir) {
             WriteRepeated(dir / "p.pid",
                           Project("Rep", "[Methods]\nName=" + std::string(100000, 'm') + "\n"),
                           "Parameters=x\n", 300, "");
             return std::vector<std::string>{"p.pid"};
         },
         0,
         {},
         nullptr,
         // The model holds the name 300 times (29 MiB); the output of about
         // 270 MB is never held.
         kSanitizerFactor * (29 + kOutputPeakMiB)},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> argv = c.prepare(dir);
        argv.insert(argv.begin(), MORVALEN_GEN);
        testing_support::ChildResult result = testing_support::RunChild(
            argv, {"SOURCE_DATE_EPOCH=0", SanitizerOptions()}, dir.Path(), kTimeLimit);
        std::printf("[ stress   ] %s: %.2f s, %ld MiB\n", c.name, result.seconds,
                    result.peakKiB / 1024);
        std::string errText = result.err.substr(0, 4000);
        if (result.timedOut || result.signal != 0) {
            ADD_FAILURE() << (result.timedOut ? "still running after the time limit"
                                              : "ended by signal " + std::to_string(result.signal))
                          << "\n"
                          << errText;
            continue;
        }
        EXPECT_EQ(result.exitCode, c.exitCode) << errText;
        EXPECT_FALSE(Contains(result.err, "Sanitizer") || Contains(result.err, "runtime error"))
            << errText;
        for (const std::string& line : Lines(result.err))
            EXPECT_TRUE(line.starts_with("Error: ") || line.starts_with("Warning: ") ||
                        IsLineWarning(line))
                << line.substr(0, 200);
        for (const std::string& error : c.errors)
            EXPECT_TRUE(Contains(result.err, error)) << error.substr(0, 200) << "\n" << errText;
        EXPECT_LE(result.peakKiB, c.peakMiB * 1024);
        if (c.check)
            c.check(dir, result);
    }
}
