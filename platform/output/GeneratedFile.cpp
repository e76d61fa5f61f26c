#include "platform/output/GeneratedFile.h"

namespace platform {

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
