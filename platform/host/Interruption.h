#pragma once
// The user may interrupt the process at any moment (SIGINT, SIGTERM or SIGHUP
// on a POSIX host): the temporary files of the run then go with it.
#include <string>

namespace platform {

// A temporary file of the run, removed when an interruption ends the process,
// which then ends as it would have without us. A run holds one per file until
// its end; beyond kMaxPending at once the rest are left to the next run.
constexpr int kMaxPending = 32;
void AddPendingTemporary(const std::string& path);
void RemovePendingTemporary(const std::string& path);

// Holds interruptions back in this thread while it lives, so that one cannot
// come between creating a temporary file and making it pending.
class CInterruptionsHeld {
  public:
    CInterruptionsHeld();
    ~CInterruptionsHeld();
    CInterruptionsHeld(const CInterruptionsHeld&) = delete;
    CInterruptionsHeld& operator=(const CInterruptionsHeld&) = delete;

  private:
    // What was held before, in the host's own form.
    alignas(8) unsigned char m_previous[128];
};

}  // namespace platform
