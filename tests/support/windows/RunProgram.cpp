#include "tests/support/RunProgram.h"

#include <chrono>
#include <stdexcept>

#include "tests/support/windows/ChildProcess.h"

namespace testing_support {

namespace {

// The programs write text streams, whose lines end in CR LF on this host; read
// back as text, as a program of this host reads a text stream, they end in
// "\n" as on any other. The bytes themselves are ChildProcess.h's.
std::string AsText(const std::string& bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        text += bytes[i];
    }
    return text;
}

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::vector<std::string>& extraEnvironment,
                         const std::string& workingDirectory) {
    // Generous, for programs started under an emulator too: a program under
    // test that hangs fails instead of stalling the suite.
    constexpr std::chrono::seconds kLimit{120};
    ChildResult child = RunChild(argv, extraEnvironment, workingDirectory, kLimit);
    if (child.timedOut)
        throw std::runtime_error(argv.front() + " did not end within two minutes");
    ProgramResult result;
    result.exitCode = child.exitCode;
    result.out = AsText(child.out);
    result.err = AsText(child.err);
    return result;
}

}  // namespace testing_support
