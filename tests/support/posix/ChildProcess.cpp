/*
 * Runs a program through fork and execve and reports its end, output, duration and peak memory.
 * The child writes into two unnamed files, which Wait reads back once the process is reaped. m_pid
 * is positive while there is a child to signal or reap; Wait sets it to -1, so it is called once
 * per child. Children given the same StartGate stop before execve until the gate's writing end
 * closes.
 */
#include "tests/support/posix/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testing_support {

namespace {

// O_TMPFILE makes a file without a name in that directory, so it vanishes with its last
// descriptor. An empty TMPDIR counts as unset.
int UnnamedFile() {
    const char* tmp = std::getenv("TMPDIR");
    int fd =
        ::open(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create a file for the child's output");
    return fd;
}

// pread takes its own offset, so it doesn't matter that the child's writes moved the shared file
// position. Output of 3 MiB comes back as its first 1048576 bytes.
std::string ReadBack(int fd) {
    constexpr off_t kCap = off_t{1} << 20;
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return std::string();
    std::string text(static_cast<std::size_t>(std::min(st.st_size, kCap)), '\0');
    std::size_t size = 0;
    while (size < text.size()) {
        ssize_t got = ::pread(fd, text.data() + size, text.size() - size, static_cast<off_t>(size));
        if (got <= 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    text.resize(size);
    return text;
}

// The calling process's environment with the extra entries: "NAME=value"
// replaces NAME, a bare "NAME" removes it.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    // Without '=' find gives npos and substr keeps the whole text: "HOME=/x" and "HOME" both yield
    // "HOME".
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        bool replaced = false;
        for (const std::string& e : extra)
            replaced = replaced || nameOf(text) == nameOf(e);
        if (!replaced)
            environment.push_back(text);
    }
    for (const std::string& e : extra) {
        // A bare name has done its work by dropping the inherited entry above.
        if (e.find('=') != std::string::npos)
            environment.push_back(e);
    }
    return environment;
}

}  // namespace

StartGate::StartGate() {
    int fds[2];
    // A child started without this gate also receives both ends at fork; O_CLOEXEC closes them at
    // execve, so it can't hold the gate shut.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    m_read = fds[0];
    m_write = fds[1];
}

StartGate::~StartGate() {
    Release();
    ::close(m_read);
}

// Nothing is written to the pipe: closing it gives the waiting children end of file. The -1 makes
// a second call, such as the destructor's, do nothing.
void StartGate::Release() {
    if (m_write >= 0)
        ::close(m_write);
    m_write = -1;
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
             const std::string& workingDirectory, StartGate* gate) {
    // Everything the child needs is made before fork: after it, only system calls.
    std::vector<std::string> environment = Environment(extraEnvironment);
    std::vector<char*> args;
    // execve wants char* but doesn't write through it. The pointers refer into argv and
    // environment, which outlive the fork.
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& entry : environment)
        env.push_back(const_cast<char*>(entry.c_str()));
    env.push_back(nullptr);
    m_out = UnnamedFile();
    m_err = UnnamedFile();
    int gateRead = gate != nullptr ? gate->m_read : -1;
    int gateWrite = gate != nullptr ? gate->m_write : -1;

    // Taken before fork, so time spent held at a gate counts towards both the limit and the
    // reported seconds.
    m_start = std::chrono::steady_clock::now();
    m_pid = ::fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        if (gateRead >= 0) {
            // The gate opens when its last writing end closes.
            ::close(gateWrite);
            char byte;
            // End of file returns 0 and ends the loop; only an interrupted read is repeated.
            while (::read(gateRead, &byte, 1) < 0 && errno == EINTR) {
            }
        }
        int devNull = ::open("/dev/null", O_RDONLY);
        // dup2 copies don't carry O_CLOEXEC, so 0, 1 and 2 survive execve. _exit skips the exit
        // handlers and stdio buffers copied from the parent.
        if (devNull < 0 || ::dup2(devNull, 0) < 0 || ::dup2(m_out, 1) < 0 || ::dup2(m_err, 2) < 0)
            ::_exit(127);
        // Done before execve, so a relative argv[0] is looked up from workingDirectory.
        if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0)
            ::_exit(127);
        ::execve(args[0], args.data(), env.data());
        ::_exit(127);
    }
}

Child::~Child() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    ::close(m_out);
    ::close(m_err);
}

void Child::Signal(int signal) {
    // kill with -1 would signal every process the caller may reach, hence the check after Wait.
    if (m_pid > 0)
        ::kill(m_pid, signal);
}

ChildResult Child::Wait(std::chrono::milliseconds limit) {
    ChildResult result;
    auto deadline = m_start + limit;
    int status = 0;
    rusage usage{};
    for (;;) {
        // wait4 has no time limit, so it is polled: 0 means the child still runs.
        pid_t done = ::wait4(m_pid, &status, WNOHANG, &usage);
        if (done == m_pid)
            break;
        if (done < 0 && errno != EINTR)
            throw std::runtime_error("wait4 failed");
        if (std::chrono::steady_clock::now() >= deadline) {
            // The second wait4 blocks until the killed child is reaped and still fills status and
            // usage.
            result.timedOut = true;
            ::kill(m_pid, SIGKILL);
            ::wait4(m_pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_pid = -1;
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    // Linux gives ru_maxrss in KiB.
    result.peakKiB = usage.ru_maxrss;
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    result.out = ReadBack(m_out);
    result.err = ReadBack(m_err);
    return result;
}

ChildResult RunChild(const std::vector<std::string>& argv,
                     const std::vector<std::string>& extraEnvironment,
                     const std::string& workingDirectory, std::chrono::milliseconds limit) {
    Child child(argv, extraEnvironment, workingDirectory);
    return child.Wait(limit);
}

}  // namespace testing_support
