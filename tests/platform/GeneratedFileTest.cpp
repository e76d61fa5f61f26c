/*
 * Checks the bytes a generated file hands on: line feeds turned into CR LF, printed formats,
 * marked clock text, and lists printed in runs on several threads. Text goes into a
 * CGeneratedFile, leaves it in pieces of at most kPieceSize bytes and is gathered by
 * CRecordingRun; the tests close the file before they compare, since bytes may wait in it until
 * then. Many cases put text at the end of a piece, where a CR LF pair or a number could be torn.
 * The last tests take the helper threads and the piece writer alone.
 */
#include "platform/output/GeneratedFile.h"

#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "platform/output/HelperThreads.h"
#include "platform/output/PieceWriter.h"
#include "platform/output/TextMode.h"
#include "tests/support/Capture.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/MemoryFileSystem.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

using platform::CGeneratedFile;
using testing_support::WrittenBytes;

namespace {

// Records where the clock bytes were marked and how the bytes arrived.
class CRecordingRun : public platform::COutputRun {
  public:
    // Writes into the recording it was opened from, so that the bytes can still be read after the
    // file and its delivery are gone. The recording must outlive both.
    class CDelivery : public platform::COutputDelivery {
      public:
        explicit CDelivery(CRecordingRun& target) : m_target(target) {}
        void MarkClockBytes(std::uint64_t offset, std::size_t size) override {
            // The marked bytes have not left yet.
            EXPECT_GE(offset, m_target.bytes.size());
            m_target.marks.emplace_back(offset, size);
        }
        void Take(std::string_view bytes) override {
            EXPECT_LE(bytes.size(), CGeneratedFile::kPieceSize);
            m_target.bytes += bytes;
            ++m_target.pieces;
        }
        std::unique_ptr<char[]> TakePiece(std::unique_ptr<char[]> piece,
                                          std::size_t size) override {
            // The bytes are copied into the recording first; then the same buffer goes back to the
            // caller, who owns it again and may refill it.
            Take(std::string_view(piece.get(), size));
            return piece;
        }
        bool Finish() override {
            m_target.finished = true;
            return true;
        }

      private:
        CRecordingRun& m_target;
    };

    // The request is ignored: whatever is opened on one recording adds to the same bytes and
    // marks.
    std::unique_ptr<platform::COutputDelivery> Open(const platform::OutputFileRequest&) override {
        return std::make_unique<CDelivery>(*this);
    }

    std::string bytes;
    int pieces = 0;
    bool finished = false;
    std::vector<std::pair<std::uint64_t, std::size_t>> marks;
};

}  // namespace

TEST(TextMode, EachLineFeedBecomesCrLfAndAPairIsNeverSplit) {
    struct Case {
        std::string text;
        std::size_t room;
        std::string written;
        std::string left;
    } cases[] = {
        {"a\nb", 10, "a\r\nb", ""},  {"a\nb", 2, "a", "\nb"},  // the pair does not fit behind "a"
        {"a\nb", 3, "a\r\n", "b"},   {"\n\n", 3, "\r\n", "\n"},
        {"\r\x1a", 1, "\r", "\x1a"}, {std::string("x\0y", 3), 5, std::string("x\0y", 3), ""},
    };
    for (const Case& c : cases) {
        // TranslateLineEnds moves the front of this view past what it has taken, so afterwards it
        // holds the text that is left. For "\n\n" with room for 3, the first pair takes two bytes,
        // the second does not fit in the one remaining, and "\n" is left.
        std::string_view text = c.text;
        std::string out(c.room, '?');
        char* end = platform::TranslateLineEnds(text, out.data(), out.data() + c.room);
        EXPECT_EQ(std::string(out.data(), end), c.written) << c.text;
        EXPECT_EQ(text, c.left) << c.text;
    }
}

