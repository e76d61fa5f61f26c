// The file system of a POSIX host.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/host/FileSystem.h"
#include "platform/host/Interruption.h"
#include "platform/host/Paths.h"

namespace platform {

namespace {

Result FromErrno() {
    return HostFailure(errno);
}

Result Done(int status) {
    return status == 0 ? Result() : FromErrno();
}

int Descriptor(FileHandle file) {
    return static_cast<int>(file.Value());
}

// Fills the trailing XXXXXX of a name pattern: random letters and digits,
// from a seed taken once and a count, so no two calls give the same name.
void FillUniqueName(char* name, std::size_t size) {
    static const std::uint64_t seed = [] {
        std::uint64_t value = 0;
        if (::getentropy(&value, sizeof value) != 0)
            value = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15u;
        return value;
    }();
    static std::atomic<std::uint64_t> count{0};
    std::uint64_t value = (seed ^ (count.fetch_add(1) * 0x9E3779B97F4A7C15u)) * 0xBF58476D1CE4E5B9u;
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (std::size_t i = size - 6; i < size; ++i) {
        name[i] = kLetters[value % 62];
        value /= 62;
    }
}

// What a reader takes: a regular file, or a pipe or socket where streams
// are: never a directory, nor a device, which may never end.
Result Readable(const struct stat& st, bool streams) {
    if (S_ISDIR(st.st_mode))
        return HostFailure(EISDIR);
    if (S_ISREG(st.st_mode) || (streams && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))))
        return Result();
    return Result(FileError::NotRegularFile, 0);
}

