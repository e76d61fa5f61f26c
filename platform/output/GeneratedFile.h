#pragma once
// One output file being written, in text mode: each "\n" becomes CR LF and
// nothing else changes. The bytes go to the run's delivery in pieces of at
// most kPieceSize as they are written, so no file is ever held whole.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/output/Format.h"
#include "platform/output/OutputTarget.h"
#include "platform/output/PrintFormat.h"
#include "platform/output/TextMode.h"

namespace platform {

class CPiecePool;

class CGeneratedFile {
  public:
    CGeneratedFile(COutputRun& run, OutputFileRequest request);
    // A file of no run that keeps its pieces, taking them from pool, until
    // another file appends them: a part that one thread formats for another.
    explicit CGeneratedFile(CPiecePool& pool);
    // Not closed: the file is dropped and the previous one stays.
    ~CGeneratedFile() = default;
    CGeneratedFile(CGeneratedFile&&) = default;
    CGeneratedFile& operator=(CGeneratedFile&&) = default;

    static constexpr std::size_t kPieceSize = std::size_t{256} << 10;

    void Write(std::string_view text) {
        // Room for the text even if every byte were a line feed: no piece ends in it.
        if (2 * text.size() <= kPieceSize - m_used) {
            char* begin = m_piece.get();
            m_used = static_cast<std::size_t>(
                TranslateLineEnds(text, begin + m_used, begin + kPieceSize) - begin);
            return;
        }
        WriteAcrossPieces(text);
    }
    // A compiled format with its arguments (see Print). Inlined into every
    // call, and its steps taken one by one at fixed places, so that the
    // compiler knows each step there and folds it in.
    [[gnu::always_inline]] void WriteFormatted(const CompiledFormat& format,
                                               const FormatArg* args) {
        constexpr auto kSteps = std::make_index_sequence<CompiledFormat::kMaxSteps>();
        // A copy no pointer reaches: the bytes written cannot change it.
        const CompiledFormat steps = format;
        if (NeededFor(steps, args, kSteps) > kPieceSize - m_used) {
            WriteFormattedAcrossPieces(format, args);
            return;
        }
        char* out = m_piece.get() + m_used;
        WriteSteps(out, steps, args, kSteps);
        m_used = static_cast<std::size_t>(out - m_piece.get());
    }
    // Text that changes with the clock (the banner's date): an up-to-date
    // check may leave it out.
    void WriteClockText(std::string_view text);
    // True when the file holds what was written; false once its failure is reported.
    bool Close();
    // Hands everything a file of a pool holds to this file, after what it
    // holds, piece by piece as it stands; the pieces this file's delivery
    // gives back go to the pool.
    void Append(CGeneratedFile& part, CPiecePool& pool);

    const std::string& Path() const { return m_request.path; }
    // The bytes written so far, line ends as written.
    std::uint64_t Written() const { return m_flushed + m_used; }

  private:
    template <std::size_t... Step>
    [[gnu::always_inline]] static std::size_t NeededFor(const CompiledFormat& format,
                                                        const FormatArg* args,
                                                        std::index_sequence<Step...>) {
        std::size_t need = format.fixedBytes;
        ((Step < format.stepCount && format.steps[Step].then == FormatStep::Then::Text
              ? need += 2 * args[format.steps[Step].arg].Text().size()
              : 0),
         ...);
        return need;
    }
    template <std::size_t... Step>
    [[gnu::always_inline]] static void WriteSteps(char*& out, const CompiledFormat& format,
                                                  const FormatArg* args,
                                                  std::index_sequence<Step...>) {
        // Stops at the first step past the format's last.
        ((Step < format.stepCount && (WriteStep(out, format, format.steps[Step], args), true)) &&
         ...);
    }
    [[gnu::always_inline]] static void WriteStep(char*& out, const CompiledFormat& format,
                                                 const FormatStep& step, const FormatArg* args) {
        std::memcpy(out, format.text + step.begin, step.length);
        out += step.length;
        switch (step.then) {
            case FormatStep::Then::Nothing:
                break;
            case FormatStep::Then::LineEnd:
                out[0] = '\r';
                out[1] = '\n';
                out += 2;
                break;
            case FormatStep::Then::Text: {
                std::string_view text = args[step.arg].Text();
                out = TranslateLineEnds(text, out, out + 2 * text.size());
                break;
            }
            case FormatStep::Then::Number: {
                char digits[64];
                std::string_view number =
                    FormatNumber(digits, args[step.arg].Number(), step.width, step.zeroPad);
                std::memcpy(out, number.data(), number.size());
                out += number.size();
                break;
            }
        }
    }
    void WriteAcrossPieces(std::string_view text);
    void WriteFormattedAcrossPieces(const CompiledFormat& format, const FormatArg* args);
    void Flush();

    OutputFileRequest m_request;
    std::unique_ptr<COutputDelivery> m_delivery;
    std::unique_ptr<char[]> m_piece;
    std::size_t m_used = 0;
    std::uint64_t m_flushed = 0;
};

// Pieces of kPieceSize that the threads formatting one file share.
class CPiecePool {
  public:
    std::unique_ptr<char[]> Get();
    void Put(std::unique_ptr<char[]> piece);

  private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<char[]>> m_free;
};

// Prints the items [bounds[k], bounds[k + 1]) of each run k with print, into
// out, in order. With more than one run they may be formatted by several
// threads at once, each run into pieces of its own that go to out in turn:
// the bytes are those of printing every item into out one after the other.
using PrintRange = void (*)(const void* context, CGeneratedFile& out, std::size_t begin,
                            std::size_t end);
void PrintRuns(CGeneratedFile& out, const std::vector<std::size_t>& bounds, PrintRange print,
               const void* context);
// At most this many threads format one list (1: none besides the caller's;
// 0: the default). For comparing the two ways; Ignored takes as many even on a
// machine with fewer processors, so that tests run the threaded way anywhere.
enum class ProcessorBound { Kept, Ignored };
void SetMostFormattingThreads(std::size_t most, ProcessorBound bound = ProcessorBound::Kept);

// Formats straight into the file, each piece translated as it goes in. The
// format is a literal, taken apart when compiled.
template <typename... Args>
[[gnu::always_inline]] inline void Print(CGeneratedFile& out,
                                         PrintFormat<std::type_identity_t<Args>...> format,
                                         const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    out.WriteFormatted(format.Compiled(), list);
}

// A format known only when the program runs (a file line made from a table).
struct RuntimeFormat {
    explicit RuntimeFormat(std::string_view text) : text(text) {}
    std::string_view text;
};

template <typename... Args>
void Print(CGeneratedFile& out, RuntimeFormat format, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    FormatEach(
        format.text, list, sizeof...(Args),
        [](void* file, std::string_view text) { static_cast<CGeneratedFile*>(file)->Write(text); },
        &out);
}

}  // namespace platform

// Opens an output file of a run; when its directory is missing, that
// directory is created (one level) and the open tried once more.
platform::CGeneratedFile OpenGeneratedFile(platform::COutputRun& run, const std::string& path,
                                           const std::string& directoryField);
bool CloseGeneratedFile(platform::CGeneratedFile& out);
