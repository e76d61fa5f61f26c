#pragma once
// The host's files in memory: directories, regular files and symbolic links
// that answer each call as the POSIX host does, down to the reason a call
// fails. Tests derive from it to make chosen calls fail; the helpers below
// set up a tree and look into it afterwards.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/FileSystem.h"

namespace testing_support {

class MemoryFileSystem : public platform::FileSystem {
  public:
    MemoryFileSystem();
    ~MemoryFileSystem() override;

    platform::Result MakeDirectory(const std::string& path) override;
    platform::Result Status(const std::string& path, platform::FileStatus& status) override;
    platform::Result Status(const std::string& path, platform::LinkStatus& status) override;
    platform::Result ListDirectory(const std::string& path,
                                   std::vector<std::string>& names) override;
    platform::Result CreateTemporary(const std::string& directory, const std::string& pattern,
                                     const platform::Permissions* kept, platform::FileHandle& file,
                                     std::string& temporaryPath) override;
    platform::Result Write(platform::FileHandle file, const char* data, std::size_t size) override;
    platform::Result Close(platform::FileHandle file) override;
    platform::Result Replace(const std::string& from, const std::string& to) override;
    platform::Result Remove(const std::string& path) override;
    platform::Result OpenForReading(const std::string& path, platform::FileHandle& file) override;
    // As OpenForReading: the tree has no pipes.
    platform::Result OpenForStreaming(const std::string& path, platform::FileHandle& file) override;
    // A pipe of what SetStandardInput gave; "Bad file descriptor" without one.
    platform::Result OpenStandardInput(platform::FileHandle& file) override;
    platform::Result StatusOf(platform::FileHandle file, platform::FileStatus& status) override;
    platform::Result Read(platform::FileHandle file, char* data, std::size_t size,
                          std::size_t& got) override;
    // Never waits: a lock another handle holds is given again.
    platform::Result LockDirectory(const std::string& path, platform::FileHandle& lock) override;
    platform::Result MakeSymbolicLink(const std::string& target,
                                      const std::string& linkPath) override;

    // Setting up. Missing parent directories are made; an entry already at
    // the path is replaced unless it is a directory. A path the tree cannot
    // take throws std::invalid_argument.
    void AddFile(const std::string& path, std::string bytes, std::uint32_t permissions = 0644);
    void AddDirectory(const std::string& path);
    void AddLink(const std::string& path, const std::string& target, bool ownedByUserOrRoot = true);
    // Neither a regular file nor a directory: a FIFO or a device.
    void AddSpecial(const std::string& path);
    // Not writable whatever its permission bits say, as on a read-only mount.
    void SetReadOnly(const std::string& path, bool readOnly = true);
    // Permission bits a new file or directory does not get (022 at first).
    void SetCreationMask(std::uint32_t mask);
    // Where relative paths start ("/" at first).
    void SetCurrentDirectory(const std::string& path);
    // What standard input gives, read as a pipe.
    void SetStandardInput(std::string bytes);

    // Looking in. An entry of any kind, a dangling link too.
    bool Exists(const std::string& path);
    // Through links; "" when there is no regular file.
    std::string Contents(const std::string& path);
    // Through links; 0 when missing.
    std::uint32_t PermissionsOf(const std::string& path);
    // Sorted; empty when there is no directory.
    std::vector<std::string> Names(const std::string& directory);
    bool IsLink(const std::string& path);
    // "" when path is not a link.
    std::string LinkTarget(const std::string& path);
    // The locked directories as absolute paths without links, "." or "..",
    // in the order they were locked.
    std::vector<std::string> HeldLocks();
    // Files and locks not yet closed.
    int OpenHandles();
    // The thread of each Write call, in order.
    std::vector<std::thread::id> WriteThreads();

  private:
    enum class Kind { Directory, File, Link, Special };
    struct Node {
        Kind kind = Kind::File;
        std::uint64_t identity = 0;
        std::uint32_t permissions = 0;
        bool readOnly = false;
        bool ownedByUserOrRoot = true;
        // A file's bytes, a link's target.
        std::string bytes;
        std::map<std::string, std::shared_ptr<Node>> children;
    };
    // The node is shared: a file removed or replaced while open stays readable
    // and writable through its handle, as on the host.
    struct Open {
        std::shared_ptr<Node> node;
        std::uint64_t position = 0;
        bool writable = false;
        bool lock = false;
        std::string lockedPath;
        bool stream = false;
    };
    struct Found;

    platform::Result Lookup(const std::string& path, bool followLast, Found& found) const;
    platform::Result LookupDirectory(const std::string& path, Found& found) const;
    std::shared_ptr<Node> Create(Found& found, Kind kind, std::uint32_t permissions);
    void MakeDirectories(const std::string& path);
    std::shared_ptr<Node> Add(const std::string& path, Kind kind, std::uint32_t permissions);
    std::shared_ptr<Node> Find(const std::string& path, bool followLast) const;
    platform::FileHandle NewHandle(Open open);
    Open* OpenOf(platform::FileHandle handle);

    std::mutex m_mutex;
    std::shared_ptr<Node> m_root;
    std::string m_currentDirectory = "/";
    std::uint32_t m_creationMask = 022;
    std::uint64_t m_nextIdentity = 1;
    std::uint64_t m_temporaries = 0;
    std::shared_ptr<Node> m_standardInput;
    std::intptr_t m_nextHandle = 3;
    // By handle value: the order they were opened in.
    std::map<std::intptr_t, Open> m_open;
    std::vector<std::thread::id> m_writeThreads;
};

}  // namespace testing_support
