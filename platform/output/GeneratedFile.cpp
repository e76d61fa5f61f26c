#include "platform/output/GeneratedFile.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <optional>
#include <thread>
#include <utility>

#include "platform/output/HelperThreads.h"

namespace platform {

namespace {

// Keeps the pieces of a part until a file appends them.
class CKeptPieces : public COutputDelivery {
  public:
    explicit CKeptPieces(CPiecePool& pool) : m_pool(pool) {}
    void MarkClockBytes(std::uint64_t, std::size_t) override {}
    void Take(std::string_view) override {}
    std::unique_ptr<char[]> TakePiece(std::unique_ptr<char[]> piece, std::size_t size) override {
        pieces.emplace_back(std::move(piece), size);
        return m_pool.Get();
    }
    bool Finish() override { return true; }

    std::vector<std::pair<std::unique_ptr<char[]>, std::size_t>> pieces;

  private:
    CPiecePool& m_pool;
};

}  // namespace

std::unique_ptr<char[]> CPiecePool::Get() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_free.empty()) {
            std::unique_ptr<char[]> piece = std::move(m_free.back());
            m_free.pop_back();
            return piece;
        }
    }
    return std::unique_ptr<char[]>(new char[CGeneratedFile::kPieceSize]);
}

void CPiecePool::Put(std::unique_ptr<char[]> piece) {
    if (!piece)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_free.push_back(std::move(piece));
}

CGeneratedFile::CGeneratedFile(CPiecePool& pool)
    : m_request({}, {}), m_delivery(std::make_unique<CKeptPieces>(pool)), m_piece(pool.Get()) {}

void CGeneratedFile::Append(CGeneratedFile& part, CPiecePool& pool) {
    auto& kept = static_cast<CKeptPieces&>(*part.m_delivery);
    if (part.m_used > 0)
        kept.pieces.emplace_back(std::move(part.m_piece), part.m_used);
    else
        pool.Put(std::move(part.m_piece));
    part.m_used = 0;
    for (auto& [piece, size] : kept.pieces) {
        // A few bytes are copied rather than sent as a piece of their own.
        if (size <= kPieceSize / 16 && size <= kPieceSize - m_used) {
            std::memcpy(m_piece.get() + m_used, piece.get(), size);
            m_used += size;
            pool.Put(std::move(piece));
            continue;
        }
        Flush();
        pool.Put(m_delivery->TakePiece(std::move(piece), size));
        m_flushed += size;
    }
    kept.pieces.clear();
}

CGeneratedFile::CGeneratedFile(COutputRun& run, OutputFileRequest request)
    : m_request(std::move(request)),
      m_delivery(run.Open(m_request)),
      m_piece(new char[kPieceSize]) {}

void CGeneratedFile::WriteAcrossPieces(std::string_view text) {
    while (!text.empty()) {
        char* begin = m_piece.get();
        char* end = TranslateLineEnds(text, begin + m_used, begin + kPieceSize);
        m_used = static_cast<std::size_t>(end - begin);
        if (!text.empty())
            Flush();
    }
}

void CGeneratedFile::WriteFormattedAcrossPieces(const CompiledFormat& format,
                                                const FormatArg* args) {
    for (std::size_t i = 0; i < format.stepCount; ++i) {
        const FormatStep& step = format.steps[i];
        Write(std::string_view(format.text + step.begin, step.length));
        switch (step.then) {
            case FormatStep::Then::Nothing:
                break;
            case FormatStep::Then::LineEnd:
                Write("\n");
                break;
            case FormatStep::Then::Text:
                Write(args[step.arg].Text());
                break;
            case FormatStep::Then::Number: {
                char digits[64];
                Write(FormatNumber(digits, args[step.arg].Number(), step.width, step.zeroPad));
                break;
            }
        }
    }
}

void CGeneratedFile::WriteClockText(std::string_view text) {
    // Kept within one piece, so that the mark comes before its bytes leave.
    if (kPieceSize - m_used < 2 * text.size())
        Flush();
    std::uint64_t offset = m_flushed + m_used;
    Write(text);
    m_delivery->MarkClockBytes(offset, static_cast<std::size_t>(m_flushed + m_used - offset));
}

void CGeneratedFile::Flush() {
    if (m_used == 0)
        return;
    m_piece = m_delivery->TakePiece(std::move(m_piece), m_used);
    m_flushed += m_used;
    m_used = 0;
}

