#pragma once
#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a program without a shell; extraEnvironment entries are "NAME=value"
// (a bare "NAME" removes it). stdin is empty.
ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::vector<std::string>& extraEnvironment = {},
                         const std::string& workingDirectory = "");

}  // namespace testing_support
