#pragma once
// Writes the pieces of one file on a helper thread, in order, so that the
// disk takes one piece while the next is being generated; the first 2 MiB are
// written by the caller, so that a small file starts no thread.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/host/FileSystem.h"
#include "platform/output/HelperThreads.h"

namespace platform {

class CPieceWriter {
  public:
    CPieceWriter(FileSystem& files, FileHandle file, std::size_t pieceSize);
    // Stops the thread; pieces not yet written are dropped.
    ~CPieceWriter();
    CPieceWriter(const CPieceWriter&) = delete;
    CPieceWriter& operator=(const CPieceWriter&) = delete;

    // Hands a full piece over and gives an empty one to fill next, waiting
    // while every piece is still on its way.
    std::unique_ptr<char[]> Write(std::unique_ptr<char[]> piece, std::size_t size);
    // Waits until every piece handed over is written; the first failure, if any.
    Result Drain();

  private:
    void Run();

    static constexpr int kMostPieces = 3;
    static constexpr std::uint64_t kWrittenHere = std::uint64_t{2} << 20;

    FileSystem& m_files;
    const FileHandle m_file;
    const std::size_t m_pieceSize;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::pair<std::unique_ptr<char[]>, std::size_t>> m_queue;
    std::vector<std::unique_ptr<char[]>> m_free;
    int m_allocated = 0;
    bool m_writing = false;
    bool m_stop = false;
    Result m_error;
    std::uint64_t m_writtenHere = 0;  // by the caller, before the thread starts
    bool m_noThread = false;          // none was to be had: the caller writes
    bool m_started = false;           // Run is on a helper
    CHelperGroup m_helper;
};

}  // namespace platform
