// A failure at each step of writing an output file leaves the previous file
// whole, leaves no temporary file, is reported with its path, and the run goes on.
#include <cerrno>
#include <map>

#include <gtest/gtest.h>

#include "model/Wizard.h"
#include "platform/host/Files.h"
#include "platform/host/Scoped.h"
#include "platform/output/GeneratedFile.h"
#include "platform/output/Messages.h"
#include "tests/support/Models.h"
#include "tests/support/TempDir.h"

using testing_support::ListDirectory;
using testing_support::PathExists;
using testing_support::ReadBytes;
using testing_support::ScopedCurrentDirectory;
using testing_support::TempDir;

namespace {

enum class Step { MakeDirectory, Create, Write, Close, Replace };

// Fails the n-th call of one step for the file whose host path ends in target.
class FailingFileSystem : public platform::FileSystem {
  public:
    FailingFileSystem(Step step, int nth, std::string target, int error)
        : m_step(step), m_nth(nth), m_target(std::move(target)), m_error(error) {}

    int MakeDirectory(const std::string& path) override {
        if (Fails(Step::MakeDirectory, true))
            return m_error;
        return FileSystem::MakeDirectory(path);
    }
    using FileSystem::Status;
    // Asked once for each file before it is written.
    int Status(const std::string& path, platform::FileStatus& status) override {
        m_current = path.ends_with(m_target);
        return FileSystem::Status(path, status);
    }
    int CreateTemporary(const std::string& directory, const std::string& pattern,
                        mode_t permissions, int& fd, std::string& temporaryPath) override {
        if (Fails(Step::Create, m_current))
            return m_error;
        int error = FileSystem::CreateTemporary(directory, pattern, permissions, fd, temporaryPath);
        if (error == 0)
            m_watched[fd] = m_current;
        return error;
    }
    int Write(int fd, const char* data, std::size_t size) override {
        if (Fails(Step::Write, m_watched[fd]))
            return m_error;
        return FileSystem::Write(fd, data, size);
    }
    int Close(int fd) override {
        bool fails = Fails(Step::Close, m_watched[fd]);
        m_watched.erase(fd);
        int error = FileSystem::Close(fd);
        return fails ? m_error : error;
    }
    int Replace(const std::string& from, const std::string& to) override {
        if (Fails(Step::Replace, to.ends_with(m_target)))
            return m_error;
        return FileSystem::Replace(from, to);
    }

  private:
    bool Fails(Step step, bool watched) { return watched && step == m_step && ++m_calls == m_nth; }

    Step m_step;
    int m_nth;
    std::string m_target;
    int m_error;
    int m_calls = 0;
    bool m_current = false;
    std::map<int, bool> m_watched;
};

CWizard Model(const std::string& pipeTimeout) {
    CWizard model = testing_support::ModelIn("Alpha");
    model.PipeTimeout = pipeTimeout;
    // Large enough for the header to go out in several writes.
    model.Structures = std::string(3 * platform::CGeneratedFile::kPieceSize, 's');
    model.Methods.Add({"Open", "int a"});
    return model;
}

bool HasTemporaryFiles(const std::string& directory) {
    for (const std::string& name : ListDirectory(directory)) {
        if (name.find(".morvalen-") != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

TEST(FaultInjection, AFailedStepLeavesThePreviousFileWholeAndTheRunGoesOn) {
    struct Case {
        const char* name;
        Step step;
        int nth;
        int error;
        const char* reason;
    } cases[] = {
        {"create", Step::Create, 1, EACCES, "Permission denied"},
        {"first write", Step::Write, 1, ENOSPC, "No space left on device"},
        {"second write", Step::Write, 2, ENOSPC, "No space left on device"},
        {"last write", Step::Write, 4, EIO, "Input/output error"},
        {"close", Step::Close, 1, EDQUOT, "Disk quota exceeded"},
        {"replace", Step::Replace, 1, EXDEV, "Invalid cross-device link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ScopedCurrentDirectory cwd(dir.Path());
        Model("1").GenerateAll();
        const std::string previous = ReadBytes("inc/VarnokAlpha.h");

        FailingFileSystem failing(c.step, c.nth, "inc/VarnokAlpha.h", c.error);
        platform::ErrorCollector errors;
        {
            platform::Scoped<platform::InstallFileSystem> files(&failing);
            Model("2").GenerateAll();
        }

        EXPECT_EQ(
            errors.Messages(),
            std::vector<std::string>{
                std::string("Error: file inc\\VarnokAlpha.h cannot be written: ") + c.reason});
        EXPECT_EQ(ReadBytes("inc/VarnokAlpha.h"), previous);
        EXPECT_FALSE(HasTemporaryFiles("inc"));
        // Written before and after the failed file.
        EXPECT_NE(ReadBytes("ifc/Alpha.pid").find("PipeTimeout=2\r\n"), std::string::npos);
        EXPECT_TRUE(PathExists("src/stdafx.h"));
    }
}

TEST(FaultInjection, DirectoryThatCannotBeMadeIsReportedForEachFileAndDoesNotHang) {
    TempDir dir;
    ScopedCurrentDirectory cwd(dir.Path());
    FailingFileSystem failing(Step::MakeDirectory, 1, "", EACCES);
    platform::ErrorCollector errors;
    CWizard model = Model("1");
    model.FullPathSource = "missing\\src";
    {
        platform::Scoped<platform::InstallFileSystem> files(&failing);
        model.GenerateAll();
    }

    // The first directory to make is the project file's, and that fails; the
    // source directory's parent is missing.
    std::vector<std::string> expected = {
        "Error: file ifc\\Alpha.pid cannot be written: Permission denied"};
    for (const char* name :
         {"GVarnokAlphaClient.cpp", "GVarnokAlphaServer.cpp", "VarnokAlphaClientMethods.cpp",
          "VarnokAlphaServerMethods.cpp", "ConnectionAlpha.dsp", "stdafx.cpp", "stdafx.h"})
        expected.push_back(std::string("Error: file missing\\src\\") + name +
                           " cannot be written: No such file or directory");
    EXPECT_EQ(errors.Messages(), expected);
    EXPECT_TRUE(PathExists("inc/VarnokAlpha.h"));
}
