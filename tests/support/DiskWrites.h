#pragma once
// Files written through the disk target as a generator writes them, shared by
// the portable tests of the disk and those that need this host's own calls.
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/FileSystem.h"
#include "platform/output/DiskTarget.h"
#include "platform/output/GeneratedFile.h"
#include "platform/output/Messages.h"
#include "platform/output/RunContext.h"
#include "platform/output/TemporaryFiles.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/TempDir.h"

namespace testing_support {

struct Written {
    std::vector<std::string> errors;
    std::vector<std::string> outOfDate;
    int failures = 0;
};

inline platform::DiskOptions InMode(platform::DiskOptions::Mode mode) {
    platform::DiskOptions options;
    options.mode = mode;
    return options;
}

// Writes bytes to path through the disk target, as a generator does.
inline Written Write(const std::string& path, const std::string& bytes,
                     const std::string& directoryField = ".", bool createsDirectory = false,
                     platform::DiskOptions options = {}) {
    platform::CDiskTarget disk(options);
    platform::ErrorCollector errors;
    {
        const platform::CRunContext context(disk);
        std::unique_ptr<platform::COutputRun> run = disk.BeginRun(context, {});
        platform::CGeneratedFile out(*run, {path, directoryField, createsDirectory});
        out.Write(bytes);
        out.Close();
        std::vector<std::string> failed;
        run->Commit(failed);
    }
    return {errors.Messages(), disk.OutOfDate(), disk.Failures()};
}

inline std::vector<std::string> Errors(const std::string& path, const std::string& bytes,
                                       const std::string& directoryField = ".",
                                       bool createsDirectory = false,
                                       platform::DiskOptions options = {}) {
    return Write(path, bytes, directoryField, createsDirectory, options).errors;
}

inline std::vector<std::string> Error(const std::string& path, const std::string& reason) {
    return {"Error: file " + path + " cannot be written: " + reason};
}

// Writes each file in the current directory in one run, as a generator writes
// its files: a file that fails must not stop the next.
inline Written WriteInOneRun(const std::vector<std::string>& names, const std::string& bytes) {
    platform::CDiskTarget disk;
    platform::ErrorCollector errors;
    {
        const platform::CRunContext context(disk);
        std::unique_ptr<platform::COutputRun> run = disk.BeginRun(context, {"."});
        for (const std::string& name : names) {
            platform::CGeneratedFile out(*run, {name, ".", false});
            out.Write(bytes);
            out.Close();
        }
        std::vector<std::string> failed;
        run->Commit(failed);
    }
    return {errors.Messages(), disk.OutOfDate(), disk.Failures()};
}

// Writes stdafx.h as the generator does: listed, and included, as "StdAfx.h".
inline Written WriteHeader(const std::string& bytes, platform::DiskOptions options = {},
                           platform::FileSystem& files = platform::HostFileSystem()) {
    platform::CDiskTarget disk(options);
    platform::ErrorCollector errors;
    {
        const platform::CRunContext context(disk, files);
        std::unique_ptr<platform::COutputRun> run = disk.BeginRun(context, {});
        platform::CGeneratedFile out(*run, {"src\\stdafx.h", "src", true, "StdAfx.h"});
        out.Write(bytes);
        out.Close();
        std::vector<std::string> failed;
        run->Commit(failed);
    }
    return {errors.Messages(), disk.OutOfDate(), disk.Failures()};
}

// Takes every write permission away, or gives the owner's back: on Windows
// the file's read-only attribute.
inline void WriteProtect(const std::string& hostPath, bool isProtected = true) {
    using std::filesystem::perms;
    std::filesystem::permissions(
        hostPath,
        isProtected ? perms::owner_write | perms::group_write | perms::others_write
                    : perms::owner_write,
        isProtected ? std::filesystem::perm_options::remove : std::filesystem::perm_options::add);
}

// Beside the temporary a run that has ended left (dead, named as this host
// names its own), puts one of this process, one whose process id has been
// reused, and one no run made: a run with the directory's lock removes the
// dead run's only, and one without it none.
inline void ExpectOnlyTheDeadRunsTemporaryRemoved(const TempDir& dir, const std::string& dead) {
    std::string live = platform::TemporaryNamePattern();
    live.replace(live.size() - 6, 6, "ghijkl");
    std::string reused = live;
    reused.replace(19, 16, "0000000000000001");
    for (const std::string& name : {dead, live, reused, std::string(".morvalen-x")})
        WriteBytes(dir / name, "partial");

    // The owner of a name may be alive where its process id means something
    // else: only the lock says no run is using the directory.
    {
        class CNoLocks : public ForwardingFileSystem {
            platform::Result LockDirectory(const std::string&, platform::FileHandle&) override {
                return platform::Result(platform::FileError::Other, EACCES);
            }
        } noLocks;
        platform::CDiskTarget disk;
        const platform::CRunContext context(disk, noLocks);
        auto run = disk.BeginRun(context, {dir.Path()});
        std::vector<std::string> failed;
        run->Commit(failed);
    }
    EXPECT_EQ(ListDirectory(dir.Path()).size(), 4u);

    platform::CDiskTarget disk;
    {
        const platform::CRunContext context(disk);
        auto run = disk.BeginRun(context, {dir.Path()});
        std::vector<std::string> failed;
        run->Commit(failed);
    }
    EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{live, ".morvalen-x"}));
}

}  // namespace testing_support
