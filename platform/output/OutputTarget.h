#pragma once
// Where generated files go. A run of a target opens one delivery per file; the
// file's bytes arrive in order, and the delivery either finishes or is dropped
// (then nothing of it remains). Deliveries end before their run does.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class CRunContext;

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
    virtual void MarkClockBytes(std::uint64_t offset, std::size_t size) = 0;
    virtual void Take(std::string_view bytes) = 0;
    // The same for a full piece that the delivery may keep while it works on
    // it; gives the piece to fill next.
    virtual std::unique_ptr<char[]> TakePiece(std::unique_ptr<char[]> piece, std::size_t size) = 0;
    // True when the file holds the bytes; false once its failure is reported.
    virtual bool Finish() = 0;
};

// One generation run of a target. Whatever it starts (threads, locks) ends
// with it, whichever way the run ends.
class COutputRun {
  public:
    // Ended without Commit: the finished files that were not yet in place are
    // dropped, and every file is left as it was.
    virtual ~COutputRun() = default;
    virtual std::unique_ptr<COutputDelivery> Open(const OutputFileRequest& file) = 0;
    // True when its files, once opened (in order, on one thread), may be
    // written on threads of their own at once.
    virtual bool TakesFilesAtOnce() const { return false; }
    // Puts the finished files in place, in the order they were opened; the
    // paths of those that could not be are added to failed, once reported.
    virtual void Commit(std::vector<std::string>& failed) { (void)failed; }
};

class COutputTarget {
  public:
    virtual ~COutputTarget() = default;
    // A run that writes into the given directory fields, with the context's
    // file system and error sink. The context outlives the run.
    virtual std::unique_ptr<COutputRun> BeginRun(const CRunContext& context,
                                                 const std::vector<std::string>& directories) = 0;
};

// Keeps every finished file in memory, in the order they were finished.
class CMemoryTarget : public COutputTarget {
  public:
    struct File {
        std::string path;
        std::string bytes;
    };

    std::unique_ptr<COutputRun> BeginRun(const CRunContext& context,
                                         const std::vector<std::string>& directories) override;

    const std::vector<File>& Files() const { return m_files; }
    // The bytes of the last file finished with this path, or "" when there is none.
    std::string BytesOf(std::string_view path) const;
    void Clear() { m_files.clear(); }

  private:
    std::vector<File> m_files;
};

}  // namespace platform
