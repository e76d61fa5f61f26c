/*
 * Runs a program through RunChild and reduces its end to one exit code beside its two output
 * texts, throwing if the limit passes.
 */
#include "tests/support/RunProgram.h"

#include <chrono>
#include <stdexcept>

#include "tests/support/posix/ChildProcess.h"

namespace testing_support {

ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::vector<std::string>& extraEnvironment,
                         const std::string& workingDirectory) {
    // Generous: a program under test that hangs fails instead of stalling the suite.
    constexpr std::chrono::seconds kLimit{120};
    ChildResult child = RunChild(argv, extraEnvironment, workingDirectory, kLimit);
    if (child.timedOut)
        throw std::runtime_error(argv.front() + " did not end within two minutes");
    ProgramResult result;
    // Signals are mapped as shells do: signal 11 gives 128 + 11 = 139.
    result.exitCode = child.signal != 0 ? 128 + child.signal : child.exitCode;
    result.out = std::move(child.out);
    result.err = std::move(child.err);
    return result;
}

}  // namespace testing_support
