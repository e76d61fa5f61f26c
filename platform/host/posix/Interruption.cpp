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

// Slots the handler reads while they are ready; a slot is filled only while
// free, and freed slots are taken again last, so a handler that has just read
// a ready flag never sees its path rewritten.
struct PendingSlot {
    std::atomic<bool> ready{false};
    char path[PATH_MAX];
};
PendingSlot g_pending[kMaxPending];
std::atomic<unsigned> g_nextSlot{0};

extern "C" void RemovePendingAndEnd(int signal) {
    for (PendingSlot& slot : g_pending) {
        if (slot.ready.load())
            ::unlink(slot.path);
    }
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

void AddPendingTemporary(const std::string& path) {
    InstallSignalHandlers();
    if (path.size() >= PATH_MAX)
        return;
    for (int tried = 0; tried < kMaxPending; ++tried) {
        PendingSlot& slot = g_pending[g_nextSlot.fetch_add(1) % kMaxPending];
        if (slot.ready.load())
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.ready.store(true);
        return;
    }
}

void RemovePendingTemporary(const std::string& path) {
    for (PendingSlot& slot : g_pending) {
        if (slot.ready.load() && path == slot.path) {
            slot.ready.store(false);
            return;
        }
    }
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
