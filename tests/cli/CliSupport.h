#pragma once
// The command-line program's fixture, shared by its portable tests and those
// that need this host's own calls. One class for both: GoogleTest refuses a
// test suite whose tests come from two fixture classes of the same name.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace cli_support {

inline const char* const kOutputs[] = {
    "ifc\\Alpha.pid",
    "src\\ConnectionAlpha.dsp",
    "src\\StdAfx.h",
    "src\\StdAfx.cpp",
    "inc\\VarnokAlpha.h",
    "src\\GVarnokAlphaServer.cpp",
    "src\\GVarnokAlphaClient.cpp",
    "src\\VarnokAlphaServerMethods.cpp",
    "src\\VarnokAlphaClientMethods.cpp",
};

inline std::string NinePaths() {
    std::string text;
    for (const char* path : kOutputs)
        text += std::string(path) + "\n";
    return text;
}

inline std::string Project(const std::string& server,
                           const std::string& methods = "Name=Open\nParameters=int a\n") {
    return "[General]\nServer=" + server +
           "\nFullPathInclude=inc\nFullPathSource=src\nFullPathInterface=ifc\n[Methods]\n" +
           methods;
}

// The lines of a text, without their ends.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class Cli : public ::testing::Test {
  protected:
    testing_support::ProgramResult Run(std::vector<std::string> args,
                                       std::vector<std::string> env = {}) {
        args.insert(args.begin(), MORVALEN_GEN);
        bool setsDate = std::any_of(env.begin(), env.end(), [](const std::string& entry) {
            return entry.starts_with("SOURCE_DATE_EPOCH=");
        });
        if (!setsDate)
            env.push_back("SOURCE_DATE_EPOCH");  // a bare name removes it
        return testing_support::RunProgram(args, env, dir.Path());
    }
    void WriteProject(const std::string& text) { testing_support::WriteBytes(dir / "p.pid", text); }

    testing_support::TempDir dir;
};

}  // namespace cli_support
