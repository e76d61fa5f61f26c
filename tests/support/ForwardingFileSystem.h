/*
 * Hands arguments, out parameters and the Result through unchanged and adds no state of its own
 * beyond a reference to the inner file system. Handles, locks and temporaries therefore belong to
 * the inner one. An override is met by calls made through the derived object, not by calls the
 * inner file system makes to itself: with a MemoryFileSystem inside, OpenForStreaming reaches that
 * object's own OpenForReading, so a fault placed on OpenForReading alone does not hit it.
 */
#pragma once
// A file system that passes every call on to another one (the host's unless
// told otherwise): a fault is injected by overriding the one call it hits.
#include "platform/host/FileSystem.h"

namespace testing_support {

class ForwardingFileSystem : public platform::FileSystem {
  public:
    explicit ForwardingFileSystem(platform::FileSystem& inner = platform::HostFileSystem())
        : m_inner(inner) {}

    platform::Result MakeDirectory(const std::string& path) override {
        return m_inner.MakeDirectory(path);
    }
    // The two Status overloads share a name, so a derived class that overrides one hides the other
    // for calls made on the derived type; calls through platform::FileSystem still find both.
    platform::Result Status(const std::string& path, platform::FileStatus& status) override {
        return m_inner.Status(path, status);
    }
    platform::Result Status(const std::string& path, platform::LinkStatus& status) override {
        return m_inner.Status(path, status);
    }
    platform::Result ListDirectory(const std::string& path,
                                   std::vector<std::string>& names) override {
        return m_inner.ListDirectory(path, names);
    }
    // An override that fails without calling the inner file system creates no entry, so there is
    // no temporary to remove afterwards.
    platform::Result CreateTemporary(const std::string& directory, const std::string& pattern,
                                     const platform::Permissions* kept, platform::FileHandle& file,
                                     std::string& temporaryPath) override {
        return m_inner.CreateTemporary(directory, pattern, kept, file, temporaryPath);
    }
    platform::Result Write(platform::FileHandle file, const char* data, std::size_t size) override {
        return m_inner.Write(file, data, size);
    }
    platform::Result Close(platform::FileHandle file) override { return m_inner.Close(file); }
    platform::Result Replace(const std::string& from, const std::string& to) override {
        return m_inner.Replace(from, to);
    }
    platform::Result Remove(const std::string& path) override { return m_inner.Remove(path); }
    platform::Result OpenForReading(const std::string& path, platform::FileHandle& file) override {
        return m_inner.OpenForReading(path, file);
    }
    platform::Result OpenForStreaming(const std::string& path,
                                      platform::FileHandle& file) override {
        return m_inner.OpenForStreaming(path, file);
    }
    platform::Result OpenStandardInput(platform::FileHandle& file) override {
        return m_inner.OpenStandardInput(file);
    }
    platform::Result StatusOf(platform::FileHandle file, platform::FileStatus& status) override {
        return m_inner.StatusOf(file, status);
    }
    platform::Result Read(platform::FileHandle file, char* data, std::size_t size,
                          std::size_t& got) override {
        return m_inner.Read(file, data, size, got);
    }
    platform::Result LockDirectory(const std::string& path, platform::FileHandle& lock) override {
        return m_inner.LockDirectory(path, lock);
    }
    platform::Result MakeSymbolicLink(const std::string& target,
                                      const std::string& linkPath) override {
        return m_inner.MakeSymbolicLink(target, linkPath);
    }

  private:
    // A reference, not an owner: the inner file system must outlive this object.
    platform::FileSystem& m_inner;
};

}  // namespace testing_support
