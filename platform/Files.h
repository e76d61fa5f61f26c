#pragma once
// Files and directories. The model and the generators speak Windows paths
// (backslashes, kept exactly as typed); HostPath turns one into a path of this
// host. Every operating-system call on files goes through FileSystem, which
// tests replace to inject failures.
#include <sys/types.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Each backslash becomes a directory separator. Names are looked up without
// regard to the case of a to z when the exact name does not exist, as on the
// file system the paths were written for ("StdAfx.h" finds "stdafx.h").
std::string HostPath(std::string_view windowsPath);

struct FileStatus {
    bool exists = false;
    bool regular = false;
    bool directory = false;
    bool writable = false;
    mode_t permissions = 0;
};

// The door to the host's files. Every operation gives 0 or an errno value.
class FileSystem {
  public:
    virtual ~FileSystem() = default;
    virtual int MakeDirectory(const std::string& path);
    virtual int Status(const std::string& path, FileStatus& status);
    // Creates a new, empty file beside target, open for writing, with the given permissions.
    virtual int CreateTemporary(const std::string& target, mode_t permissions, int& fd,
                                std::string& temporaryPath);
    virtual int Write(int fd, const char* data, std::size_t size);
    virtual int Close(int fd);
    virtual int Replace(const std::string& from, const std::string& to);
    virtual int Remove(const std::string& path);
    // Opens a regular file for reading; anything else (directory, FIFO, device) is refused.
    virtual int OpenForReading(const std::string& path, int& fd);
    // Reads up to size bytes; gives the count (0 at the end) or -errno.
    virtual long Read(int fd, char* data, std::size_t size);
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

// Replaces the file's content with the pieces, one after the other, or leaves
// the previous file whole. The bytes go to a temporary file beside the target,
// which replaces it only once completely written and closed. When the
// directory is missing and directoryToCreate is not empty, that directory is
// created (one level) and the file tried once more. Gives "" on success, else
// the reason.
std::string ReplaceFileContents(std::string_view windowsPath,
                                std::span<const std::string_view> pieces,
                                std::string_view directoryToCreate);
std::string ReplaceFileContents(std::string_view windowsPath, std::string_view bytes,
                                std::string_view directoryToCreate);

// True when the file exists and holds exactly the pieces, one after the
// other; the bytes from ignoreBegin to ignoreEnd may differ.
bool FileHoldsBytes(std::string_view windowsPath, std::span<const std::string_view> pieces,
                    std::size_t ignoreBegin = 0, std::size_t ignoreEnd = 0);

// Reads a file in text mode: each line with its line end turned into "\n"
// (from CR LF or a lone LF); lines of any length are read whole.
class TextReader {
  public:
    TextReader() = default;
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
    // "" unless a read failed; the reason then.
    const std::string& Failure() const { return m_failure; }

  private:
    bool Fill();

    int m_fd = -1;
    std::string m_buffer;
    std::size_t m_start = 0;
    bool m_atEnd = false;
    std::string m_failure;
};

// Reads a whole file in text mode into one string, lines ending in "\n".
std::string ReadTextFile(std::string_view windowsPath, std::string& text);

}  // namespace platform
