#pragma once
// Where generated files go. A target opens one delivery per file; the file's
// bytes arrive in order, and the delivery either finishes or is dropped (then
// nothing of it remains). The disk is the target unless another is installed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct OutputFileRequest {
    OutputFileRequest(std::string path, std::string directoryField, bool createsDirectory = true,
                      std::string alsoNamed = {})
        : path(std::move(path)),
          directoryField(std::move(directoryField)),
          createsDirectory(createsDirectory),
          alsoNamed(std::move(alsoNamed)) {}

    std::string path;              // as the model spells it (backslashes)
    std::string directoryField;    // the directory the path was formed from
    bool createsDirectory = true;  // made, one level, when missing
    // Another spelling of the file's name, in letter case only, under which the
    // file is known too ("StdAfx.h" for "stdafx.h"); "" for none. The disk gives
    // the file that name where the file system tells the spellings apart.
    std::string alsoNamed;
};

class COutputDelivery {
  public:
    // Dropped before Finish: the file is left as it was.
    virtual ~COutputDelivery() = default;
    // Marks bytes that change with the clock, before they are taken.
    virtual void MarkClockBytes(std::uint64_t offset, std::size_t size) {
        (void)offset;
        (void)size;
    }
    virtual void Take(std::string_view bytes) = 0;
    // The same for a full piece that the delivery may keep while it works on
    // it; gives the piece to fill next.
    virtual std::unique_ptr<char[]> TakePiece(std::unique_ptr<char[]> piece, std::size_t size) {
        Take(std::string_view(piece.get(), size));
        return piece;
    }
    virtual void Finish() = 0;
};

// Lives for one generation run (see COutputTarget::BeginRun).
class CRunScope {
  public:
    virtual ~CRunScope() = default;
};

class COutputTarget {
  public:
    virtual ~COutputTarget() = default;
    virtual std::unique_ptr<COutputDelivery> Open(const OutputFileRequest& file) = 0;
    // Called before the files of a run, with the directory fields it writes into.
    virtual std::unique_ptr<CRunScope> BeginRun(const std::vector<std::string>& directories) {
        (void)directories;
        return nullptr;
    }
};

// Installs a target (null: the disk) and returns the previous one.
COutputTarget* SetOutputTarget(COutputTarget* target);
COutputTarget& CurrentOutputTarget();

// Keeps every finished file in memory, in the order they were finished.
class CMemoryTarget : public COutputTarget {
  public:
    struct File {
        std::string path;
        std::string bytes;
    };

    std::unique_ptr<COutputDelivery> Open(const OutputFileRequest& file) override;

    const std::vector<File>& Files() const { return m_files; }
    // The bytes of the last file finished with this path, or "" when there is none.
    std::string BytesOf(std::string_view path) const;
    void Clear() { m_files.clear(); }

  private:
    std::vector<File> m_files;
};

}  // namespace platform
