#pragma once
// Names and clean-up of the temporary files that output is written to.
#include <signal.h>

#include <string>

namespace platform {

// The name pattern of this process's temporary files, for mkstemp. The length
// is fixed, whatever the target's name; the name carries the process id and
// start time, so that a later run can tell a dead run's leftovers.
std::string TemporaryNamePattern();

// Removes, from a directory of this host, the temporary files of runs that
// are no longer alive; a live run's are never touched.
void RemoveStaleTemporaries(const std::string& directory);

// The temporary file being written now; it is removed when SIGINT, SIGTERM or
// SIGHUP ends the process (which then ends with the signal's usual status).
void SetPendingTemporary(const std::string& path);
void ClearPendingTemporary();

// Holds those signals back in this thread while it lives, so that one cannot
// come between creating a temporary file and making it pending.
class CSignalsHeld {
  public:
    CSignalsHeld();
    ~CSignalsHeld();
    CSignalsHeld(const CSignalsHeld&) = delete;
    CSignalsHeld& operator=(const CSignalsHeld&) = delete;

  private:
    sigset_t m_previous;
};

}  // namespace platform
