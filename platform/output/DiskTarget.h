#pragma once
// The disk as output target. Each file is written to a temporary file beside
// it; when the run ends, the temporaries that are complete replace their
// files one after the other, so a failure or a killed run leaves the previous
// set whole. A file that cannot be written is reported as "Error: file %s
// cannot be written: REASON" and the run goes on with the next one. Where the
// file on disk is compared, nothing is written while it holds the same bytes.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/output/OutputTarget.h"

namespace platform {

struct DiskOptions {
    enum class Mode {
        Write,         // every file replaced
        WriteChanged,  // files whose bytes would not change are left alone
        Check,         // nothing written; files that are not up to date are named
    };
    Mode mode = Mode::Write;
    // False: bytes that change with the clock do not count as a change.
    bool clockBytesCount = true;
    // Relative paths are taken from here ("": the current directory).
    std::string root;
    // How long a run waits for a directory that another run holds, told once
    // through waiting when it lasts a second; after that the run writes
    // nothing. Zero: no wait.
    std::chrono::milliseconds lockWait{std::chrono::seconds(60)};
    std::function<void(const std::string& text)> waiting;
    // Files may be written on threads of their own at once (not in Check mode):
    // the file system must take calls from several threads, and errors are
    // told at the run's end.
    bool filesAtOnce = false;
};

class CDiskTarget : public COutputTarget {
  public:
    explicit CDiskTarget(DiskOptions options = {});
    ~CDiskTarget() override;

    // Locks the run's directories against other runs until the run ends,
    // and removes what dead runs left in them.
    std::unique_ptr<COutputRun> BeginRun(const CRunContext& context,
                                         const std::vector<std::string>& directories) override;

    int Failures() const { return m_failures; }
    // A run gave up waiting for a directory that another run held.
    bool GaveUpWaiting() const { return m_gaveUpWaiting; }
    // Check mode: the paths of the files that are not up to date.
    const std::vector<std::string>& OutOfDate() const { return m_outOfDate; }

  private:
    friend class CDiskRun;
    friend class CDiskDelivery;

    DiskOptions m_options;
    int m_failures = 0;
    bool m_gaveUpWaiting = false;
    std::vector<std::string> m_outOfDate;
};

}  // namespace platform
