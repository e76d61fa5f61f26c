#pragma once
// What a generation run uses of the world: where its files go, the file
// system, the clock and where its errors are told. The caller owns it and
// hands it to the run; the run keeps nothing of it past its end.
#include <string>

#include "platform/host/Clock.h"
#include "platform/host/FileSystem.h"
#include "platform/output/Messages.h"

namespace platform {

class COutputTarget;

class CRunContext {
  public:
    // An empty clock is the system clock; empty errors go to the installed sink.
    explicit CRunContext(COutputTarget& target, FileSystem& files = HostFileSystem(),
                         ClockSource clock = {}, ErrorSink errors = {})
        : m_target(&target),
          m_files(&files),
          m_clock(std::move(clock)),
          m_errors(std::move(errors)) {}

    COutputTarget& Target() const { return *m_target; }
    FileSystem& Files() const { return *m_files; }
    UtcTime Now() const { return NowUtc(m_clock); }
    void ReportError(const std::string& text) const;

    // The same context with one service replaced.
    CRunContext WithTarget(COutputTarget& target) const;
    CRunContext WithFiles(FileSystem& files) const;
    CRunContext WithClock(ClockSource clock) const;
    CRunContext WithErrors(ErrorSink errors) const;

  private:
    COutputTarget* m_target;
    FileSystem* m_files;
    ClockSource m_clock;
    ErrorSink m_errors;
};

// The context of the entry points that take none (the model's writers, its
// reading of a project file): unless one is installed, the disk, the host's
// file system, the system clock and the installed error sink.
const CRunContext& InstalledContext();
// Installs a context (null: the default) and returns the previous one.
const CRunContext* InstallContext(const CRunContext* context);

}  // namespace platform
