// A failure at each step of writing an output file leaves the previous file
// whole, leaves no temporary file, is reported with its path, and the run goes on.
#include <cerrno>
#include <map>
#include <mutex>

#include <gtest/gtest.h>

#include "generator/GenerationRun.h"
#include "model/Wizard.h"
#include "platform/host/FileSystem.h"
#include "platform/host/Paths.h"
#include "platform/output/GeneratedFile.h"
#include "platform/output/Messages.h"
#include "platform/output/RunContext.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/Models.h"
#include "tests/support/TempDir.h"

using testing_support::ListDirectory;
using testing_support::PathExists;
using testing_support::ReadBytes;
using testing_support::ScopedCurrentDirectory;
using testing_support::TempDir;

namespace {

// The steps at which a failure can be injected; each is matched by one override in the class
// below.
enum class Step { MakeDirectory, Create, Write, Close, Replace };

// Fails the n-th call of one step for the file whose host path ends in target.
class FailingFileSystem : public testing_support::ForwardingFileSystem {
  public:
    // nth counts from 1 and counts only calls of the chosen step that concern the target. error is
    // the host's error code that the failed call reports.
    FailingFileSystem(Step step, int nth, std::string target, int error)
        : m_step(step), m_nth(nth), m_target(std::move(target)), m_error(error) {}

    platform::Result MakeDirectory(const std::string& path) override {
        if (Fails(Step::MakeDirectory, true))
            return Failure();
        return ForwardingFileSystem::MakeDirectory(path);
    }
    using ForwardingFileSystem::Status;
    // Asked once for each file before it is written.
    platform::Result Status(const std::string& path, platform::FileStatus& status) override {
        // The calls that follow do not all name the final file: creation gets a directory and a
        // pattern, writing and closing only a handle. The answer is therefore noted here, where
        // the path is known, and used by the next CreateTemporary.
        m_current = path.ends_with(m_target);
        return ForwardingFileSystem::Status(path, status);
    }
    platform::Result CreateTemporary(const std::string& directory, const std::string& pattern,
                                     const platform::Permissions* kept, platform::FileHandle& file,
                                     std::string& temporaryPath) override {
        if (Fails(Step::Create, m_current))
            return Failure();
        platform::Result created =
            ForwardingFileSystem::CreateTemporary(directory, pattern, kept, file, temporaryPath);
        // Only a file that was really created has a handle. The note moves from m_current to that
        // handle, so that later writes and the close can be told apart from those of other files.
        if (!created.Failed())
            m_watched[file.Value()] = m_current;
        return created;
    }
    platform::Result Write(platform::FileHandle file, const char* data, std::size_t size) override {
        // Watched takes and releases the mutex before Fails takes it. The mutex is not recursive,
        // so holding it across both would deadlock.
        if (Fails(Step::Write, Watched(file)))
            return Failure();
        return ForwardingFileSystem::Write(file, data, size);
    }
    platform::Result Close(platform::FileHandle file) override {
        // Decided before the entry is erased, because Watched looks the handle up in the map.
        bool fails = Fails(Step::Close, Watched(file));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Erased before the real close: once closed, the host may give the same handle value
            // to another file, whose entry would then be lost.
            m_watched.erase(file.Value());
        }
        // The file is really closed even when a failure is to be reported, so an injected failure
        // leaks no handle.
        platform::Result closed = ForwardingFileSystem::Close(file);
        return fails ? Failure() : closed;
    }
    platform::Result Replace(const std::string& from, const std::string& to) override {
        // Replace is given the final path, so the target is recognised directly and no handle is
        // needed.
        if (Fails(Step::Replace, to.ends_with(m_target)))
            return Failure();
        return ForwardingFileSystem::Replace(from, to);
    }

  private:
    // Pieces are written on a thread of their own.
    bool Fails(Step step, bool watched) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The order of the conditions matters: the counter advances only for a watched call of the
        // chosen step. With nth 2, the first write passes, the second fails and later ones pass
        // again, so one object injects a single failure.
        return watched && step == m_step && ++m_calls == m_nth;
    }
    bool Watched(platform::FileHandle file) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_watched.find(file.Value());
        return found != m_watched.end() && found->second;
    }
    platform::Result Failure() const {
        return platform::Result(platform::FileError::Other, m_error);
    }

    Step m_step;
    int m_nth;
    std::string m_target;
    int m_error;
    std::mutex m_mutex;
    int m_calls = 0;
    bool m_current = false;
    // Handle value to whether the open file is the target; an entry lives from creation to close.
    std::map<std::intptr_t, bool> m_watched;
};

