// Interruptions on a Windows host: Ctrl+C, Ctrl+Break and closing the console
// window. The system calls the handler on a thread of its own while the run
// goes on, so the pending paths are kept under a lock that the handler takes
// and, once it has removed the file, keeps until the process is gone.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "platform/host/Interruption.h"
#include "platform/host/windows/WidePaths.h"

namespace platform {

namespace {

// Entered again by a thread that holds it, and held by one thread at a time.
struct PendingState {
    PendingState() { ::InitializeCriticalSection(&lock); }
    CRITICAL_SECTION lock;
    std::vector<std::wstring> paths;  // in the form DeleteFileW takes, made before it is needed
};

PendingState& Pending() {
    static PendingState state;
    return state;
}

BOOL WINAPI RemovePendingAndEnd(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    PendingState& pending = Pending();
    // Never left: the run cannot make another temporary before the process ends.
    ::EnterCriticalSection(&pending.lock);
    for (const std::wstring& path : pending.paths)
        ::DeleteFileW(path.c_str());
    // Not handled here: the system's own handler ends the process as it
    // would have without us.
    return FALSE;
}

void InstallHandler() {
    static const bool installed = ::SetConsoleCtrlHandler(RemovePendingAndEnd, TRUE) != 0;
    (void)installed;
}

}  // namespace

void AddPendingTemporary(const std::string& path) {
    InstallHandler();
    std::wstring wide;
    if (win::WideHostPath(path, wide) != ERROR_SUCCESS)
        return;
    PendingState& pending = Pending();
    ::EnterCriticalSection(&pending.lock);
    if (pending.paths.size() < static_cast<std::size_t>(kMaxPending)) {
        try {
            pending.paths.push_back(std::move(wide));
        } catch (const std::bad_alloc&) {
            // left to the next run
        }
    }
    ::LeaveCriticalSection(&pending.lock);
}

void RemovePendingTemporary(const std::string& path) {
    std::wstring wide;
    if (win::WideHostPath(path, wide) != ERROR_SUCCESS)
        return;
    PendingState& pending = Pending();
    ::EnterCriticalSection(&pending.lock);
    auto found = std::find(pending.paths.begin(), pending.paths.end(), wide);
    if (found != pending.paths.end())
        pending.paths.erase(found);
    ::LeaveCriticalSection(&pending.lock);
}

CInterruptionsHeld::CInterruptionsHeld() {
    InstallHandler();
    ::EnterCriticalSection(&Pending().lock);
}

CInterruptionsHeld::~CInterruptionsHeld() {
    ::LeaveCriticalSection(&Pending().lock);
}

}  // namespace platform
