#pragma once
// The door to the host's files and directories. It speaks this program's
// terms (handles, identities, reasons, ownership), not any one host's: each
// host implements it whole in a folder of its own (platform/host/posix/), and
// tests give a complete one in memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Why an operation failed, as far as the program tells reasons apart.
enum class FileError : std::uint8_t {
    None,
    NotFound,  // no such entry, or a directory on its way is missing
    AlreadyExists,
    IsDirectory,
    NotDirectory,    // a directory was asked for
    NotRegularFile,  // a FIFO, a device, a socket ...
    InvalidPath,     // a name the host cannot take (a NUL byte, say)
    Held,            // another process holds the lock
    ReadOnlyVolume,  // the file system is mounted read-only
    Other,
};

// The outcome of an operation: success, or its failure with the host's own
// code, which gives the reason's text.
class Result {
  public:
    Result() = default;
    // A failure with the host's usual code for it.
    explicit Result(FileError failure);
    Result(FileError failure, int hostCode) : m_failure(failure), m_hostCode(hostCode) {}

    bool Failed() const { return m_failure != FileError::None; }
    bool Is(FileError failure) const { return m_failure == failure; }
    FileError What() const { return m_failure; }
    // As shown in "Error: ..." messages ("No such file or directory").
    std::string Reason() const;

  private:
    FileError m_failure = FileError::None;
    int m_hostCode = 0;
};

// An open file or a held lock, as the file system that gave it knows it; no
// other may use it.
class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(std::intptr_t value) : m_value(value) {}

    bool IsOpen() const { return m_value != kNone; }
    std::intptr_t Value() const { return m_value; }
    bool operator==(const FileHandle&) const = default;

  private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t m_value = kNone;
};

// Which file an entry is: two paths with one identity are the same file.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    auto operator<=>(const FileIdentity&) const = default;
};

// A file's access rights as the host keeps them, its owners among them; the
// program only carries them over to the file that replaces it.
struct Permissions {
    std::uint32_t bits = 0;
    std::uint64_t owner = 0;
    std::uint64_t group = 0;
    bool operator==(const Permissions&) const = default;
};

struct FileStatus {
    bool exists = false;
    bool regular = false;
    bool directory = false;
    bool writable = false;
    bool readOnlyVolume = false;  // not writable because the file system is read-only
    Permissions permissions;
    FileIdentity identity;
    std::uint64_t size = 0;
};

// What a directory entry itself is, without following a symbolic link.
struct LinkStatus {
    bool exists = false;
    bool symbolicLink = false;
    // Owned by the user running the program or by the host's administrator
    // (root): no one else can change where it leads.
    bool ownedByUserOrRoot = false;
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // One directory level; its parent must exist.
    virtual Result MakeDirectory(const std::string& path) = 0;
    // A missing entry is a success with exists false.
    virtual Result Status(const std::string& path, FileStatus& status) = 0;
    virtual Result Status(const std::string& path, LinkStatus& status) = 0;
    // The names of the entries, without "." and "..".
    virtual Result ListDirectory(const std::string& path, std::vector<std::string>& names) = 0;
    // Creates a new, empty file in directory ("" for the current one) named
    // by the pattern, whose trailing XXXXXX become unique, open for writing.
    // It gets the replaced file's permissions (without the host's set-id and
    // sticky bits) and, where the process may give them, its owners; when
    // kept is null, those of any new file.
    virtual Result CreateTemporary(const std::string& directory, const std::string& pattern,
                                   const Permissions* kept, FileHandle& file,
                                   std::string& temporaryPath) = 0;
    virtual Result Write(FileHandle file, const char* data, std::size_t size) = 0;
    // Closes a file or lets a lock go.
    virtual Result Close(FileHandle file) = 0;
    // Puts from in the place of to, which may exist.
    virtual Result Replace(const std::string& from, const std::string& to) = 0;
    virtual Result Remove(const std::string& path) = 0;
    // A regular file only: anything else (directory, FIFO, device) is refused
    // without waiting on it.
    virtual Result OpenForReading(const std::string& path, FileHandle& file) = 0;
    // The same, but a pipe is taken too, to be read as a stream to its end.
    virtual Result OpenForStreaming(const std::string& path, FileHandle& file) = 0;
    // Standard input as OpenForStreaming takes a file, on a handle of its own:
    // closing that leaves standard input open.
    virtual Result OpenStandardInput(FileHandle& file) = 0;
    // What an open file is now; a pipe is neither regular nor a directory and
    // has no identity or size. writable is not told.
    virtual Result StatusOf(FileHandle file, FileStatus& status) = 0;
    // Up to size bytes; got is 0 at the end.
    virtual Result Read(FileHandle file, char* data, std::size_t size, std::size_t& got) = 0;
    // Takes an exclusive lock on a directory against other runs, without
    // waiting: FileError::Held while another process has it. It lasts until
    // the handle is closed.
    virtual Result LockDirectory(const std::string& path, FileHandle& lock) = 0;
    // linkPath becomes a symbolic link holding target (relative to its directory).
    virtual Result MakeSymbolicLink(const std::string& target, const std::string& linkPath) = 0;
};

// The host's own file system.
FileSystem& HostFileSystem();

// Reads until size bytes are in or the file ends.
Result ReadFully(FileSystem& files, FileHandle file, char* data, std::size_t size,
                 std::size_t& got);

// The host's code that stands for a failure, and what a code means.
int HostCodeOf(FileError failure);
std::string HostReasonText(int hostCode);
// A failure with the host's code, of the kind that code stands for.
Result HostFailure(int hostCode);

}  // namespace platform