Result OpenReadable(const std::string& path, bool streams, FileHandle& file) {
    file = FileHandle();
    // Non-blocking, so that a FIFO cannot hold the open. A FIFO that nobody
    // writes to then reads as empty, and one that is written to is read to
    // its end.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FromErrno();
    struct stat st;
    Result result = ::fstat(fd, &st) != 0 ? FromErrno() : Readable(st, streams);
    if (!result.Failed() && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        result = FromErrno();
    if (result.Failed())
        ::close(fd);
    else
        file = FileHandle(fd);
    return result;
}

class PosixFileSystem final : public FileSystem {
  public:
    PosixFileSystem() {
        // A file-size limit is a write that fails ("File too large") and is
        // reported with its file, not a signal that ends the run half done.
        struct sigaction current {};
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            ::signal(SIGXFSZ, SIG_IGN);
    }

    Result MakeDirectory(const std::string& path) override {
        return Done(::mkdir(path.c_str(), 0777));
    }

    Result Status(const std::string& path, FileStatus& status) override {
        status = FileStatus{};
        struct stat st;
        if (::stat(path.c_str(), &st) != 0)
            return errno == ENOENT ? Result() : FromErrno();
        status.exists = true;
        status.regular = S_ISREG(st.st_mode);
        status.directory = S_ISDIR(st.st_mode);
        status.permissions.bits = st.st_mode & 07777;
        status.permissions.owner = st.st_uid;
        status.permissions.group = st.st_gid;
        status.identity = {static_cast<std::uint64_t>(st.st_dev),
                           static_cast<std::uint64_t>(st.st_ino)};
        status.size = static_cast<std::uint64_t>(st.st_size);
        // A file without any write permission counts as write-protected, also for root.
        status.writable = (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
        status.readOnlyVolume =
            !status.writable && ::access(path.c_str(), W_OK) != 0 && errno == EROFS;
        return Result();
    }

    Result Status(const std::string& path, LinkStatus& status) override {
        status = LinkStatus{};
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            return errno == ENOENT || errno == ENOTDIR ? Result() : FromErrno();
        status.exists = true;
        status.symbolicLink = S_ISLNK(st.st_mode);
        status.ownedByUserOrRoot = st.st_uid == m_user || st.st_uid == 0;
        return Result();
    }

    Result ListDirectory(const std::string& path, std::vector<std::string>& names) override {
        names.clear();
        DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
        if (dir == nullptr)
            return FromErrno();
        errno = 0;
        while (dirent* entry = ::readdir(dir)) {
            std::string_view name = entry->d_name;
            if (name != "." && name != "..")
                names.emplace_back(name);
        }
        int error = errno;
        ::closedir(dir);
        return error == 0 ? Result() : HostFailure(error);
    }

    Result CreateTemporary(const std::string& directory, const std::string& pattern,
                           const Permissions* kept, FileHandle& file,
                           std::string& temporaryPath) override {
        file = FileHandle();
        std::string path = JoinHostPath(directory, pattern);
        if (pattern.size() < 6 || pattern.compare(pattern.size() - 6, 6, "XXXXXX") != 0)
            return HostFailure(EINVAL);
        // A new file gets the permissions of any new file (the creation mask
        // applies); a replacing one is closed to others until it has the
        // replaced file's.
        const mode_t created = kept != nullptr ? 0600 : 0666;
        int fd = -1;
        for (int attempt = 0; fd < 0; ++attempt) {
            FillUniqueName(path.data(), path.size());
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, created);
            if (fd < 0 && (errno != EEXIST || attempt == 100))
                return FromErrno();
        }
        temporaryPath = path;
        if (kept == nullptr) {
            file = FileHandle(fd);
            return Result();
        }
        // The replaced file's owners where the process may give them (root
        // may; a user may keep a group of theirs): root's run must not take
        // another user's generated files from them. Otherwise the new file is
        // the user's own, as any file they write.
        const auto owner = static_cast<uid_t>(kept->owner);
        const auto group = static_cast<gid_t>(kept->group);
        if (::fchown(fd, owner, group) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), group);
        // Set-id and sticky bits are not carried over: the new file is not
        // the one they were given to.
        if (::fchmod(fd, static_cast<mode_t>(kept->bits & 0777)) != 0) {
            int error = errno;
            ::close(fd);
            ::unlink(temporaryPath.c_str());
            return HostFailure(error);
        }
        file = FileHandle(fd);
        return Result();
    }

    Result Write(FileHandle file, const char* data, std::size_t size) override {
        while (size > 0) {
            ssize_t written = ::write(Descriptor(file), data, size);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return FromErrno();
            }
            data += written;
            size -= static_cast<std::size_t>(written);
        }
        return Result();
    }

    Result Close(FileHandle file) override {
        std::string lockFile;
        {
            std::lock_guard<std::mutex> guard(m_lockFilesMutex);
            if (auto found = m_lockFiles.find(Descriptor(file)); found != m_lockFiles.end()) {
                lockFile = std::move(found->second);
                m_lockFiles.erase(found);
            }
        }
        // Removed while still held: a run waiting on it then finds the name
        // gone and makes a new one (see LockDirectory). No longer the
        // handler's before that: the new one is not this run's to remove.
        if (!lockFile.empty()) {
            CInterruptionsHeld held;
            RemovePendingTemporary(lockFile);
            if (SameFile(Descriptor(file), lockFile))
                ::unlink(lockFile.c_str());
        }
        return Done(::close(Descriptor(file)));
    }

    Result Replace(const std::string& from, const std::string& to) override {
        return Done(::rename(from.c_str(), to.c_str()));
    }

    Result Remove(const std::string& path) override { return Done(::unlink(path.c_str())); }

    Result OpenForReading(const std::string& path, FileHandle& file) override {
        return OpenReadable(path, false, file);
    }

    Result OpenForStreaming(const std::string& path, FileHandle& file) override {
        return OpenReadable(path, true, file);
    }

    Result OpenStandardInput(FileHandle& file) override {
        file = FileHandle();
        // A descriptor of its own; its flags are shared with whoever gave it,
        // so they stay as they are (Read waits when it does not block).
        int fd = ::fcntl(0, F_DUPFD_CLOEXEC, 3);
        if (fd < 0)
            return FromErrno();
        struct stat st;
        Result result = ::fstat(fd, &st) != 0 ? FromErrno() : Readable(st, true);
        if (result.Failed())
            ::close(fd);
        else
            file = FileHandle(fd);
        return result;
    }

    Result StatusOf(FileHandle file, FileStatus& status) override {
        status = FileStatus{};
        struct stat st;
        if (::fstat(Descriptor(file), &st) != 0)
            return FromErrno();
        status.exists = true;
        status.regular = S_ISREG(st.st_mode);
        status.directory = S_ISDIR(st.st_mode);
        if (status.regular || status.directory) {
            status.permissions = {static_cast<std::uint32_t>(st.st_mode & 07777), st.st_uid,
                                  st.st_gid};
            status.identity = {static_cast<std::uint64_t>(st.st_dev),
                               static_cast<std::uint64_t>(st.st_ino)};
            status.size = static_cast<std::uint64_t>(st.st_size);
        }
        return Result();
    }

    Result Read(FileHandle file, char* data, std::size_t size, std::size_t& got) override {
        got = 0;
        for (;;) {
            ssize_t n = ::read(Descriptor(file), data, size);
            if (n >= 0) {
                got = static_cast<std::size_t>(n);
                return Result();
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // A pipe given without blocking: wait for its writer.
                pollfd ready{Descriptor(file), POLLIN, 0};
                if (::poll(&ready, 1, -1) < 0 && errno != EINTR)
                    return FromErrno();
                continue;
            }
            if (errno != EINTR)
                return FromErrno();
        }
    }

    // The lock is a write lock on a file of the directory's own, made for the
    // run and removed at its end. It needs write access, so a neighbour who
    // can only read the directory cannot hold it (a lock on the directory
    // itself would need no more than read permission); a lock file that is
    // not the user's own is not waited on.
    Result LockDirectory(const std::string& path, FileHandle& lock) override {
        lock = FileHandle();
        const std::string file = (path.empty() ? std::string(".") : path) + "/.morvalen-lock";
        // A run stopped by a signal removes its lock files as it removes its
        // temporaries: none may come between making one and its being known.
        CInterruptionsHeld held;
        for (int removedMeanwhile = 0;;) {
            int fd =
                ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
            if (fd < 0)
                return FromErrno();
            struct stat st;
            if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != m_user) {
                ::close(fd);
                return HostFailure(EACCES);
            }
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            int taken;
            while ((taken = ::fcntl(fd, F_OFD_SETLK, &whole)) != 0 && errno == EINTR) {
            }
            if (taken != 0) {
                int error = errno;
                ::close(fd);
                return error == EAGAIN || error == EACCES ? Result(FileError::Held, error)
                                                          : HostFailure(error);
            }
            // The run that held it may have removed it on the way out.
            if (!Names(file, st)) {
                ::close(fd);
                if (++removedMeanwhile == 100)
                    return Result(FileError::Held, EAGAIN);
                continue;
            }
            try {
                std::lock_guard<std::mutex> guard(m_lockFilesMutex);
                m_lockFiles[fd] = file;
            } catch (const std::bad_alloc&) {
                ::close(fd);
                return HostFailure(ENOMEM);
            }
            AddPendingTemporary(file);
            lock = FileHandle(fd);
            return Result();
        }
    }

    Result MakeSymbolicLink(const std::string& target, const std::string& linkPath) override {
        return Done(::symlink(target.c_str(), linkPath.c_str()));
    }

  private:
    // Whether path is the entry of the file open is the status of.
    static bool Names(const std::string& path, const struct stat& open) {
        struct stat named;
        return ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
               open.st_ino == named.st_ino;
    }

    static bool SameFile(int fd, const std::string& path) {
        struct stat open;
        return ::fstat(fd, &open) == 0 && Names(path, open);
    }

    const uid_t m_user = ::geteuid();  // the program never changes it
    std::mutex m_lockFilesMutex;
    std::map<int, std::string> m_lockFiles;  // held lock descriptors and their files
};

}  // namespace

FileSystem& HostFileSystem() {
    static PosixFileSystem host;
    return host;
}

}  // namespace platform
