#pragma once
// What the fuzz targets share: project-file bytes served from a file system in
// memory, written files captured instead of stored, and a comparison of whole
// models.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "model/Wizard.h"
#include "platform/host/FileSystem.h"
#include "platform/host/Scoped.h"
#include "platform/output/OutputTarget.h"
#include "platform/output/RunContext.h"
#include "tests/support/MemoryFileSystem.h"

namespace fuzz {

// The project file's bytes in a file system in memory, read at most chunk
// bytes at a time.
class ChunkedFiles : public testing_support::MemoryFileSystem {
  public:
    static constexpr const char* kProject = "/project.pid";

    void Serve(std::string_view bytes, std::size_t chunk) {
        AddFile(kProject, std::string(bytes));
        m_chunk = chunk;
    }
    platform::Result Read(platform::FileHandle file, char* data, std::size_t size,
                          std::size_t& got) override {
        return MemoryFileSystem::Read(file, data, std::min(size, m_chunk), got);
    }

  private:
    std::size_t m_chunk = std::string_view::npos;
};

inline bool SameModel(const CWizard& a, const CWizard& b) {
    return a.Server == b.Server && a.FullPathInclude == b.FullPathInclude &&
           a.FullPathSource == b.FullPathSource && a.FullPathInterface == b.FullPathInterface &&
           a.OutputBufferSize == b.OutputBufferSize && a.InputBufferSize == b.InputBufferSize &&
           a.SinkEventBufferSize == b.SinkEventBufferSize && a.PipeTimeout == b.PipeTimeout &&
           a.BufferAllocation == b.BufferAllocation && a.Structures == b.Structures &&
           a.Methods.Items() == b.Methods.Items() && a.Events.Items() == b.Events.Items();
}

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void Check(bool condition, const char* what) {
    if (!condition)
        Fail(what);
}

// A context of the memory file system, the capture target, a fixed clock and
// the errors collected, installed for the whole run.
struct Harness {
    // Reads bytes as a project file into a freshly reset model.
    CWizard Read(std::string_view bytes, std::size_t chunk = std::string_view::npos,
                 CProjectFileListener* listener = nullptr) {
        files.Serve(bytes, chunk);
        errors.clear();
        CWizard model;
        model.Reset();
        bool read = model.ReadProjectFile(ChunkedFiles::kProject, listener);
        // The one file refused whole: UTF-16 text, which no line of could be taken.
        const bool utf16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
        Check(read != utf16, "a file that can be read is reported as wrong, or UTF-16 is taken");
        Check(utf16 || errors.empty(), "a file that can be read is reported as wrong");
        return model;
    }

    std::string Write(CWizard& model) {
        capture.Clear();
        model.WriteProjectFile();
        return capture.Files().back().bytes;
    }

    ChunkedFiles files;
    platform::CMemoryTarget capture;
    std::string errors;
    const platform::CRunContext context{capture, files, [] { return std::int64_t{1782291900}; },
                                        [this](const std::string& text) { errors += text + "\n"; }};

  private:
    platform::Scoped<platform::InstallContext> m_installed{&context};
};

}  // namespace fuzz
