/*
 * Cuts the bytes of an open file into lines through one buffer that is refilled a window at a
 * time. Each way of opening ends in Opened, which records the kind of file and how many bytes it
 * may give. ReadLine builds on NextLine and NextLine on NextLinePart, which needs Fill when the
 * buffer holds no line end. They share m_start, the offset of the first byte not yet given, so
 * their calls continue one another.
 */
#include "platform/host/TextReader.h"

#include "platform/host/Paths.h"

namespace platform {

TextReader::~TextReader() {
    if (m_file.IsOpen())
        m_files.Close(m_file);
}

std::string TextReader::Open(std::string_view windowsPath) {
    if (HoldsNul(windowsPath))
        return "the path holds a NUL byte";
    return Opened(m_files.OpenForReading(HostPath(m_files, windowsPath), m_file), false);
}

std::string TextReader::OpenStream(std::string_view windowsPath) {
    if (HoldsNul(windowsPath))
        return "the path holds a NUL byte";
    return Opened(m_files.OpenForStreaming(HostPath(m_files, windowsPath), m_file), true);
}

std::string TextReader::OpenStandardInput() {
    return Opened(m_files.OpenStandardInput(m_file), true);
}

std::string TextReader::Opened(Result opened, bool streams) {
    if (opened.Failed()) {
        if (streams && opened.Is(FileError::NotRegularFile))
            return "neither a regular file nor a pipe";
        return opened.Reason();
    }
    FileStatus status;
    // On failure the handle is reset after closing, so that the destructor does not close it
    // again.
    if (Result known = m_files.StatusOf(m_file, status); known.Failed()) {
        m_files.Close(m_file);
        m_file = FileHandle();
        return known.Reason();
    }
    m_regular = status.regular;
    m_identity = status.identity;
    m_unread = status.size;
    return std::string();
}

std::uint64_t TextReader::Left() const {
    return m_regular ? m_unread + (m_buffer.size() - m_start) : 0;
}

bool TextReader::Fill() {
    if (m_atEnd || !m_file.IsOpen())
        return false;
    if (m_start > 0) {
        // This moves the bytes that earlier views point to, which is why a text lasts only until
        // the next call.
        m_buffer.erase(0, m_start);
        m_start = 0;
    }
    // Less than a window is left here, so the buffer stays within two.
    // A regular file is read up to the size it had when it was opened.
    const std::size_t wanted =
        m_regular && m_unread < m_window ? static_cast<std::size_t>(m_unread) : m_window;
    const std::size_t old = m_buffer.size();
    m_buffer.resize(old + wanted);
    std::size_t got = 0;
    Result read = wanted == 0 ? Result() : m_files.Read(m_file, m_buffer.data() + old, wanted, got);
    // A failed read ends the input as the end of the file does, and what is buffered still comes
    // out as a last line; Failure tells the two apart.
    if (read.Failed() || got == 0) {
        m_buffer.resize(old);
        m_atEnd = true;
        if (read.Failed())
            m_failure = read.Reason();
        return false;
    }
    m_buffer.resize(old + got);
    if (m_regular)
        m_unread -= got;
    return true;
}

bool TextReader::NextLinePartFilling(std::string_view& text, bool& hadLineEnd, bool& more,
                                     std::size_t searchFrom) {
    more = false;
    hadLineEnd = false;
    for (;;) {
        std::size_t newline = m_buffer.find('\n', searchFrom);
        if (newline != std::string::npos) {
            std::size_t end = newline;
            if (end > m_start && m_buffer[end - 1] == '\r')
                --end;
            text = std::string_view(m_buffer).substr(m_start, end - m_start);
            hadLineEnd = true;
            m_start = newline + 1;
            return true;
        }
        if (m_buffer.size() - m_start >= m_window) {
            // A CR at the end may begin the line end: it waits for the next part.
            std::size_t size = m_buffer.size() - m_start;
            // The window is at least 2, so a part keeps at least one byte. With a window of 4,
            // "abc\r" gives "abc"; if "\n" comes next, the following part is empty with hadLineEnd
            // true.
            if (m_buffer.back() == '\r')
                --size;
            text = std::string_view(m_buffer).substr(m_start, size);
            more = true;
            m_start += size;
            return true;
        }
        searchFrom = m_buffer.size();
        std::size_t consumed = m_start;
        if (!Fill()) {
            if (m_start >= m_buffer.size())
                return false;
            text = std::string_view(m_buffer).substr(m_start);
            m_start = m_buffer.size();
            return true;
        }
        // Fill dropped the bytes before m_start: with m_start 3 and a buffer of 5, the search goes
        // on at 2, the first new byte.
        searchFrom -= consumed;
    }
}

bool TextReader::NextLine(std::string_view& text, bool& hadLineEnd) {
    bool more = false;
    if (!NextLinePart(text, hadLineEnd, more))
        return false;
    if (!more)
        return true;
    m_longLine.assign(text);
    // When the file ends right after a full part, this call gives false; the line collected so far
    // is still returned, with hadLineEnd false.
    while (more && NextLinePart(text, hadLineEnd, more))
        m_longLine += text;
    text = m_longLine;
    return true;
}

bool TextReader::ReadLine(std::string& line) {
    std::string_view text;
    bool hadLineEnd = false;
    if (!NextLine(text, hadLineEnd))
        return false;
    line.assign(text);
    if (hadLineEnd)
        line.push_back('\n');
    return true;
}

}  // namespace platform