// The pipe timeout marks which run wrote a file: the previous run uses "1" and the failing run
// "2".
CWizard Model(const std::string& pipeTimeout) {
    CWizard model = testing_support::ModelIn("Alpha");
    model.PipeTimeout = pipeTimeout;
    // Large enough for the header to go out in several writes.
    model.Structures = std::string(3 * platform::CGeneratedFile::kPieceSize, 's');
    model.Methods.Add({"Open", "int a"});
    return model;
}

// The host's text for a failure, which is all a message shows of its code.
std::string Reason(platform::FileError failure, int hostCode) {
    // Expected messages are built from the host's own text, so the tests do not depend on how a
    // system words its errors.
    return platform::Result(failure, hostCode).Reason();
}
std::string Reason(platform::FileError failure) {
    return platform::Result(failure).Reason();
}

// Messages show the path with backslashes, while the file system is asked for the host's spelling,
// so the target has to be translated before it can be compared.
std::string HostPath(const std::string& windowsPath) {
    return platform::HostPath(platform::HostFileSystem(), windowsPath);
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
    // The errors are ones a host can give at that step: ENOSPC for a full disk, EXDEV for a rename
    // across file systems. The "last write" case counts on the header taking four writes, which
    // the three pieces of structures text and the lines around them provide.
    struct Case {
        const char* name;
        Step step;
        int nth;
        int error;
    } cases[] = {
        {"create", Step::Create, 1, EACCES},      {"first write", Step::Write, 1, ENOSPC},
        {"second write", Step::Write, 2, ENOSPC}, {"last write", Step::Write, 4, EIO},
        {"close", Step::Close, 1, ENOSPC},        {"replace", Step::Replace, 1, EXDEV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The directory is declared before the change into it, so on leaving the scope the old
        // working directory comes back before this one is removed.
        TempDir dir;
        ScopedCurrentDirectory cwd(dir.Path());
        // This run goes through the ordinary file system and produces the file that the failing
        // run must not damage.
        Model("1").GenerateAll();
        const std::string previous = ReadBytes("inc/VarnokAlpha.h");

        // As this host spells the path it opens.
        FailingFileSystem failing(c.step, c.nth, HostPath("inc\\VarnokAlpha.h"), c.error);
        platform::ErrorCollector errors;
        GenerateAll(Model("2"), platform::InstalledContext().WithFiles(failing));

        // Comparing the whole list also shows that the failure is reported once and that no other
        // file is affected.
        EXPECT_EQ(errors.Messages(),
                  std::vector<std::string>{"Error: file inc\\VarnokAlpha.h cannot be written: " +
                                           Reason(platform::FileError::Other, c.error)});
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
    // The project file's directory cannot be made, however often it is tried.
    class CRefusing : public testing_support::ForwardingFileSystem {
      public:
        platform::Result MakeDirectory(const std::string& path) override {
            // Refuses on every call, unlike the class above, which fails once. A writer that kept
            // trying until the directory existed would never return.
            if (path.ends_with("ifc"))
                return platform::Result(platform::FileError::Other, EACCES);
            return ForwardingFileSystem::MakeDirectory(path);
        }
    } refusing;
    platform::ErrorCollector errors;
    CWizard model = Model("1");
    // Nothing creates "missing", so making "missing\src" fails with NotFound from the real file
    // system and not with an injected error.
    model.FullPathSource = "missing\\src";
    GenerateAll(model, platform::InstalledContext().WithFiles(refusing));

    // The source directory's parent is missing.
    std::vector<std::string> expected = {"Error: file ifc\\Alpha.pid cannot be written: " +
                                         Reason(platform::FileError::Other, EACCES)};
    // All seven files of the source directory are expected, each with its own message, although
    // they share one cause. With the project file that makes eight messages.
    for (const char* name :
         {"GVarnokAlphaClient.cpp", "GVarnokAlphaServer.cpp", "VarnokAlphaClientMethods.cpp",
          "VarnokAlphaServerMethods.cpp", "ConnectionAlpha.dsp", "stdafx.cpp", "stdafx.h"})
        expected.push_back(std::string("Error: file missing\\src\\") + name +
                           " cannot be written: " + Reason(platform::FileError::NotFound));
    EXPECT_EQ(errors.Messages(), expected);
    // The header goes to a directory that can be made, so the failures before and after it must
    // not stop it.
    EXPECT_TRUE(PathExists("inc/VarnokAlpha.h"));
}
