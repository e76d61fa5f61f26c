/*
 * Builds generated files in memory and hands each one over whole to an output target. Text printed
 * to a file is stored in fixed-size pieces with line feeds turned into CR LF, and
 * CloseGeneratedFile passes those pieces to the installed target, or to the disk when none is
 * installed. Destroying a file only recycles its pieces, so a file that was never closed is not
 * delivered. The installed target and the spare pieces are process-wide statics without a lock.
 */
#include "generator/Conventions.h"

#include <algorithm>
#include <cstring>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Messages.h"

namespace {

// Returns a reference to the pointer so that SetOutputTarget can assign through it; null selects
// the disk.
COutputTarget*& InstalledTarget() {
    static COutputTarget* target = nullptr;
    return target;
}

// The disk target is created on first use and lives until exit, so its failure count runs across
// files.
COutputTarget& CurrentTarget() {
    static CDiskTarget disk;
    return InstalledTarget() != nullptr ? *InstalledTarget() : disk;
}

// Pieces of files already handed over, kept for the next file: fresh memory
// for every file of a large run costs more than formatting it.
std::vector<std::unique_ptr<char[]>>& SparePieces() {
    static std::vector<std::unique_ptr<char[]>> spare;
    return spare;
}

constexpr std::size_t kMostSparePieces = 64;

}  // namespace

// Buffers beyond the cap stay in m_pieces and are freed with it. Null ones are skipped because
// StartPiece uses whatever it takes from the spare list.
CGeneratedFile::~CGeneratedFile() {
    auto& spare = SparePieces();
    for (Piece& piece : m_pieces) {
        if (spare.size() >= kMostSparePieces)
            break;
        if (piece.data)
            spare.push_back(std::move(piece.data));
    }
}

// Neither a new nor a reused buffer is cleared, so only the first size bytes of a piece mean
// anything.
void CGeneratedFile::StartPiece() {
    auto& spare = SparePieces();
    Piece piece;
    if (spare.empty()) {
        piece.data.reset(new char[kPieceSize]);
    } else {
        piece.data = std::move(spare.back());
        spare.pop_back();
    }
    m_pieces.push_back(std::move(piece));
}

// Callers pass bare line feeds; a text already holding CR LF would come out as CR CR LF. The worst
// case doubles the length: 10 bytes need 20 free, and with 19 free the slower path below runs.
void CGeneratedFile::Write(std::string_view text) {
    // Most texts are a line or less and fit the current piece even if every
    // byte were a line feed: copy them in one go.
    if (!m_pieces.empty() && kPieceSize - m_pieces.back().size >= 2 * text.size()) {
        Piece& piece = m_pieces.back();
        char* out = piece.data.get() + piece.size;
        while (!text.empty()) {
            const void* found = std::memchr(text.data(), '\n', text.size());
            std::size_t run = found ? static_cast<const char*>(found) - text.data() : text.size();
            std::memcpy(out, text.data(), run);
            out += run;
            if (!found)
                break;
            *out++ = '\r';
            *out++ = '\n';
            text.remove_prefix(run + 1);
        }
        piece.size = static_cast<std::size_t>(out - piece.data.get());
        return;
    }
    // Append checks the space for each part, so a long text, or even one CR LF pair, may be split
    // across two pieces.
    std::size_t at = 0;
    for (;;) {
        std::size_t newline = text.find('\n', at);
        if (newline == std::string_view::npos) {
            Append(text.substr(at));
            return;
        }
        Append(text.substr(at, newline - at));
        Append("\r\n");
        at = newline + 1;
    }
}

// With 3 bytes left in the piece, a run of 10 is stored as 3 and then 7 in the next. Empty input
// starts no piece.
void CGeneratedFile::Append(std::string_view bytes) {
    while (!bytes.empty()) {
        if (m_pieces.empty() || m_pieces.back().size == kPieceSize)
            StartPiece();
        Piece& piece = m_pieces.back();
        std::size_t taken = std::min(bytes.size(), kPieceSize - piece.size);
        std::memcpy(piece.data.get() + piece.size, bytes.data(), taken);
        piece.size += taken;
        bytes.remove_prefix(taken);
    }
}

// The views point into the pieces, so they must not outlive the file.
std::vector<std::string_view> CGeneratedFile::PieceViews() const {
    std::vector<std::string_view> views;
    views.reserve(m_pieces.size());
    for (const Piece& piece : m_pieces)
        views.emplace_back(piece.data.get(), piece.size);
    return views;
}

std::string CGeneratedFile::Bytes() const {
    std::string bytes;
    for (std::string_view piece : PieceViews())
        bytes += piece;
    return bytes;
}

void CDiskTarget::Deliver(const CGeneratedFile& file) {
    if (m_skipUnchanged) {
        if (platform::FileHoldsBytes(file.Path(), file.PieceViews()))
            return;
    }
    std::string reason =
        platform::ReplaceFileContents(file.Path(), file.PieceViews(), file.DirectoryToCreate());
    // An empty reason means success. A failure is counted and reported, and control returns
    // normally so later files can still be delivered.
    if (!reason.empty()) {
        ++m_failures;
        platform::ReportError(
            platform::Format("Error: file %s cannot be written: %s", file.Path(), reason));
    }
}

// The target is not owned here and must outlive its installation. Pass the returned pointer back
// to restore the earlier target.
COutputTarget* SetOutputTarget(COutputTarget* target) {
    COutputTarget* previous = InstalledTarget();
    InstalledTarget() = target;
    return previous;
}

CGeneratedFile OpenGeneratedFile(const std::string& path, const std::string& directoryField) {
    return CGeneratedFile(path, directoryField, true);
}

CGeneratedFile OpenFileOnce(const std::string& path) {
    return CGeneratedFile(path, "", false);
}

void CloseGeneratedFile(CGeneratedFile& out) {
    CurrentTarget().Deliver(out);
}

void WriteFileBanner(CGeneratedFile& out, std::string_view fileLineFormat, BannerForm form,
                     const std::string& server) {
    Print(out, "//-----------------------------------------\n");
    Print(out, fileLineFormat, server);
    Print(out, "//  Created by Morvalen \n");
    // The clock is read once, so the printed date and time belong to the same moment.
    platform::UtcTime now = platform::NowUtc();
    Print(out, "//  Date (dd-mm-yyyy):  %02d-%02d-%04d    Time (hh:mm):%02d:%02d\n", now.day,
          now.month, now.year, now.hour, now.minute);
    if (form == BannerForm::Short) {
        Print(out, "//-----------------------------------------\n\n");
        return;
    }
    Print(out, "//------------------------------------------------------\n");
    Print(out, "//-----Save code, that you added, in other file,--------\n");
    Print(out, "//-----because this file will be created repeteadly-----\n");
    Print(out, "//-----by Morvalen at the next time---------------------\n");
    Print(out, "//------------------------------------------------------\n\n");
}

std::string UpperCase(std::string text) {
    for (char& c : text) {
        // For example, 'c' is 99, and 99 - 97 + 65 gives 67, 'C'.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}
