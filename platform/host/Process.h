#pragma once
// Processes as a later run sees them: whether the run that left a temporary
// file is still alive.
#include <cstdint>

namespace platform {

// A process and the time it started (in the host's own units): a process id
// alone may have been given to another process since.
struct ProcessIdentity {
    std::uint32_t id = 0;
    std::uint64_t started = 0;
};

ProcessIdentity ThisProcess();

// True only when the process is known to have ended; a live one, or one the
// host cannot tell about, is not.
bool HasEnded(const ProcessIdentity& process);

// While a process builds its model: memory it frees is kept for what it
// allocates next instead of going back to the host at once (where the host's
// allocator would hand it back and fault it in again).
void KeepFreedMemory();
// Gives back what was freed and kept, and keeps no more.
void ReturnFreedMemory();

}  // namespace platform
