#pragma once
// The user may interrupt the process at any moment (SIGINT, SIGTERM or SIGHUP
// on a POSIX host): the temporary file being written then goes with it.
#include <string>

namespace platform {

// The temporary file being written now; it is removed when an interruption
// ends the process, which then ends as it would have without us.
void SetPendingTemporary(const std::string& path);
void ClearPendingTemporary();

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