TEST(GeneratedFile, TextModeHoldsAcrossPieceBoundaries) {
    EXPECT_EQ(WrittenBytes([](CGeneratedFile& out) {
                  out.Write("a\nb\r\n\n");
                  out.Write(std::string("\r\x1a\0", 3));
              }),
              std::string("a\r\nb\r\r\n\r\n\r\x1a\0", 12));

    // A line feed as the last byte that would fit into a piece.
    const std::size_t piece = CGeneratedFile::kPieceSize;
    // With piece - 1 bytes before it, the CR would be the last byte of one piece and the LF the
    // first of the next. The values around it leave room for exactly one pair, or for nothing at
    // all.
    for (std::size_t before : {piece - 2, piece - 1, piece, 2 * piece - 1}) {
        SCOPED_TRACE(before);
        const std::string text = std::string(before, 'x') + "\n\ny\n";
        CRecordingRun recording;
        CGeneratedFile out(recording, {"x", "d", true});
        // In several writes and in one: the same bytes.
        out.Write(text.substr(0, before / 2));
        out.Write(text.substr(before / 2));
        out.Write(text);
        // Bytes still held in the last, partly filled piece reach the recording by now, so the
        // comparison comes after this.
        out.Close();
        const std::string expected = std::string(before, 'x') + "\r\n\r\ny\r\n";
        EXPECT_EQ(recording.bytes, expected + expected);
        EXPECT_TRUE(recording.finished);
    }
}

TEST(GeneratedFile, PrintGivesTheFormattedBytesInTextModeWhereverThePieceEnds) {
    using platform::Print;
    // A line feed inside an argument is translated like one in the format, while "%s" inside an
    // argument stays text.
    const std::string name = "a\nb%s";
    const std::string withNul("x\0y", 3);
    struct Case {
        std::function<void(CGeneratedFile&)> print;
        std::string expected;
    } cases[] = {
        {[](CGeneratedFile& out) { Print(out, "plain\n\n"); }, "plain\r\n\r\n"},
        {[&](CGeneratedFile& out) { Print(out, "%s(%s)\n", name, withNul); },
         std::string("a\r\nb%s(x\0y)\r\n", 13)},
        {[](CGeneratedFile& out) { Print(out, "%02d-%04d %d|%5d\n", 4, 987, -42, 7); },
         "04-0987 -42|    7\r\n"},
        {[](CGeneratedFile& out) { Print(out, "%d %02d", INT_MIN, 123); }, "-2147483648 123"},
        {[](CGeneratedFile& out) { Print(out, "100%% %s%%\n", "%d"); }, "100% %d%\r\n"},
        {[](CGeneratedFile& out) { Print(out, "%s%s", "", "\n\n\n"); }, "\r\n\r\n\r\n"},
        {[](CGeneratedFile& out) { Print(out, "\n"); }, "\r\n"},
        {[](CGeneratedFile& out) { Print(out, "no line end"); }, "no line end"},
    };
    // At the start of a piece, and where the text straddles its end.
    const std::size_t piece = CGeneratedFile::kPieceSize;
    // The first offset puts the text at the start of the file, the last right behind a full piece.
    // With piece - 3, the eleven characters of INT_MIN run over the end of the piece.
    for (std::size_t before : {std::size_t{0}, piece - 3, piece - 1, piece}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.expected);
            SCOPED_TRACE(before);
            // Dots hold no line feed, so the filler comes out with the same length and the text
            // starts exactly at this offset.
            const std::string filler(before, '.');
            EXPECT_EQ(WrittenBytes([&](CGeneratedFile& out) {
                          out.Write(filler);
                          c.print(out);
                      }),
                      filler + c.expected);
        }
    }
}

