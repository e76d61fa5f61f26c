#pragma once
// Files and directories. The model and the generators speak Windows paths
// (backslashes, kept exactly as typed); HostPath turns one into a path of this
// host. Every operating-system call on files goes through FileSystem, which
// tests replace to inject failures.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Each backslash becomes a directory separator. Names are looked up without
// regard to the case of a to z when the exact name does not exist, as on the
// file system the paths were written for ("StdAfx.h" finds "stdafx.h"); that
// lookup never takes another user's symbolic link. A relative path is taken
// from root when root is given, else from the current directory.
std::string HostPath(std::string_view windowsPath, std::string_view root = {});

struct FileStatus {
    bool exists = false;
    bool regular = false;
    bool directory = false;
    bool writable = false;
    mode_t permissions = 0;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
};

// What a directory entry itself is, without following a symbolic link.
struct LinkStatus {
    bool exists = false;
    bool symbolicLink = false;
    uid_t owner = 0;
};

// The door to the host's files. Every operation gives 0 or an errno value.
class FileSystem {
  public:
    virtual ~FileSystem() = default;
    virtual int MakeDirectory(const std::string& path);
    virtual int Status(const std::string& path, FileStatus& status);
    // Gives 0 with exists false for a missing entry.
    virtual int Status(const std::string& path, LinkStatus& status);
    virtual int ListDirectory(const std::string& path, std::vector<std::string>& names);
    // The permission bits a new file does not get.
    virtual mode_t CreationMask();
    // Creates a new, empty file in directory ("" for the current one) named by
    // the pattern, whose trailing XXXXXX become unique, open for writing.
    virtual int CreateTemporary(const std::string& directory, const std::string& pattern,
                                mode_t permissions, int& fd, std::string& temporaryPath);
    virtual int Write(int fd, const char* data, std::size_t size);
    // Starts writing a written range to the disk without waiting for it.
    virtual int StartWriteBack(int fd, off_t offset, off_t size);
    virtual int Close(int fd);
    virtual int Replace(const std::string& from, const std::string& to);
    virtual int Remove(const std::string& path);
    // Opens a regular file for reading; anything else (directory, FIFO, device) is refused.
    virtual int OpenForReading(const std::string& path, int& fd);
    // Reads up to size bytes; gives the count (0 at the end) or -errno.
    virtual long Read(int fd, char* data, std::size_t size);
    // Waits for an exclusive advisory lock on a directory; it lasts until fd is closed.
    virtual int LockDirectory(const std::string& path, int& fd);
    // Creates linkPath as a symbolic link holding target (relative to linkPath's directory).
    virtual int MakeSymbolicLink(const std::string& target, const std::string& linkPath);
};

FileSystem& Files();
// Installs a replacement (null restores the host's) and returns the previous one.
FileSystem* InstallFileSystem(FileSystem* replacement);

// Refusal of a directory entry that is not a regular file (FIFO, device, ...).
constexpr int kNotRegularFile = 1 << 20;

// The reason text of an errno value, as shown in "Error: ..." messages.
std::string ReasonText(int error);

// Creates one directory level; its parent must exist. Gives 0 or an errno value.
int MakeDirectory(std::string_view windowsPath);

// name inside directory, a path of this host ("" is the current directory).
std::string JoinHostPath(const std::string& directory, const std::string& name);

// Equal but for the case of a to z.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);

// A NUL byte would cut a name short at the system call: such paths are refused.
bool HoldsNul(std::string_view path);

// Reads until size bytes are in or the file ends; gives the count or -errno.
long ReadFully(FileSystem& files, int fd, char* data, std::size_t size);

// Reads a file in text mode: each line with its line end turned into "\n"
// (from CR LF or a lone LF); lines of any length are read whole.
class TextReader {
  public:
    // A line longer than the window is given in parts (NextLinePart), so that
    // reading never holds more than two windows of the file.
    static constexpr std::size_t kWindow = 65536;

    explicit TextReader(std::size_t window = kWindow) : m_window(window < 2 ? 2 : window) {}
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // Gives "" when the file is open, else the reason.
    std::string Open(std::string_view windowsPath);
    // The next line, with "\n" where the file had a line end; false at the end.
    bool ReadLine(std::string& line);
    // The same without a copy: text is the line without its line end and stays
    // valid until the next call.
    bool NextLine(std::string_view& text, bool& hadLineEnd);
    // The next line, or the next part of it: more is true when the line goes on
    // in the next part. A part never ends between the CR and LF of a line end.
    bool NextLinePart(std::string_view& text, bool& hadLineEnd, bool& more);
    // "" unless a read failed; the reason then.
    const std::string& Failure() const { return m_failure; }

  private:
    bool Fill();

    const std::size_t m_window;
    int m_fd = -1;
    std::string m_buffer;
    std::size_t m_start = 0;
    bool m_atEnd = false;
    std::string m_failure;
    std::string m_longLine;  // NextLine's line when it came in parts
};

}  // namespace platform
