// Interruptions on a Windows host: Ctrl+C, Ctrl+Break and closing the console
// window. The system calls the handler on a thread of its own while the run
// goes on, so the pending path is kept under a lock that the handler takes
// and, once it has removed the file, keeps until the process is gone.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <string>

#include "platform/host/Interruption.h"
#include "platform/host/windows/WidePaths.h"

namespace platform {

namespace {

// Entered again by a thread that holds it, and held by one thread at a time.
struct PendingState {
    PendingState() { ::InitializeCriticalSection(&lock); }
    CRITICAL_SECTION lock;
    std::wstring path;  // in the form DeleteFileW takes, made before it is needed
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
    if (!pending.path.empty())
        ::DeleteFileW(pending.path.c_str());
    // Not handled here: the system's own handler ends the process as it
    // would have without us.
    return FALSE;
}

void InstallHandler() {
    static const bool installed = ::SetConsoleCtrlHandler(RemovePendingAndEnd, TRUE) != 0;
    (void)installed;
}

}  // namespace

void SetPendingTemporary(const std::string& path) {
    InstallHandler();
    std::wstring wide;
    if (win::WideHostPath(path, wide) != ERROR_SUCCESS)
        wide.clear();
    PendingState& pending = Pending();
    ::EnterCriticalSection(&pending.lock);
    pending.path.swap(wide);
    ::LeaveCriticalSection(&pending.lock);
}

void ClearPendingTemporary() {
    PendingState& pending = Pending();
    ::EnterCriticalSection(&pending.lock);
    pending.path.clear();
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
