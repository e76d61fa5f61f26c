#include "platform/output/PieceWriter.h"

#include <new>

namespace platform {

CPieceWriter::CPieceWriter(FileSystem& files, FileHandle file, std::size_t pieceSize)
    : m_files(files), m_file(file), m_pieceSize(pieceSize) {
    // The thread never allocates: running out of memory there could not be reported.
    m_free.reserve(kMostPieces);
}

CPieceWriter::~CPieceWriter() {
    if (!m_started)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_helper.Wait();
}

std::unique_ptr<char[]> CPieceWriter::Write(std::unique_ptr<char[]> piece, std::size_t size) {
    // The first pieces are written here: for a small file a thread costs more
    // than it saves, and a large one soon has its thread.
    if (!m_started && m_writtenHere < kWrittenHere) {
        if (!m_error.Failed())
            m_error = m_files.Write(m_file, piece.get(), size);
        m_writtenHere += size;
        return piece;
    }
    if (!m_started && !m_noThread) {
        try {
            m_started = m_helper.Start([this] { Run(); });
        } catch (const std::bad_alloc&) {
        }
        m_noThread = !m_started;
    }
    if (m_noThread) {
        if (!m_error.Failed())
            m_error = m_files.Write(m_file, piece.get(), size);
        return piece;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_queue.emplace_back(std::move(piece), size);
    m_changed.notify_all();
    if (m_free.empty() && m_allocated < kMostPieces) {
        ++m_allocated;
        lock.unlock();
        return std::unique_ptr<char[]>(new char[m_pieceSize]);
    }
    m_changed.wait(lock, [this] { return !m_free.empty(); });
    std::unique_ptr<char[]> next = std::move(m_free.back());
    m_free.pop_back();
    return next;
}

Result CPieceWriter::Drain() {
    if (!m_started)
        return m_error;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.empty() && !m_writing; });
    return m_error;
}

void CPieceWriter::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        auto [piece, size] = std::move(m_queue.front());
        m_queue.pop_front();
        m_writing = true;
        const bool failed = m_error.Failed();
        lock.unlock();
        // After a failure the rest is not written: the file is given up anyway.
        Result written = failed ? Result() : m_files.Write(m_file, piece.get(), size);
        lock.lock();
        if (written.Failed())
            m_error = written;
        m_writing = false;
        m_free.push_back(std::move(piece));
        m_changed.notify_all();
    }
}

}  // namespace platform
