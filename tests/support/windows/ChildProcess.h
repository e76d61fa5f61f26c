#pragma once
// Runs a program as a child process under a time limit, with the Windows
// host's own calls.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

struct ChildResult {
    bool timedOut = false;
    int exitCode = -1;
    double seconds = 0;
    std::string out;
    std::string err;
};

// Where a child's standard output goes.
enum class StandardOutput {
    Captured,  // read back into ChildResult::out
    Gone,      // a pipe whose reader has gone: every write fails
    None,      // no handle at all, as when the parent had none to give
};

// What a child reads as its standard input.
struct StandardInput {
    enum class Kind {
        Nul,   // the NUL device
        Pipe,  // a pipe that gives text, then ends
        File,  // the file at text, opened for reading
        None,  // no handle at all
    };
    Kind kind = Kind::Nul;
    std::string text;
};

class Child {
  public:
    // Starts argv[0] (searched for as CreateProcess searches, ".exe" added)
    // in workingDirectory with this environment plus extra entries
    // ("NAME=value" replaces NAME, a bare "NAME" removes it; names ignore
    // case). stdout and stderr are read, and a piped stdin written, on threads
    // of their own, so that no pipe can fill and stall the child. A program
    // that cannot be started ends at once with exit code 127 and the reason on err.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
          const std::string& workingDirectory, StandardOutput output = StandardOutput::Captured,
          const StandardInput& input = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // 0 when it could not be started.
    std::uint32_t Id() const;
    // When the process was created: 100-nanosecond units since 1601 (UTC).
    std::uint64_t Created() const;
    // Waits until the program ends, or terminates it once the limit has passed.
    ChildResult Wait(std::chrono::milliseconds limit);

  private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Runs a program to its end or its time limit.
ChildResult RunChild(const std::vector<std::string>& argv,
                     const std::vector<std::string>& extraEnvironment,
                     const std::string& workingDirectory, std::chrono::milliseconds limit,
                     StandardOutput output = StandardOutput::Captured,
                     const StandardInput& input = {});

}  // namespace testing_support
