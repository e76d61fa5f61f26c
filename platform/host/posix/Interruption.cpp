// Interruptions on a POSIX host: SIGINT, SIGTERM and SIGHUP.
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include "platform/host/Interruption.h"

namespace platform {

namespace {

// Two buffers, so that the one the handler may read is never being changed.
char g_pending[2][PATH_MAX];
std::atomic<int> g_pendingIndex{-1};

extern "C" void RemovePendingAndEnd(int signal) {
    int index = g_pendingIndex.load();
    if (index >= 0)
        ::unlink(g_pending[index]);
    // The handler was reset to the default on entry: raised again, the signal
    // ends the process as it would have without us once the handler returns.
    ::raise(signal);
}

void InstallSignalHandlers() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;  // the program has its own plans for it
        struct sigaction action {};
        action.sa_handler = RemovePendingAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace

void SetPendingTemporary(const std::string& path) {
    InstallSignalHandlers();
    if (path.size() >= PATH_MAX) {
        g_pendingIndex.store(-1);
        return;
    }
    int next = g_pendingIndex.load() == 0 ? 1 : 0;
    std::memcpy(g_pending[next], path.c_str(), path.size() + 1);
    g_pendingIndex.store(next);
}

void ClearPendingTemporary() {
    g_pendingIndex.store(-1);
}

CInterruptionsHeld::CInterruptionsHeld() {
    static_assert(sizeof(sigset_t) <= sizeof m_previous);
    InstallSignalHandlers();
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&held, signal);
    ::pthread_sigmask(SIG_BLOCK, &held, reinterpret_cast<sigset_t*>(m_previous));
}

CInterruptionsHeld::~CInterruptionsHeld() {
    ::pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(m_previous), nullptr);
}

}  // namespace platform
