#pragma once
// One output file being written, in text mode: each "\n" becomes CR LF and
// nothing else changes. The bytes go to the current output target in pieces
// of at most kPieceSize as they are written, so no file is ever held whole.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Format.h"
#include "platform/OutputTarget.h"
#include "platform/TextMode.h"

namespace platform {

class CGeneratedFile {
  public:
    explicit CGeneratedFile(OutputFileRequest request);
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
    // Text that changes with the clock (the banner's date): an up-to-date
    // check may leave it out.
    void WriteClockText(std::string_view text);
    void Close();

    const std::string& Path() const { return m_request.path; }

  private:
    void WriteAcrossPieces(std::string_view text);
    void Flush();

    OutputFileRequest m_request;
    std::unique_ptr<COutputDelivery> m_delivery;
    std::unique_ptr<char[]> m_piece;
    std::size_t m_used = 0;
    std::uint64_t m_flushed = 0;
};

// Formats straight into the file, each piece translated as it goes in.
template <typename... Args>
void Print(CGeneratedFile& out, std::string_view format, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    FormatEach(
        format, list, sizeof...(Args),
        [](void* file, std::string_view text) { static_cast<CGeneratedFile*>(file)->Write(text); },
        &out);
}

}  // namespace platform

// Opens an output file; when its directory is missing, that directory is
// created (one level) and the open tried once more.
platform::CGeneratedFile OpenGeneratedFile(const std::string& path,
                                           const std::string& directoryField);
// The same, tried once, without creating the directory.
platform::CGeneratedFile OpenFileOnce(const std::string& path, const std::string& directoryField);
void CloseGeneratedFile(platform::CGeneratedFile& out);
