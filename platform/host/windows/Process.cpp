// Processes on a Windows host: a process is known by its id and its creation
// time, which no later process with the same id shares.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include "platform/host/Process.h"

namespace platform {

namespace {

std::uint64_t CreationTime(HANDLE process, bool& known) {
    FILETIME created;
    FILETIME exited;
    FILETIME kernel;
    FILETIME user;
    known = ::GetProcessTimes(process, &created, &exited, &kernel, &user) != 0;
    if (!known)
        return 0;
    return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

}  // namespace

ProcessIdentity ThisProcess() {
    static const ProcessIdentity self = [] {
        ProcessIdentity identity;
        identity.id = ::GetCurrentProcessId();
        bool known = false;
        identity.started = CreationTime(::GetCurrentProcess(), known);
        return identity;
    }();
    return self;
}

bool HasEnded(const ProcessIdentity& process) {
    HANDLE handle = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process.id);
    if (handle == nullptr) {
        // No such process; one the host keeps from us (access denied) may be alive.
        return ::GetLastError() == ERROR_INVALID_PARAMETER;
    }
    bool ended = false;
    bool known = false;
    const std::uint64_t started = CreationTime(handle, known);
    DWORD exitCode = 0;
    if (known && started != process.started)
        ended = true;  // the id was given to another process since
    else if (::GetExitCodeProcess(handle, &exitCode) && exitCode != STILL_ACTIVE)
        ended = true;  // gone, though something still holds a handle to it
    ::CloseHandle(handle);
    return ended;
}

void KeepFreedMemory() {
    // The Windows heap keeps what is freed without being asked.
}

void ReturnFreedMemory() {}

}  // namespace platform
