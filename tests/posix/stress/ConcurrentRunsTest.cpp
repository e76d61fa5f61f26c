// Two morvalen-gen runs that write the same project's files at the same time,
// with different contents: every file ends whole, all nine come from the same
// run, and no temporary file is left behind.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tests/support/posix/ChildProcess.h"

using testing_support::ListDirectory;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

const char* const kOutputs[] = {
    "ifc/Race.pid",
    "inc/VarnokRace.h",
    "src/GVarnokRaceClient.cpp",
    "src/GVarnokRaceServer.cpp",
    "src/VarnokRaceClientMethods.cpp",
    "src/VarnokRaceServerMethods.cpp",
    "src/ConnectionRace.dsp",
    "src/stdafx.cpp",
    "src/stdafx.h",
};
const char* const kDirectories[] = {"ifc", "inc", "src"};

constexpr std::chrono::seconds kTimeLimit{20};
constexpr int kRounds = 40;

// The two projects differ all through the files that hold the structures, and
// in length, so that a file put together from both runs' pieces shows.
std::string Project(const std::string& pipeTimeout, const std::string& structure) {
    std::string text =
        "[General]\nServer=Race\nFullPathInclude=inc\nFullPathSource=src\n"
        "FullPathInterface=ifc\n[Buffers]\nPipeTimeout=" +
        pipeTimeout + "\n[Structures]\n";
    // Large enough that writing a file takes a while, so the runs overlap.
    for (int i = 0; i < 20000; ++i)
        text += "struct " + structure + std::to_string(i) + " { int a; };\n";
    text += "[Methods]\nName=Open\nParameters=int a\n[Events]\nName=Ready\nParameters=int b\n";
    return text;
}

const std::vector<std::string> kEnvironment = {"SOURCE_DATE_EPOCH=0"};

std::vector<std::string> Outputs(const std::string& directory) {
    std::vector<std::string> bytes;
    for (const char* name : kOutputs)
        bytes.push_back(ReadBytes(directory + "/" + name));
    return bytes;
}

}  // namespace

TEST(ConcurrentRuns, TheFilesOfAFinishedRunAllComeFromOneRun) {
    TempDir dir;
    WriteBytes(dir / "a.pid", Project("1111", "A"));
    WriteBytes(dir / "b.pid", Project("2222", "Bb"));

    // What each run writes alone.
    std::vector<std::string> alone[2];
    const char* projects[2] = {"a.pid", "b.pid"};
    for (int i = 0; i < 2; ++i) {
        std::string own = dir / (std::string("alone-") + projects[i]);
        std::filesystem::create_directory(own);
        std::string project = dir / projects[i];
        testing_support::ChildResult result =
            testing_support::RunChild({MORVALEN_GEN, project}, kEnvironment, own, kTimeLimit);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        alone[i] = Outputs(own);
    }
    ASSERT_NE(alone[0][0], alone[1][0]);

    std::string work = dir / "work";
    std::filesystem::create_directory(work);
    int mixed = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Every other round starts without the output directories, so that
        // both runs also race to create them.
        if (round % 2 == 0) {
            for (const char* sub : kDirectories)
                std::filesystem::remove_all(work + "/" + sub);
        }
        testing_support::StartGate gate;
        testing_support::Child a({MORVALEN_GEN, dir / "a.pid"}, kEnvironment, work, &gate);
        testing_support::Child b({MORVALEN_GEN, dir / "b.pid"}, kEnvironment, work, &gate);
        gate.Release();
        testing_support::ChildResult results[2] = {a.Wait(kTimeLimit), b.Wait(kTimeLimit)};
        for (const testing_support::ChildResult& result : results) {
            ASSERT_FALSE(result.timedOut);
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(result.err, "");
        }

        std::vector<std::string> now = Outputs(work);
        bool fromA = false;
        bool fromB = false;
        for (std::size_t i = 0; i < now.size(); ++i) {
            bool isA = now[i] == alone[0][i];
            bool isB = now[i] == alone[1][i];
            EXPECT_TRUE(isA || isB)
                << kOutputs[i] << " is neither run's file (" << now[i].size() << " bytes)";
            fromA = fromA || (isA && !isB);
            fromB = fromB || (isB && !isA);
        }
        // Each run holds its directories for its whole write phase.
        EXPECT_FALSE(fromA && fromB) << "the files come from both runs";
        mixed += fromA && fromB;
        for (const char* sub : kDirectories) {
            for (const std::string& name : ListDirectory(work + "/" + sub))
                EXPECT_EQ(name.find(".morvalen-"), std::string::npos) << sub << "/" << name;
        }
        if (HasFailure())
            break;
    }
    std::printf("[ stress   ] %d of %d rounds ended with files from both runs\n", mixed, kRounds);
}
