// The generated sources compile against a stand-in for the pipe framework and
// the class library. The stand-in has no StdAfx.h: the "StdAfx.h" that the
// sources include is the generated stdafx.h under its second name.
#include <gtest/gtest.h>

#include "platform/host/Clock.h"
#include "tests/generator/GoldenCases.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

using testing_support::RunProgram;
using testing_support::ScopedCurrentDirectory;
using testing_support::TempDir;

TEST(GeneratedSources, CompileAgainstTheFrameworkStandIn) {
    for (GoldenCase& golden : GoldenCases()) {
        if (golden.name == "awkward")  // its names are not identifiers on purpose
            continue;
        SCOPED_TRACE(golden.name);
        TempDir dir;
        {
            ScopedCurrentDirectory cwd(dir.Path());
            golden.model.GenerateAll();
        }
        const std::string& s = golden.model.Server;
        for (const std::string& file :
             {"GVarnok" + s + "Server.cpp", "GVarnok" + s + "Client.cpp",
              "Varnok" + s + "ServerMethods.cpp", "Varnok" + s + "ClientMethods.cpp",
              std::string("StdAfx.cpp")}) {
            testing_support::ProgramResult result =
                RunProgram({MORVALEN_CXX, "-std=c++17", "-fsyntax-only", "-w",
                            "-I" MORVALEN_SOURCE_DIR "/tests/framework", "-I" + dir / "inc",
                            dir / "src/" + file});
            EXPECT_EQ(result.exitCode, 0) << file << "\n" << result.err;
        }
    }
}
