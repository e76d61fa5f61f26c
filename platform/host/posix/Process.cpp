// Processes on a POSIX host with /proc: a process is known by its id and the
// clock tick of its start, which no later process with the same id shares.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/Process.h"

namespace platform {

namespace {

// The start time of a process in clock ticks since boot; false when it
// cannot be read, with exists false when there is no such process.
bool ProcessStartTime(std::uint32_t pid, std::uint64_t& start, bool& exists) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%lu/stat", static_cast<unsigned long>(pid));
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    exists = fd >= 0 || errno != ENOENT;
    if (fd < 0)
        return false;
    char buffer[1024];
    std::size_t got = 0;
    while (got < sizeof buffer - 1) {
        ssize_t n = ::read(fd, buffer + got, sizeof buffer - 1 - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got == 0)
        return false;
    buffer[got] = '\0';
    // The fields after the command name, which may hold blanks and parentheses.
    const char* at = std::strrchr(buffer, ')');
    if (at == nullptr)
        return false;
    ++at;
    // The start time is field 22; field 3 follows the name.
    for (int field = 3; field < 22; ++field) {
        at = std::strchr(at + 1, ' ');
        if (at == nullptr)
            return false;
    }
    char* end = nullptr;
    start = std::strtoull(at + 1, &end, 10);
    return end != at + 1;
}

}  // namespace

ProcessIdentity ThisProcess() {
    static const ProcessIdentity self = [] {
        ProcessIdentity identity;
        identity.id = static_cast<std::uint32_t>(::getpid());
        bool exists = false;
        ProcessStartTime(identity.id, identity.started, exists);
        return identity;
    }();
    return self;
}

bool HasEnded(const ProcessIdentity& process) {
    std::uint64_t running = 0;
    bool exists = true;
    if (ProcessStartTime(process.id, running, exists))
        return running != process.started;  // the process id was given to another process
    return !exists;
}

void KeepFreedMemory() {
#if defined(__GLIBC__)
    // Growing lists free their old blocks at the top of the heap: trimmed
    // each time, the heap was grown and its pages faulted in again.
    ::mallopt(M_TRIM_THRESHOLD, 512 << 20);
    ::mallopt(M_TOP_PAD, 16 << 20);
#endif
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
    // The allocator's own defaults.
    ::mallopt(M_TRIM_THRESHOLD, 128 << 10);
    ::mallopt(M_TOP_PAD, 128 << 10);
#endif
}

}  // namespace platform
