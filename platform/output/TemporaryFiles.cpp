#include "platform/output/TemporaryFiles.h"

#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/host/Files.h"

namespace platform {

namespace {

constexpr std::string_view kPrefix = ".morvalen-";
// ".morvalen-" + 8 hex digits of the process id + "-" + 16 of its start time + "-XXXXXX".
constexpr std::size_t kNameLength = kPrefix.size() + 8 + 1 + 16 + 1 + 6;

// The start time of a process in clock ticks since boot, from /proc; false
// when the process does not exist (or cannot be asked).
bool ProcessStartTime(unsigned long pid, std::uint64_t& start, bool& exists) {
    FileSystem& files = Files();
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%lu/stat", pid);
    int fd = -1;
    int error = files.OpenForReading(path, fd);
    exists = error != ENOENT;
    if (error != 0)
        return false;
    char buffer[1024];
    long got = ReadFully(files, fd, buffer, sizeof buffer - 1);
    files.Close(fd);
    if (got <= 0)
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

std::uint64_t OwnStartTime() {
    static const std::uint64_t start = [] {
        std::uint64_t value = 0;
        bool exists = false;
        ProcessStartTime(static_cast<unsigned long>(::getpid()), value, exists);
        return value;
    }();
    return start;
}

bool ParseHex(std::string_view text, std::uint64_t& value) {
    value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return true;
}

// Whether name is a temporary of a process that has ended.
bool IsStale(std::string_view name) {
    if (name.size() != kNameLength || !name.starts_with(kPrefix))
        return false;
    name.remove_prefix(kPrefix.size());
    std::uint64_t pid = 0;
    std::uint64_t start = 0;
    if (!ParseHex(name.substr(0, 8), pid) || name[8] != '-' ||
        !ParseHex(name.substr(9, 16), start) || name[25] != '-')
        return false;
    std::uint64_t running = 0;
    bool exists = true;
    if (ProcessStartTime(static_cast<unsigned long>(pid), running, exists))
        return running != start;  // the process id was given to another process
    return !exists;
}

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

std::string TemporaryNamePattern() {
    char name[kNameLength + 1];
    std::snprintf(name, sizeof name, "%.*s%08" PRIx32 "-%016" PRIx64 "-XXXXXX",
                  static_cast<int>(kPrefix.size()), kPrefix.data(),
                  static_cast<std::uint32_t>(::getpid()), OwnStartTime());
    return name;
}

void RemoveStaleTemporaries(const std::string& directory) {
    FileSystem& files = Files();
    std::vector<std::string> names;
    if (files.ListDirectory(directory, names) != 0)
        return;
    for (const std::string& name : names) {
        if (IsStale(name))
            files.Remove(JoinHostPath(directory, name));
    }
}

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

CSignalsHeld::CSignalsHeld() {
    InstallSignalHandlers();
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&held, signal);
    ::pthread_sigmask(SIG_BLOCK, &held, &m_previous);
}

CSignalsHeld::~CSignalsHeld() {
    ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

}  // namespace platform
