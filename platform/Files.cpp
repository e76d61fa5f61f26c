/*
 * Turns Windows paths into host paths and reads, writes and compares files through a replaceable
 * FileSystem. The file operations outside that class refuse paths with a NUL byte, resolve the
 * name with HostPath and then call the object that Files() gives, so an installed replacement sees
 * their opens, reads and writes. Writing goes to a temporary file that is renamed over the target
 * at the end. Line reading goes through TextReader, which buffers blocks, cuts them into lines and
 * treats a failed read as the end, so its caller has to ask Failure() once the lines run out.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {

namespace {

FileSystem& HostFiles() {
    static FileSystem host;
    return host;
}

// Gives a reference to the pointer itself, so that InstallFileSystem can assign through it; null
// stands for the host's files.
FileSystem*& Installed() {
    static FileSystem* installed = nullptr;
    return installed;
}

// Folds A to Z alone and compares every other byte as it is, so the locale has no say and accented
// letters have to match exactly.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// lstat does not follow links, so a link whose target is gone still counts as existing. The host
// is asked directly here, not through Files(), so a replacement does not change how HostPath finds
// names.
bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The name in directory that equals name but for letter case, or name itself.
std::string MatchInDirectory(const std::string& directory, const std::string& name) {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr)
        return name;
    std::vector<std::string> matches;
    while (dirent* entry = ::readdir(dir)) {
        if (SameIgnoringAsciiCase(entry->d_name, name))
            matches.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    if (matches.empty())
        return name;
    // readdir gives names in no fixed order; sorting makes the choice repeatable. For "ReadMe"
    // with "README" and "readme" present, "README" wins, as capitals sort first.
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

int WriteAll(FileSystem& files, int fd, std::span<const std::string_view> pieces) {
    for (std::string_view piece : pieces) {
        if (int error = files.Write(fd, piece.data(), piece.size()))
            return error;
    }
    return 0;
}

// A NUL byte would cut the name short at the system call: refuse such paths.
bool HoldsNul(std::string_view path) {
    return path.find('\0') != std::string_view::npos;
}

mode_t DefaultPermissions() {
    static const mode_t permissions = [] {
        // umask gives the old mask only by setting a new one, so the old one is put back at once.
        // This runs on the first call alone; with a mask of 022 the result is 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return permissions;
}

}  // namespace

// With src/stdafx.h on disk, "Src\StdAfx.h" first becomes "Src/StdAfx.h"; "Src" is not found and
// matches "src", then "StdAfx.h" matches "stdafx.h" under "src/". A path that exists as written is
// returned before this walk, so an exact name wins over one in another case.
std::string HostPath(std::string_view windowsPath) {
    std::string path(windowsPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || Exists(path))
        return path;
    // Walk the components; past the first one that cannot be found, keep the rest as written.
    std::string resolved;
    std::size_t at = 0;
    if (path[0] == '/') {
        resolved = "/";
        at = 1;
    }
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string::npos)
            slash = path.size();
        std::string name = path.substr(at, slash - at);
        std::string candidate = resolved + name;
        if (!name.empty() && name != "." && name != ".." && !Exists(candidate)) {
            std::string directory = resolved.empty() ? std::string(".") : resolved;
            std::string match = MatchInDirectory(directory, name);
            // No entry matches, so nothing below it can be looked up either; a file still to be
            // created keeps the name it was given.
            if (match == name) {
                resolved += path.substr(at);
                return resolved;
            }
            candidate = resolved + match;
        }
        resolved = candidate;
        if (slash < path.size())
            resolved += '/';
        at = slash + 1;
    }
    return resolved;
}

int FileSystem::MakeDirectory(const std::string& path) {
    return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

int FileSystem::Status(const std::string& path, FileStatus& status) {
    status = FileStatus{};
    struct stat st;
    // A missing file is an answer, not an error: 0 with exists still false. Other failures, such
    // as a directory that may not be searched, are returned.
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? 0 : errno;
    status.exists = true;
    status.regular = S_ISREG(st.st_mode);
    status.directory = S_ISDIR(st.st_mode);
    status.permissions = st.st_mode & 07777;
    // A file without any write permission counts as write-protected, also for root.
    status.writable = (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
    return 0;
}

// The temporary file shares the target's directory so that the later rename stays within one file
// system. For "out/a.h" the pattern starts with "out/.a.h."; mkostemp fills in its last six
// characters in place, which is why it needs a writable, NUL-ended buffer.
int FileSystem::CreateTemporary(const std::string& target, mode_t permissions, int& fd,
                                std::string& temporaryPath) {
    std::size_t slash = target.rfind('/');
    std::string directory =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = directory + "." + name + ".morvalen-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    temporaryPath.assign(buffer.data());
    // mkostemp makes the file with mode 0600. fchmod is not subject to the umask, so permissions
    // must already have it taken off, as DefaultPermissions does.
    if (::fchmod(fd, permissions) != 0) {
        int error = errno;
        ::close(fd);
        ::unlink(temporaryPath.c_str());
        fd = -1;
        return error;
    }
    return 0;
}

int FileSystem::Write(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

int FileSystem::Close(int fd) {
    return ::close(fd) == 0 ? 0 : errno;
}

int FileSystem::Replace(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int FileSystem::Remove(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int FileSystem::OpenForReading(const std::string& path, int& fd) {
    // Non-blocking, so that a FIFO cannot hold the open; refused below anyway.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // The open descriptor is examined, not the path, so the answer is about the very file that
    // will be read, even if the name changes hands meanwhile.
    struct stat st;
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (S_ISDIR(st.st_mode))
        error = EISDIR;
    else if (!S_ISREG(st.st_mode))
        error = kNotRegularFile;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    if (error != 0) {
        ::close(fd);
        // Keeps a TextReader whose Open failed from closing the descriptor a second time.
        fd = -1;
    }
    return error;
}

long FileSystem::Read(int fd, char* data, std::size_t size) {
    for (;;) {
        ssize_t got = ::read(fd, data, size);
        if (got >= 0)
            return static_cast<long>(got);
        if (errno != EINTR)
            return -errno;
    }
}

FileSystem& Files() {
    return Installed() != nullptr ? *Installed() : HostFiles();
}

// The replacement stays the caller's: only the pointer is kept, so it must outlive its use. Null
// comes back when the host's files were in use, and passing that back restores them.
FileSystem* InstallFileSystem(FileSystem* replacement) {
    FileSystem* previous = Installed();
    Installed() = replacement;
    return previous;
}

std::string ReasonText(int error) {
    if (error == kNotRegularFile)
        return "not a regular file";
    return std::strerror(error);
}

int MakeDirectory(std::string_view windowsPath) {
    if (HoldsNul(windowsPath))
        return EINVAL;
    return Files().MakeDirectory(HostPath(windowsPath));
}

std::string ReplaceFileContents(std::string_view windowsPath, std::string_view bytes,
                                std::string_view directoryToCreate) {
    const std::string_view pieces[] = {bytes};
    return ReplaceFileContents(windowsPath, pieces, directoryToCreate);
}

std::string ReplaceFileContents(std::string_view windowsPath,
                                std::span<const std::string_view> pieces,
                                std::string_view directoryToCreate) {
    if (HoldsNul(windowsPath) || HoldsNul(directoryToCreate))
        return "the path holds a NUL byte";
    FileSystem& files = Files();
    std::string target = HostPath(windowsPath);
    FileStatus status;
    if (int error = files.Status(target, status))
        return ReasonText(error);
    if (status.exists && !status.regular)
        return ReasonText(status.directory ? EISDIR : kNotRegularFile);
    if (status.exists && !status.writable)
        return "file is write-protected";
    // The new file takes over the old one's mode, because the rename puts a different file under
    // the name.
    mode_t permissions = status.exists ? status.permissions : DefaultPermissions();

    int fd = -1;
    std::string temporary;
    int error = files.CreateTemporary(target, permissions, fd, temporary);
    if (error == ENOENT && !directoryToCreate.empty()) {
        int made = files.MakeDirectory(HostPath(directoryToCreate));
        if (made != 0 && made != EEXIST)
            return ReasonText(made);
        // Resolved again: the new directory may let more of the path be matched, and may differ in
        // case from the spelling kept before.
        target = HostPath(windowsPath);
        error = files.CreateTemporary(target, permissions, fd, temporary);
    }
    if (error != 0)
        return ReasonText(error);

    // No sync to the disk: the rename already keeps the previous file whole,
    // and a sync per file would cost more than the writing itself.
    error = WriteAll(files, fd, pieces);
    // Closed even after a failed write, so that the descriptor is not leaked; the write's error is
    // the one kept. A close can report a late write error, so it too stops the rename.
    int closeError = files.Close(fd);
    if (error == 0)
        error = closeError;
    if (error == 0)
        error = files.Replace(temporary, target);
    // The removal's own result is dropped, so the caller hears the first reason. The target has
    // not been touched.
    if (error != 0) {
        files.Remove(temporary);
        return ReasonText(error);
    }
    return std::string();
}

bool FileHoldsBytes(std::string_view windowsPath, std::span<const std::string_view> pieces,
                    std::size_t ignoreBegin, std::size_t ignoreEnd) {
    if (HoldsNul(windowsPath))
        return false;
    FileSystem& files = Files();
    int fd = -1;
    if (files.OpenForReading(HostPath(windowsPath), fd) != 0)
        return false;
    std::size_t largest = 1;
    for (std::string_view piece : pieces)
        largest = std::max(largest, piece.size());
    std::vector<char> buffer(largest);
    // Reads exactly size bytes unless the file ends first.
    auto readFully = [&](std::size_t size) -> long {
        std::size_t got = 0;
        while (got < size) {
            long n = files.Read(fd, buffer.data() + got, size - got);
            if (n <= 0)
                return n < 0 ? n : static_cast<long>(got);
            got += static_cast<std::size_t>(n);
        }
        return static_cast<long>(got);
    };
    std::size_t at = 0;
    bool same = true;
    for (std::string_view piece : pieces) {
        if (readFully(piece.size()) != static_cast<long>(piece.size())) {
            same = false;
            break;
        }
        std::size_t end = at + piece.size();
        // from and to count from the start of the file, and at is where the piece begins. For a
        // piece at 0 to 10 with 4 to 6 ignored, bytes 0 to 4 and 6 to 10 are compared. With both
        // bounds 0 the first range is empty and the second is the whole piece.
        auto sameRange = [&](std::size_t from, std::size_t to) {
            return from >= to || std::memcmp(buffer.data() + (from - at),
                                             piece.data() + (from - at), to - from) == 0;
        };
        same = sameRange(at, std::min(end, std::max(at, ignoreBegin))) &&
               sameRange(std::max(at, std::max(ignoreBegin, ignoreEnd)), end);
        if (!same)
            break;
        at = end;
    }
    if (same)
        same = readFully(1) == 0;  // nothing more on disk
    files.Close(fd);
    return same;
}

TextReader::~TextReader() {
    if (m_fd >= 0)
        Files().Close(m_fd);
}

std::string TextReader::Open(std::string_view windowsPath) {
    if (HoldsNul(windowsPath))
        return "the path holds a NUL byte";
    if (int error = Files().OpenForReading(HostPath(windowsPath), m_fd))
        return ReasonText(error);
    return std::string();
}

bool TextReader::Fill() {
    if (m_atEnd || m_fd < 0)
        return false;
    if (m_start > 0) {
        m_buffer.erase(0, m_start);
        m_start = 0;
    }
    std::size_t old = m_buffer.size();
    // Asks for at least as much again as is held, so a very long line makes the buffer double and
    // is not copied over and over.
    std::size_t want = std::max<std::size_t>(65536, old);
    m_buffer.resize(old + want);
    long got = Files().Read(m_fd, m_buffer.data() + old, want);
    if (got <= 0) {
        m_buffer.resize(old);
        m_atEnd = true;
        if (got < 0)
            m_failure = ReasonText(static_cast<int>(-got));
        return false;
    }
    m_buffer.resize(old + static_cast<std::size_t>(got));
    return true;
}

bool TextReader::NextLine(std::string_view& text, bool& hadLineEnd) {
    std::size_t searchFrom = m_start;
    for (;;) {
        std::size_t newline = m_buffer.find('\n', searchFrom);
        if (newline != std::string::npos) {
            std::size_t end = newline;
            // Takes off one CR only; the test against m_start keeps an empty line from looking at
            // the byte before it.
            if (end > m_start && m_buffer[end - 1] == '\r')
                --end;
            text = std::string_view(m_buffer).substr(m_start, end - m_start);
            hadLineEnd = true;
            m_start = newline + 1;
            return true;
        }
        searchFrom = m_buffer.size();
        std::size_t consumed = m_start;
        if (!Fill()) {
            if (m_start >= m_buffer.size())
                return false;
            text = std::string_view(m_buffer).substr(m_start);
            hadLineEnd = false;
            m_start = m_buffer.size();
            return true;
        }
        // Fill dropped the consumed bytes, so positions shift: with m_start 10 and 50 bytes held,
        // the search goes on at 40, the first new byte.
        searchFrom -= consumed;
    }
}

bool TextReader::ReadLine(std::string& line) {
    std::string_view text;
    bool hadLineEnd = false;
    if (!NextLine(text, hadLineEnd))
        return false;
    line.assign(text);
    if (hadLineEnd)
        line.push_back('\n');
    return true;
}

std::string ReadTextFile(std::string_view windowsPath, std::string& text) {
    text.clear();
    TextReader reader;
    std::string failure = reader.Open(windowsPath);
    if (!failure.empty())
        return failure;
    std::string line;
    while (reader.ReadLine(line))
        text += line;
    return reader.Failure();
}

}  // namespace platform
