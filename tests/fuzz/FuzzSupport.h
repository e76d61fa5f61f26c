#pragma once
// What both fuzz targets share: project-file bytes served from memory instead
// of the disk, written files captured instead of stored, and a comparison of
// whole models.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "model/Wizard.h"
#include "platform/host/Files.h"
#include "platform/host/Scoped.h"
#include "platform/output/Messages.h"
#include "platform/output/OutputTarget.h"

namespace fuzz {

// Serves one byte string as the only readable file, at most chunk bytes per read.
class MemoryFiles : public platform::FileSystem {
  public:
    void Serve(std::string_view bytes, std::size_t chunk) {
        m_bytes = bytes;
        m_chunk = chunk;
        m_at = 0;
    }
    int OpenForReading(const std::string&, int& fd) override {
        m_at = 0;
        fd = kFd;
        return 0;
    }
    long Read(int fd, char* data, std::size_t size) override {
        if (fd != kFd)
            return -EBADF;
        std::size_t n = std::min({size, m_chunk, m_bytes.size() - m_at});
        std::memcpy(data, m_bytes.data() + m_at, n);
        m_at += n;
        return static_cast<long>(n);
    }
    int Close(int fd) override { return fd == kFd ? 0 : FileSystem::Close(fd); }

  private:
    static constexpr int kFd = 1 << 30;
    std::string_view m_bytes;
    std::size_t m_chunk = 0;
    std::size_t m_at = 0;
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

// Installs the memory file system and the capture target for the whole run.
struct Harness {
    // Reads bytes as a project file into a freshly reset model.
    CWizard Read(std::string_view bytes, std::size_t chunk = std::string_view::npos,
                 CProjectFileListener* listener = nullptr) {
        files.Serve(bytes, chunk);
        errors.clear();
        CWizard model;
        model.Reset();
        // Any existing path: HostPath then searches no directory; the bytes come from memory.
        bool read = model.ReadProjectFile("/dev/null", listener);
        Check(read && errors.empty(), "a file that can be read is reported as wrong");
        return model;
    }

    std::string Write(CWizard& model) {
        capture.Clear();
        model.WriteProjectFile();
        return capture.Files().back().bytes;
    }

    MemoryFiles files;
    platform::CMemoryTarget capture;
    std::string errors;

  private:
    platform::Scoped<platform::InstallFileSystem> m_files{&files};
    platform::Scoped<platform::SetOutputTarget> m_target{&capture};
    platform::Scoped<platform::InstallErrorSink> m_errors{
        [this](const std::string& text) { errors += text + "\n"; }};
};

}  // namespace fuzz