TEST(GeneratedFile, APrintFormatThatDoesNotFitItsArgumentsDoesNotCompile) {
    // The second call compiles because its format is a parameter, known only at run time, and is
    // wrapped in RuntimeFormat to say so. The refused calls have too few or too many arguments, a
    // wrong type, a lone percent sign or an unknown conversion.
    struct Case {
        const char* call;
        bool compiles;
    } cases[] = {
        {"Print(out, \"%s %02d %%\\n\", text, 1);", true},
        {"Print(out, platform::RuntimeFormat(line), text);", true},
        {"Print(out, \"%s %s\\n\", text);", false},
        {"Print(out, \"%s\\n\", text, text);", false},
        {"Print(out, \"%d\\n\", text);", false},
        {"Print(out, \"%s\\n\", 1);", false},
        {"Print(out, \"100%\");", false},
        {"Print(out, \"%x\", 1);", false},
    };
    testing_support::TempDir dir;
    // The compiler of this build cannot always run here, or read this
    // program's files: a cross-built test program may run under an emulator.
    const std::string probe = dir / "probe.cpp";
    // A source without includes: if even this fails, the calls below would fail for reasons that
    // have nothing to do with formats.
    std::ofstream(probe) << "int probe;\n";
    testing_support::ProgramResult probed =
        testing_support::RunProgram({MORVALEN_CXX, "-fsyntax-only", probe});
    if (probed.exitCode != 0)
        GTEST_SKIP() << MORVALEN_CXX " cannot compile " << probe << " here: " << probed.err;
    // One compiler each, side by side.
    std::vector<std::future<testing_support::ProgramResult>> results;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string source = dir / ("call" + std::to_string(i) + ".cpp");
        std::ofstream(source)
            << "#include \"platform/output/GeneratedFile.h\"\n"
               "void Call(platform::CGeneratedFile& out, const std::string& text,\n"
               "          std::string_view line) {\n"
               "    using platform::Print;\n    "
            << cases[i].call << "\n}\n";
        // The path is captured by value, as the loop's variable is gone before the compiler may
        // have run. std::launch::async makes the runs overlap; a deferred one would start only at
        // get().
        results.push_back(std::async(std::launch::async, [source] {
            return testing_support::RunProgram(
                {MORVALEN_CXX, "-std=c++20", "-fsyntax-only", "-I" MORVALEN_SOURCE_DIR, source});
        }));
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].call);
        testing_support::ProgramResult result = results[i].get();
        if (cases[i].compiles) {
            EXPECT_EQ(result.exitCode, 0) << result.err;
        } else {
            EXPECT_NE(result.exitCode, 0);
            // A failed compile is not enough, since a missing header would give one too: the
            // message must name the format check.
            EXPECT_THAT(result.err, testing::HasSubstr("FormatDoesNotFitItsArguments"));
        }
    }
}

TEST(GeneratedFile, ClockTextIsMarkedBeforeItLeavesAndADroppedFileIsNeverFinished) {
    CRecordingRun recording;
    {
        CGeneratedFile out(recording, {"x", "d", true});
        // Close enough to the end of a piece that the clock text would straddle it.
        out.Write(std::string(CGeneratedFile::kPieceSize - 3, 'a'));
        out.WriteClockText("12:00\n");
        out.Write("z");
        out.Close();
    }
    ASSERT_EQ(recording.marks.size(), 1u);
    EXPECT_EQ(recording.marks[0].first, CGeneratedFile::kPieceSize - 3);
    // The size counts the bytes as written: five for "12:00" and two for CR LF.
    EXPECT_EQ(recording.marks[0].second, 7u);
    EXPECT_EQ(recording.bytes.substr(recording.marks[0].first), "12:00\r\nz");

    CRecordingRun dropped;
    {
        CGeneratedFile out(dropped, {"y", "d", true});
        // Three pieces are written but Close is not called, so the file is dropped at the end of
        // this block and Finish must not have run.
        out.Write(std::string(3 * CGeneratedFile::kPieceSize, 'b'));
    }
    EXPECT_FALSE(dropped.finished);
}

namespace {

// What item i prints: its number, a text whose length and line feeds vary
// with i, and now and then more than a piece.
void PrintTestItem(CGeneratedFile& out, std::size_t i) {
    using platform::Print;
    // Item 0 gets exactly a piece of text and item 97 a piece and 6 bytes; the others get 0 to 12
    // bytes.
    const std::size_t length = i % 97 == 0 ? CGeneratedFile::kPieceSize + i % 7 : i % 13;
    std::string text(length, static_cast<char>('a' + i % 26));
    // Item 12, for example, has twelve letters 'm', with line feeds from index 2 on in steps of 2:
    // at 2, 4, 6, 8 and 10.
    for (std::size_t at = i % 5; at < text.size(); at += 1 + i % 11)
        text[at] = '\n';
    Print(out, "%d:%s\n", static_cast<int>(i), text);
}

}  // namespace

