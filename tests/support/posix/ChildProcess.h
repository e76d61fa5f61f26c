#pragma once
// Runs a program as a child process under a time limit and measures it.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

struct ChildResult {
    bool timedOut = false;
    int exitCode = -1;  // when the program exited
    int signal = 0;     // when a signal ended it
    // Peak resident memory (wait4's ru_maxrss). It also counts the image forked
    // from the calling process, so callers keep their own memory small.
    long peakKiB = 0;
    double seconds = 0;
    std::string out;  // the first MiB of standard output
    std::string err;  // the first MiB of standard error
};

// Holds started children back until Release, so that they begin together.
class StartGate {
  public:
    StartGate();
    ~StartGate();
    StartGate(const StartGate&) = delete;
    StartGate& operator=(const StartGate&) = delete;
    void Release();

  private:
    friend class Child;
    int m_read = -1;
    int m_write = -1;
};

class Child {
  public:
    // Starts argv[0] in workingDirectory with this environment plus extra
    // entries ("NAME=value" replaces NAME, a bare "NAME" removes it). stdin is empty; stdout and
    // stderr go to unnamed files, so that no pipe can fill and stall the child.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
          const std::string& workingDirectory, StartGate* gate = nullptr);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void Signal(int signal);
    // Waits until the program ends, or kills it once the limit has passed.
    ChildResult Wait(std::chrono::milliseconds limit);

  private:
    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    std::chrono::steady_clock::time_point m_start;
};

// Built with AddressSanitizer, whose shadow memory no address-space limit
// of a child holds.
inline bool UnderSanitizers() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

// Runs a program to its end or its time limit.
ChildResult RunChild(const std::vector<std::string>& argv,
                     const std::vector<std::string>& extraEnvironment,
                     const std::string& workingDirectory, std::chrono::milliseconds limit);

}  // namespace testing_support
