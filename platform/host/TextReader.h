#pragma once
// Reads a file in text mode: each line with its line end turned into "\n"
// (from CR LF or a lone LF); lines of any length are read whole.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/host/FileSystem.h"

namespace platform {

class TextReader {
  public:
    // A line longer than the window is given in parts (NextLinePart), so that
    // reading never holds more than two windows of the file.
    static constexpr std::size_t kWindow = 65536;

    explicit TextReader(FileSystem& files, std::size_t window = kWindow)
        : m_files(files), m_window(window < 2 ? 2 : window) {}
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // Gives "" when the file is open, else the reason. A regular file only,
    // read up to the size it had when it was opened, however it grows.
    std::string Open(std::string_view windowsPath);
    // The same, but a pipe is taken too and read as a stream to its end.
    std::string OpenStream(std::string_view windowsPath);
    // Standard input, as OpenStream takes a file.
    std::string OpenStandardInput();
    // Whether the open file is a regular one; which file it is then.
    bool IsRegularFile() const { return m_regular; }
    const FileIdentity& Identity() const { return m_identity; }
    // The bytes a regular file has still to give, lines ends counted as in
    // the file; 0 for a stream, whose end is not known.
    std::uint64_t Left() const;
    // The next line, with "\n" where the file had a line end; false at the end.
    bool ReadLine(std::string& line);
    // The same without a copy: text is the line without its line end and stays
    // valid until the next call.
    bool NextLine(std::string_view& text, bool& hadLineEnd);
    // The next line, or the next part of it: more is true when the line goes on
    // in the next part. A part never ends between the CR and LF of a line end.
    bool NextLinePart(std::string_view& text, bool& hadLineEnd, bool& more) {
        // Nearly every call: a whole line already in the buffer.
        const char* start = m_buffer.data() + m_start;
        const std::size_t held = m_buffer.size() - m_start;
        const void* newline = held == 0 ? nullptr : std::memchr(start, '\n', held);
        if (newline == nullptr)
            return NextLinePartFilling(text, hadLineEnd, more, m_buffer.size());
        const std::size_t length =
            static_cast<std::size_t>(static_cast<const char*>(newline) - start);
        text =
            std::string_view(start, length > 0 && start[length - 1] == '\r' ? length - 1 : length);
        hadLineEnd = true;
        more = false;
        m_start += length + 1;
        return true;
    }
    // "" unless a read failed; the reason then.
    const std::string& Failure() const { return m_failure; }

  private:
    std::string Opened(Result opened, bool streams);
    // NextLinePart once the buffer from searchFrom on holds no line end.
    bool NextLinePartFilling(std::string_view& text, bool& hadLineEnd, bool& more,
                             std::size_t searchFrom);
    bool Fill();

    FileSystem& m_files;
    const std::size_t m_window;
    FileHandle m_file;
    bool m_regular = false;
    FileIdentity m_identity;
    std::uint64_t m_unread = 0;  // of a regular file, up to its size when opened
    std::string m_buffer;
    std::size_t m_start = 0;
    bool m_atEnd = false;
    std::string m_failure;
    std::string m_longLine;  // NextLine's line when it came in parts
};

}  // namespace platform
