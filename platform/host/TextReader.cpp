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
    if (Result opened = m_files.OpenForReading(HostPath(m_files, windowsPath), m_file);
        opened.Failed())
        return opened.Reason();
    return std::string();
}

bool TextReader::Fill() {
    if (m_atEnd || !m_file.IsOpen())
        return false;
    if (m_start > 0) {
        m_buffer.erase(0, m_start);
        m_start = 0;
    }
    // Less than a window is left here, so the buffer stays within two.
    const std::size_t old = m_buffer.size();
    m_buffer.resize(old + m_window);
    std::size_t got = 0;
    Result read = m_files.Read(m_file, m_buffer.data() + old, m_window, got);
    if (read.Failed() || got == 0) {
        m_buffer.resize(old);
        m_atEnd = true;
        if (read.Failed())
            m_failure = read.Reason();
        return false;
    }
    m_buffer.resize(old + got);
    return true;
}

bool TextReader::NextLinePart(std::string_view& text, bool& hadLineEnd, bool& more) {
    more = false;
    hadLineEnd = false;
    std::size_t searchFrom = m_start;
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
