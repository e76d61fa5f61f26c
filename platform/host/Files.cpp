/*
 * Finds the host's entries for paths written with backslashes or in other letter case, wraps the
 * POSIX file calls, and reads text line by line through a bounded buffer. The free functions and
 * TextReader reach the disk through Files(), which gives the installed FileSystem or else the
 * host's. Calls returning int give 0 or an error code, while Read gives a byte count or a negated
 * errno. In TextReader, ReadLine builds on NextLine and that on NextLinePart, which calls Fill
 * whenever the buffer holds no line end.
 */
#include "platform/host/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

FileSystem& HostFiles() {
    static FileSystem host;
    return host;
}

// Returns a reference to the pointer so that InstallFileSystem can assign through it; the object
// pointed to is not owned here.
FileSystem*& Installed() {
    static FileSystem* installed = nullptr;
    return installed;
}

// Asks about the entry itself, so a symbolic link whose target is missing still exists. A status
// that cannot be read counts as absent.
bool Exists(FileSystem& files, const std::string& path) {
    LinkStatus status;
    return files.Status(path, status) == 0 && status.exists;
}

// Another user's symbolic link could send the output anywhere: a name that
// matches only when case is ignored is taken when it is not one.
bool TrustedMatch(FileSystem& files, const std::string& path) {
    LinkStatus status;
    if (files.Status(path, status) != 0 || !status.exists)
        return false;
    return !status.symbolicLink || status.owner == ::geteuid() || status.owner == 0;
}

// The name in directory that equals name but for letter case, or name itself.
std::string MatchInDirectory(FileSystem& files, const std::string& directory,
                             const std::string& name) {
    std::vector<std::string> entries;
    // An unreadable directory gives the name back, which HostPath takes as no match.
    if (files.ListDirectory(directory, entries) != 0)
        return name;
    std::vector<std::string> matches;
    for (std::string& entry : entries) {
        if (SameIgnoringAsciiCase(entry, name))
            matches.push_back(std::move(entry));
    }
    // Directory order is unspecified; sorting makes the choice repeatable. In byte order capitals
    // come first, so "Readme" finds "README" before "readme".
    std::sort(matches.begin(), matches.end());
    for (const std::string& match : matches) {
        if (TrustedMatch(files, JoinHostPath(directory, match)))
            return match;
    }
    return name;
}

}  // namespace

// Folds only A to Z, whatever the locale; bytes of 0x80 and above must be equal, so accented
// letters in UTF-8 differ by case.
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