TEST(GeneratedFile, RunsFormattedOnThreadsGiveTheBytesOfOneLoop) {
    using Bounds = std::vector<std::size_t>;
    // Neighbouring entries enclose a run, the second one excluded, so n entries give n - 1 runs:
    // {0, 250, 500} would be items 0 to 249 and 250 to 499.
    const Bounds layouts[] = {
        {0, 0},                          // an empty list
        {0, 500},                        // one run
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},  // runs of a few bytes each
        {0, 100, 200, 300, 400, 500},    // runs of more than a piece
        {0, 0, 0, 250, 250, 500},        // empty runs among them
    };
    // The threads that printed runs.
    struct Printers {
        // Several runs may be printed at once, and each adds its thread to the set.
        std::mutex mutex;
        std::set<std::thread::id> threads;
    };
    auto print = [](const void* context, CGeneratedFile& out, std::size_t begin, std::size_t end) {
        // The context arrives as const, but it points to the Printers below, which is not const,
        // so writing through the cast is allowed.
        Printers& printers = *static_cast<Printers*>(const_cast<void*>(context));
        {
            std::lock_guard<std::mutex> lock(printers.mutex);
            // The lock covers this insertion alone; held during the printing, it would make the
            // runs wait for each other.
            printers.threads.insert(std::this_thread::get_id());
        }
        for (std::size_t i = begin; i < end; ++i)
            PrintTestItem(out, i);
    };
    // The default comes back however the test ends.
    struct DefaultThreadsAfterwards {
        ~DefaultThreadsAfterwards() { platform::SetMostFormattingThreads(0); }
    } restore;
    for (std::size_t threads : {1, 4}) {
        // Four even on a machine of one or two processors.
        platform::SetMostFormattingThreads(threads, platform::ProcessorBound::Ignored);
        for (const Bounds& bounds : layouts) {
            SCOPED_TRACE(threads);
            SCOPED_TRACE(bounds.size());
            std::string expected = "head\r\n";
            // Each item is printed into a file of its own and the results are joined: the bytes of
            // an item must not depend on where it falls in a piece or a run.
            for (std::size_t i = bounds.front(); i < bounds.back(); ++i)
                expected += WrittenBytes([i](CGeneratedFile& out) { PrintTestItem(out, i); });
            CRecordingRun recording;
            CGeneratedFile out(recording, {"x", "d", true});
            // The runs then begin in the middle of a piece and must follow text the caller has
            // already written.
            platform::Print(out, "head\n");
            // New for each layout, so that threads seen in an earlier one do not count.
            Printers printers;
            platform::PrintRuns(out, bounds, print, &printers);
            // Threaded, the caller only hands the runs on; else it prints them all.
            const bool threaded = threads > 1 && bounds.size() > 2;
            // Two entries are a single run, which the caller prints itself even with four threads
            // allowed. The else branch also demands that print is called for the empty list {0,
            // 0}, as the set must hold the caller.
            if (threaded)
                EXPECT_EQ(printers.threads.count(std::this_thread::get_id()), 0u);
            else
                EXPECT_EQ(printers.threads, std::set<std::thread::id>{std::this_thread::get_id()});
            // Offsets go on from where the runs ended.
            out.WriteClockText("09:05");
            out.Close();
            // Not shown on failure: the bytes run to megabytes.
            EXPECT_TRUE(recording.bytes == expected + "09:05");
            ASSERT_EQ(recording.marks.size(), 1u);
            // The offset counts "head\r\n" and the translated bytes of all the runs, wherever they
            // were formatted.
            EXPECT_EQ(recording.marks[0].first, expected.size());
        }
    }
}

TEST(GeneratedFile, AFailureInARunOnAThreadReachesTheCaller) {
    platform::SetMostFormattingThreads(4, platform::ProcessorBound::Ignored);
    std::vector<std::size_t> bounds;
    // 65 entries make 64 runs of ten items. Item 333 lies in the run from 330 to 340, with other
    // runs before and after it.
    for (std::size_t i = 0; i <= 64; ++i)
        bounds.push_back(i * 10);
    auto print = [](const void* context, CGeneratedFile& out, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            // Just one item has this number, so one thread at most writes the id and no lock is
            // needed.
            if (i == 333) {
                *static_cast<std::thread::id*>(const_cast<void*>(context)) =
                    std::this_thread::get_id();
                throw std::bad_alloc();
            }
            PrintTestItem(out, i);
        }
    };
    CRecordingRun recording;
    CGeneratedFile out(recording, {"x", "d", true});
    std::thread::id thrower;
    // An exception that left a thread's function would end the process; it has to be carried over
    // and thrown again from PrintRuns.
    EXPECT_THROW(platform::PrintRuns(out, bounds, print, &thrower), std::bad_alloc);
    EXPECT_NE(thrower, std::this_thread::get_id());
    // 0 brings the default back for the tests that follow.
    platform::SetMostFormattingThreads(0);
}

