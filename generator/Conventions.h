#pragma once
// What every output file shares: how it is opened, written in text mode,
// headed by its banner and handed over when closed.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Format.h"

// One output file being written. Text mode: each "\n" becomes CR LF and nothing
// else changes. The bytes are held until CloseGeneratedFile hands them on, in
// pieces of at most kPieceSize, so that a large file is never moved as it grows.
class CGeneratedFile {
  public:
    CGeneratedFile(std::string path, std::string directoryField, bool createsDirectory)
        : m_path(std::move(path)),
          m_directoryField(std::move(directoryField)),
          m_createsDirectory(createsDirectory) {}
    ~CGeneratedFile();
    CGeneratedFile(CGeneratedFile&&) = default;
    CGeneratedFile& operator=(CGeneratedFile&&) = default;

    static constexpr std::size_t kPieceSize = std::size_t{1} << 20;

    void Write(std::string_view text);

    const std::string& Path() const { return m_path; }
    // The directory that is created when missing; empty when the open is tried once only.
    std::string DirectoryToCreate() const { return m_createsDirectory ? m_directoryField : ""; }
    std::vector<std::string_view> PieceViews() const;
    // All the bytes in one string: a copy, for checks and tests.
    std::string Bytes() const;
    // Reused by Print, so that formatting a line allocates nothing.
    std::string& Scratch() { return m_scratch; }

  private:
    struct Piece {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
    };

    void Append(std::string_view bytes);
    void StartPiece();

    std::string m_path;
    std::string m_directoryField;
    bool m_createsDirectory;
    std::vector<Piece> m_pieces;
    std::string m_scratch;
};

template <typename... Args>
void Print(CGeneratedFile& out, std::string_view format, const Args&... args) {
    std::string& line = out.Scratch();
    line.clear();
    platform::AppendFormat(line, format, args...);
    out.Write(line);
}

// Where closed files go: the disk by default; the command-line generator's
// check mode compares them instead.
class COutputTarget {
  public:
    virtual ~COutputTarget() = default;
    virtual void Deliver(const CGeneratedFile& file) = 0;
};

// Writes each file whole or not at all; a file that cannot be written is
// reported as "Error: file %s cannot be written: REASON" and the run goes on.
class CDiskTarget : public COutputTarget {
  public:
    explicit CDiskTarget(bool skipUnchanged = false) : m_skipUnchanged(skipUnchanged) {}
    void Deliver(const CGeneratedFile& file) override;
    int Failures() const { return m_failures; }

  private:
    bool m_skipUnchanged;
    int m_failures = 0;
};

// Installs a target (null: the plain disk target) and returns the previous one.
COutputTarget* SetOutputTarget(COutputTarget* target);

// Opens an output file; when that fails the directory is created, one level, and
// the open tried once more (this happens when the file is handed over).
CGeneratedFile OpenGeneratedFile(const std::string& path, const std::string& directoryField);
// The same, tried once, without creating the directory.
CGeneratedFile OpenFileOnce(const std::string& path);
void CloseGeneratedFile(CGeneratedFile& out);

enum class BannerForm { Short, Long };
void WriteFileBanner(CGeneratedFile& out, std::string_view fileLineFormat, BannerForm form,
                     const std::string& server);

// Upper case changes a to z only; every other byte stays.
std::string UpperCase(std::string text);