std::string JoinHostPath(const std::string& directory, const std::string& name) {
    // An empty directory means the current one; adding a slash would turn the name into a path
    // from the root.
    if (directory.empty())
        return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// The system calls take C strings, which end at the first NUL: "a", NUL, "b" would reach them as
// "a".
bool HoldsNul(std::string_view path) {
    return path.find('\0') != std::string_view::npos;
}

// With root "/p" and "src/main.txt" on disk, "Src\Main.txt" first becomes "/p/Src/Main.txt"; as
// that is missing, the walk turns "/p/" into "/p/src/" and then "/p/src/main.txt". Without any
// match for "Src" the result is "/p/Src/Main.txt".
std::string HostPath(std::string_view windowsPath, std::string_view root) {
    FileSystem& files = Files();
    std::string path(windowsPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    std::string resolved;
    // Root applies to relative paths only; one that starts with a slash, after the conversion
    // above, ignores it.
    if (!root.empty() && (path.empty() || path[0] != '/')) {
        resolved = root;
        if (resolved.back() != '/')
            resolved += '/';
    }
    // An exact spelling wins over any other case, and no directory has to be listed for it.
    if (path.empty() || Exists(files, resolved + path))
        return resolved + path;
    // Walk the components; past the first one that cannot be found, keep the rest as written.
    std::size_t at = 0;
    if (path[0] == '/') {
        resolved.assign(1, '/');  // not = "/": g++ 12 warns falsely on it in Release
        at = 1;
    }
    // Equality is let in for a path ending in a slash: the last name is then empty, and the step
    // after it ends the loop.
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string::npos)
            slash = path.size();
        std::string name = path.substr(at, slash - at);
        std::string candidate = resolved + name;
        // Empty names (from doubled slashes), "." and ".." are copied as written, since
        // ListDirectory gives no entry to match them.
        if (!name.empty() && name != "." && name != ".." && !Exists(files, candidate)) {
            std::string directory = resolved.empty() ? std::string(".") : resolved;
            std::string match = MatchInDirectory(files, directory, name);
            // The unchanged name means nothing matched. The rest may be a file still to be
            // created, so its spelling is kept.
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

int FileSystem::MakeSymbolicLink(const std::string& target, const std::string& linkPath) {
    return ::symlink(target.c_str(), linkPath.c_str()) == 0 ? 0 : errno;
}

int FileSystem::MakeDirectory(const std::string& path) {
    // The process's umask takes its bits away from 0777.
    return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

int FileSystem::Status(const std::string& path, FileStatus& status) {
    status = FileStatus{};
    struct stat st;
    // A missing entry is a success with exists false. ENOTDIR stays an error here, unlike in the
    // LinkStatus form below.
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? 0 : errno;
    status.exists = true;
    status.regular = S_ISREG(st.st_mode);
    status.directory = S_ISDIR(st.st_mode);
    // Keeps the set-id and sticky bits along with the nine access bits.
    status.permissions = st.st_mode & 07777;
    status.device = st.st_dev;
    status.inode = st.st_ino;
    status.size = st.st_size;
    // A file without any write permission counts as write-protected, also for root.
    status.writable = (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
    return 0;
}

int FileSystem::Status(const std::string& path, LinkStatus& status) {
    status = LinkStatus{};
    struct stat st;
    // lstat describes a link itself instead of following it. A path that runs through a plain file
    // (ENOTDIR) counts as absent too.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
    status.exists = true;
    status.symbolicLink = S_ISLNK(st.st_mode);
    status.owner = st.st_uid;
    return 0;
}

int FileSystem::ListDirectory(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
    if (dir == nullptr)
        return errno;
    // readdir returns null both at the end and on failure; only errno tells them apart, so it must
    // start at 0.
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    // Saved before closedir, which may change errno.
    int error = errno;
    ::closedir(dir);
    return error;
}

mode_t FileSystem::CreationMask() {
    // Setting the mask is the only other way to read it, and for that moment
    // every thread would create files with none.
    int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char status[4096];
        // One byte is left free for the NUL that strstr needs.
        ssize_t got = ::read(fd, status, sizeof status - 1);
        ::close(fd);
        if (got > 0) {
            status[got] = '\0';
            // The leading newline ties the match to the start of a line, and 7 is the length of
            // the searched text. The value is octal: "0022" gives 022.
            if (const char* line = std::strstr(status, "\nUmask:"))
                return static_cast<mode_t>(std::strtoul(line + 7, nullptr, 8) & 0777);
        }
    }
    // Reached when /proc cannot be read or its text has no such line.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

int FileSystem::CreateTemporary(const std::string& directory, const std::string& pattern,
                                mode_t permissions, int& fd, std::string& temporaryPath) {
    std::string path = JoinHostPath(directory, pattern);
    // mkostemp writes the unique letters over the pattern in place, so it needs a writable,
    // NUL-terminated copy.
    std::vector<char> buffer(path.begin(), path.end());
    buffer.push_back('\0');
    fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    temporaryPath.assign(buffer.data());
    // mkostemp creates the file for its owner alone. fchmod is not subject to the umask, so the
    // permissions come out exactly as passed.
    if (::fchmod(fd, permissions) != 0) {
        // Saved first, as close and unlink may change errno; the file is removed so that a failure
        // leaves none behind.
        int error = errno;
        ::close(fd);
        ::unlink(temporaryPath.c_str());
        fd = -1;
        return error;
    }
    return 0;
}

int FileSystem::Write(int fd, const char* data, std::size_t size) {
    // write may take only part of the data; the loop goes on from there. An interruption before
    // any byte was taken just repeats the call.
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

int FileSystem::StartWriteBack(int fd, off_t offset, off_t size) {
    // Only starts the writing of the range's dirty pages and does not wait for it, so success does
    // not mean the data is on disk.
    return ::sync_file_range(fd, offset, size, SYNC_FILE_RANGE_WRITE) == 0 ? 0 : errno;
}

int FileSystem::Close(int fd) {
    // Not repeated on EINTR: Linux has released the descriptor by then, and a second close could
    // hit a file opened since.
    return ::close(fd) == 0 ? 0 : errno;
}

int FileSystem::Replace(const std::string& from, const std::string& to) {
    // rename swaps an existing target in one step, but fails with EXDEV when the two paths are on
    // different file systems.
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
    // Checks the open descriptor, not the path, so the file examined is the one that will be read
    // even if the name changes meanwhile.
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
        fd = -1;
    }
    return error;
}

// Returns the bytes read, 0 at the end, or a negated errno, so one value carries both count and
// failure. It may return fewer bytes than asked for.
long FileSystem::Read(int fd, char* data, std::size_t size) {
    for (;;) {
        ssize_t got = ::read(fd, data, size);
        if (got >= 0)
            return static_cast<long>(got);
        if (errno != EINTR)
            return -errno;
    }
}

int FileSystem::LockDirectory(const std::string& path, int& fd) {
    fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // Waits while another holder has the lock; a signal only restarts the wait. The lock lasts as
    // long as the open descriptor, so Close releases it.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            int error = errno;
            ::close(fd);
            fd = -1;
            return error;
        }
    }
    return 0;
}

FileSystem& Files() {
    return Installed() != nullptr ? *Installed() : HostFiles();
}

// Null brings the host's own back. The caller keeps ownership, and can pass the returned pointer
// in again to restore the former state.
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
    // HostPath corrects the case of existing parents: with "out" on disk, "Out\New" creates
    // "out/New".
    return Files().MakeDirectory(HostPath(windowsPath));
}

// A count below size means the file ended. After a failure only the negated errno comes back, not
// how much was read before it.
long ReadFully(FileSystem& files, int fd, char* data, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        long n = files.Read(fd, data + got, size - got);
        if (n < 0)
            return n;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long>(got);
}

TextReader::~TextReader() {
    // Closes through Files(), so the file system that opened the descriptor must still be the
    // installed one.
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

// Drops the consumed front of the buffer and appends up to one window. This moves the bytes, so
// views handed out earlier no longer hold.
bool TextReader::Fill() {
    if (m_atEnd || m_fd < 0)
        return false;
    if (m_start > 0) {
        m_buffer.erase(0, m_start);
        m_start = 0;
    }
    // Less than a window is left here, so the buffer stays within two.
    const std::size_t old = m_buffer.size();
    m_buffer.resize(old + m_window);
    long got = Files().Read(m_fd, m_buffer.data() + old, m_window);
    // A failure ends the reading just as the end of the file does; m_failure alone tells them
    // apart.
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

// Gives a line, or one piece of a line longer than the window, as a view that holds until the next
// call. With a window of 4, "abcdef" and a line feed come as "abcd" with more set, then "ef" with
// hadLineEnd set.
bool TextReader::NextLinePart(std::string_view& text, bool& hadLineEnd, bool& more) {
    more = false;
    hadLineEnd = false;
    std::size_t searchFrom = m_start;
    for (;;) {
        std::size_t newline = m_buffer.find('\n', searchFrom);
        if (newline != std::string::npos) {
            std::size_t end = newline;
            if (end > m_start && m_buffer[end - 1] == '\r')
                --end;
            text = std::string_view(m_buffer).substr(m_start, end - m_start);
            hadLineEnd = true;
            m_start = newline + 1;
            return true;
        }
        if (m_buffer.size() - m_start >= m_window) {
            // A CR at the end may begin the line end: it waits for the next part.
            std::size_t size = m_buffer.size() - m_start;
            if (m_buffer.back() == '\r')
                --size;
            text = std::string_view(m_buffer).substr(m_start, size);
            more = true;
            m_start += size;
            return true;
        }
        searchFrom = m_buffer.size();
        // Fill removes this many bytes from the front, so the search position moves down by as
        // much: with 6 of 10 bytes consumed, the search goes on at 4. Bytes already searched are
        // not searched again.
        std::size_t consumed = m_start;
        if (!Fill()) {
            // What is left is a last line without a line end; it is handed out once, and the next
            // call finds nothing.
            if (m_start >= m_buffer.size())
                return false;
            text = std::string_view(m_buffer).substr(m_start);
            m_start = m_buffer.size();
            return true;
        }
        searchFrom -= consumed;
    }
}

bool TextReader::NextLine(std::string_view& text, bool& hadLineEnd) {
    bool more = false;
    if (!NextLinePart(text, hadLineEnd, more))
        return false;
    if (!more)
        return true;
    // The pieces are copied because the next Fill moves the buffer; a line that came whole is
    // passed on as a view without this copy.
    m_longLine.assign(text);
    while (more && NextLinePart(text, hadLineEnd, more))
        m_longLine += text;
    text = m_longLine;
    return true;
}

bool TextReader::ReadLine(std::string& line) {
    std::string_view text;
    bool hadLineEnd = false;
    if (!NextLine(text, hadLineEnd))
        return false;
    line.assign(text);
    // Line ends come out as a single line feed, and only where one was read: "a", CR, LF, "b"
    // gives "a" with a line feed, then a bare "b".
    if (hadLineEnd)
        line.push_back('\n');
    return true;
}

}  // namespace platform