// A file's thread is itself a helper and waits for the helpers formatting its
// lists: a task that had to wait for a busy helper would wait for ever.
TEST(HelperThreads, ATaskStartsWhileEveryHelperIsBusy) {
    // Later rounds may meet helpers that have already finished a task, not just new ones.
    for (int round = 0; round < 3; ++round) {
        constexpr int kWaiting = 6;
        // Shared, because a promise cannot be copied, and because the releasing task may still be
        // using it when this round ends.
        auto released = std::make_shared<std::promise<void>>();
        // Each waiting task gets its own copy, and a single set_value wakes them all.
        std::shared_future<void> release = released->get_future().share();
        std::vector<std::promise<void>> ended(kWaiting);
        for (int i = 0; i < kWaiting; ++i) {
            ASSERT_TRUE(platform::StartOnHelper([release, &ended, i] {
                release.wait();
                ended[static_cast<std::size_t>(i)].set_value();
            }));
        }
        // The six tasks before this one end only after it has run. Queued behind one of them, it
        // would never start.
        ASSERT_TRUE(platform::StartOnHelper([released] { released->set_value(); }));
        for (std::promise<void>& end : ended) {
            // The limit turns a deadlock into a failed test instead of one that hangs.
            ASSERT_EQ(end.get_future().wait_for(std::chrono::seconds(30)),
                      std::future_status::ready);
        }
    }
}

TEST(PieceWriter, WritesEveryPieceInOrderAndTheFirstFailureStopsTheRest) {
    // Pieces of 256 KiB past the first 2 MiB, which the caller writes itself.
    const std::size_t pieceSize = CGeneratedFile::kPieceSize;
    // Three pieces stay within the part the caller writes; twenty go well past it. Write 2 fails
    // within the first eight pieces, which make up the 2 MiB, and write 15 fails after them.
    struct Case {
        int pieces;
        int failingWrite;  // 0: none
        bool written;
    } cases[] = {{3, 0, true}, {20, 0, true}, {20, 2, false}, {20, 15, false}};
    for (const Case& c : cases) {
        // Both numbers in one: 2015 stands for 20 pieces with write 15 failing.
        SCOPED_TRACE(c.pieces * 100 + c.failingWrite);
        class CFailingWrite : public testing_support::ForwardingFileSystem {
          public:
            CFailingWrite(platform::FileSystem& inner, int failing)
                : ForwardingFileSystem(inner), m_failing(failing) {}
            platform::Result Write(platform::FileHandle file, const char* data,
                                   std::size_t size) override {
                // Writes are counted from 1, so a failing number of 0 matches none of them.
                if (++m_writes == m_failing)
                    return platform::Result(platform::FileError::ReadOnlyVolume);
                return ForwardingFileSystem::Write(file, data, size);
            }

          private:
            int m_failing;
            int m_writes = 0;
        };
        testing_support::MemoryFileSystem memory;
        memory.AddDirectory("/d");
        CFailingWrite files(memory, c.failingWrite);
        platform::FileHandle file;
        std::string path;
        ASSERT_FALSE(memory.CreateTemporary("/d", "t-XXXXXX", nullptr, file, path).Failed());
        std::string expected;
        {
            platform::CPieceWriter writer(files, file, pieceSize);
            std::unique_ptr<char[]> piece(new char[pieceSize]);
            for (int i = 0; i < c.pieces; ++i) {
                // Neighbouring pieces hold different letters, so pieces written in the wrong order
                // would show.
                std::memset(piece.get(), 'a' + i % 26, pieceSize);
                // Piece i is write i + 1, and what precedes the failing write is expected in the
                // file: with write 15 failing, pieces 0 to 13.
                if (c.failingWrite == 0 || i + 1 < c.failingWrite)
                    expected.append(piece.get(), pieceSize);
                // The buffer is handed over and one comes back for the next piece, even after a
                // write has failed. It is filled anew each time, so its old contents do not
                // matter.
                piece = writer.Write(std::move(piece), pieceSize);
                ASSERT_TRUE(piece);
            }
            // Write gives back a buffer and no result, so a failure is learnt here, once the
            // pieces handed over have been dealt with.
            EXPECT_EQ(!writer.Drain().Failed(), c.written);
        }
        // The writer is gone by now, so nothing uses the handle any more.
        memory.Close(file);
        // Compared inside EXPECT_TRUE so that a failure does not print up to 5 MiB.
        EXPECT_TRUE(memory.Contents(path) == expected);
    }
}