// Formatting is about twice as fast as writing; more threads only take the
// memory bandwidth the writing needs.
constexpr std::size_t kMostThreads = 4;
std::atomic<std::size_t> g_mostThreads{kMostThreads};
std::atomic<bool> g_pastProcessors{false};

void SetMostFormattingThreads(std::size_t most, ProcessorBound bound) {
    g_mostThreads = most == 0 ? kMostThreads : most;
    g_pastProcessors = bound == ProcessorBound::Ignored;
}

void PrintRuns(CGeneratedFile& out, const std::vector<std::size_t>& bounds, PrintRange print,
               const void* context) {
    const std::size_t runs = bounds.size() < 2 ? 0 : bounds.size() - 1;
    const std::size_t threads =
        runs < 2
            ? runs
            : std::min<std::size_t>(
                  {runs,
                   g_pastProcessors ? runs : std::max(1u, std::thread::hardware_concurrency()) - 1,
                   g_mostThreads.load()});
    if (threads < 2) {
        if (runs > 0)
            print(context, out, bounds.front(), bounds.back());
        return;
    }
    // At most this many runs are formatted ahead of the one going to out:
    // the memory of a file in parts stays a few pieces per thread.
    const std::size_t window = threads + 1;
    // Kept from one list to the next: a fresh piece costs a page fault for
    // every 4 KiB of it, taken while the pieces of another list sit freed.
    static CPiecePool& pool = *new CPiecePool;
    std::mutex mutex;
    // Each side is woken only when the other has what it waits for: a wake-up
    // costs more than formatting a few lines.
    std::condition_variable runReady;
    std::condition_variable roomMade;
    std::vector<std::optional<CGeneratedFile>> done(runs);
    std::size_t next = 0;
    std::size_t appended = 0;
    std::size_t workersWaiting = 0;
    bool stop = false;
    std::exception_ptr failure;
    auto work = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            ++workersWaiting;
            roomMade.wait(lock, [&] { return stop || next == runs || next < appended + window; });
            --workersWaiting;
            if (stop || next == runs)
                return;
            const std::size_t run = next++;
            lock.unlock();
            try {
                CGeneratedFile part(pool);
                print(context, part, bounds[run], bounds[run + 1]);
                lock.lock();
                done[run].emplace(std::move(part));
                if (run == appended)
                    runReady.notify_one();
            } catch (...) {
                lock.lock();
                if (!failure)
                    failure = std::current_exception();
                stop = true;
                runReady.notify_one();
            }
        }
    };
    // Every helper's work ends before this does, whichever way it ends: the
    // stop is told first, then the group waits.
    CHelperGroup helpers;
    struct Stopped {
        std::mutex& mutex;
        std::condition_variable& roomMade;
        bool& stop;
        ~Stopped() {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
            roomMade.notify_all();
        }
    } stopped{mutex, roomMade, stop};
    for (std::size_t i = 0; i < threads; ++i) {
        if (!helpers.Start(work))
            break;
    }
    if (helpers.Started() == 0) {
        // No thread to be had: everything is printed here.
        print(context, out, bounds.front(), bounds.back());
        return;
    }
    for (std::size_t run = 0; run < runs; ++run) {
        std::unique_lock<std::mutex> lock(mutex);
        runReady.wait(lock, [&] { return done[run].has_value() || failure; });
        if (failure)
            std::rethrow_exception(failure);
        CGeneratedFile part = std::move(*done[run]);
        done[run].reset();
        appended = run + 1;
        if (workersWaiting > 0)
            roomMade.notify_one();
        lock.unlock();
        out.Append(part, pool);
    }
}

bool CGeneratedFile::Close() {
    if (!m_delivery)
        return false;
    // The last piece is handed over in place: a small file needs no more.
    if (m_used > 0)
        m_delivery->Take(std::string_view(m_piece.get(), m_used));
    const bool written = m_delivery->Finish();
    m_delivery.reset();
    m_piece.reset();
    return written;
}

}  // namespace platform

platform::CGeneratedFile OpenGeneratedFile(platform::COutputRun& run, const std::string& path,
                                           const std::string& directoryField) {
    return platform::CGeneratedFile(run, {path, directoryField, true});
}

bool CloseGeneratedFile(platform::CGeneratedFile& out) {
    return out.Close();
}
