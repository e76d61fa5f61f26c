// The file system of a Windows host, through the wide (W) functions. Paths
// are bytes in the ANSI code page, as the model has them; the C library's
// errno values stand for the reasons, so that they read as on other hosts.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/host/FileSystem.h"
#include "platform/host/Paths.h"
#include "platform/host/windows/WidePaths.h"

namespace platform {

namespace win {

namespace {

// Below this length every W function takes a path as it is; CreateDirectoryW
// keeps room for an 8.3 name below MAX_PATH.
constexpr std::size_t kPlainPathLimit = MAX_PATH - 12;

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// Already in the long-path or the device form: given to the system unchanged.
bool IsVerbatim(const std::wstring& path) {
    return path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
           (path[2] == L'?' || path[2] == L'.') && IsSeparator(path[3]);
}

// Neither the current directory nor a drive's current one takes part.
bool IsFullyQualified(const std::wstring& path) {
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))
        return true;
    return path.size() >= 3 && path[1] == L':' && IsSeparator(path[2]);
}

// UTF-8 as the ANSI code page takes other flags for refusing what it cannot
// carry exactly.
bool UsesUtf8() {
    static const bool utf8 = ::GetACP() == CP_UTF8;
    return utf8;
}

}  // namespace

DWORD WideHostPath(const std::string& path, std::wstring& wide) {
    wide.clear();
    if (HoldsNul(path))
        return ERROR_INVALID_NAME;
    if (path.empty())
        return ERROR_SUCCESS;  // opens nothing: the call itself says so
    const int size = static_cast<int>(path.size());
    const int length =
        ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
    if (length <= 0)
        return ERROR_NO_UNICODE_TRANSLATION;
    wide.resize(static_cast<std::size_t>(length));
    ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(), length);
    if (IsVerbatim(wide) || (wide.size() < kPlainPathLimit && IsFullyQualified(wide)))
        return ERROR_SUCCESS;
    // A relative path counts with the directory it is taken from.
    std::wstring full(wide.size() + MAX_PATH, L'\0');
    for (;;) {
        DWORD got =
            ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (got == 0)
            return ::GetLastError();
        if (got < full.size()) {
            full.resize(got);
            break;
        }
        full.resize(got);
    }
    if (full.size() < kPlainPathLimit && wide.size() < kPlainPathLimit)
        return ERROR_SUCCESS;
    // The long-path form is taken as it stands: "..", "/" and trailing dots
    // are resolved above as the system would have resolved them.
    if (IsVerbatim(full))
        wide = std::move(full);
    else if (IsSeparator(full[0]) && IsSeparator(full[1]))
        wide = L"\\\\?\\UNC\\" + full.substr(2);
    else
        wide = L"\\\\?\\" + full;
    return ERROR_SUCCESS;
}

bool NarrowName(const wchar_t* name, std::string& narrow) {
    narrow.clear();
    const int size = static_cast<int>(std::wcslen(name));
    if (size == 0)
        return true;
    BOOL lossy = FALSE;
    const DWORD flags = UsesUtf8() ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL* usedDefault = UsesUtf8() ? nullptr : &lossy;
    const int length =
        ::WideCharToMultiByte(CP_ACP, flags, name, size, nullptr, 0, nullptr, usedDefault);
    if (length <= 0 || lossy)
        return false;
    narrow.resize(static_cast<std::size_t>(length));
    ::WideCharToMultiByte(CP_ACP, flags, name, size, narrow.data(), length, nullptr, usedDefault);
    return !lossy;
}

int CodeOfSystemError(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return ENOENT;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return EEXIST;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
        case ERROR_NETWORK_ACCESS_DENIED:
        case ERROR_CURRENT_DIRECTORY:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_NO_UNICODE_TRANSLATION:
        case ERROR_INVALID_PARAMETER:
            return EINVAL;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_DIR_NOT_EMPTY:
            return ENOTEMPTY;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_INVALID_HANDLE:
            return EBADF;
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
            return EPIPE;
        case ERROR_NOT_SUPPORTED:
        case ERROR_CALL_NOT_IMPLEMENTED:
        case ERROR_INVALID_FUNCTION:
            return ENOSYS;
        case ERROR_PRIVILEGE_NOT_HELD:
            return EPERM;
        default:
            return EIO;
    }
}

}  // namespace win

namespace {

using win::CodeOfSystemError;
using win::WideHostPath;

Result FailedWith(DWORD error) {
    return HostFailure(CodeOfSystemError(error));
}

Result FromLastError() {
    return FailedWith(::GetLastError());
}

bool IsMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

HANDLE Handle(FileHandle file) {
    return reinterpret_cast<HANDLE>(file.Value());
}

FileHandle HandleOf(HANDLE handle) {
    return FileHandle(reinterpret_cast<std::intptr_t>(handle));
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The largest piece one ReadFile or WriteFile is given.
constexpr std::size_t kMostPerCall = std::size_t{1} << 30;

// Opens an entry for no more than its attributes, a directory too; another
// program's open handles do not stand in the way.
HANDLE OpenForAttributes(const std::wstring& path, DWORD extraFlags = 0) {
    return ::CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | extraFlags, nullptr);
}

// A name for the temporary not taken so far: letters and digits in one case,
// since the file system does not tell cases apart.
void FillUnique(std::string& path, std::size_t from) {
    static std::atomic<std::uint64_t> counter{0};
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    std::uint64_t mixed = static_cast<std::uint64_t>(now.QuadPart) ^
                          (static_cast<std::uint64_t>(::GetCurrentThreadId()) << 32) ^
                          (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    // Bits of every input reach every character.
    mixed ^= mixed >> 30;
    mixed *= 0xBF58476D1CE4E5B9ull;
    mixed ^= mixed >> 27;
    mixed *= 0x94D049BB133111EBull;
    mixed ^= mixed >> 31;
    static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (std::size_t i = from; i < path.size(); ++i) {
        path[i] = kCharacters[mixed % 36];
        mixed /= 36;
    }
}

// The kernel's own rename that replaces a file other programs hold open (with
// leave to delete it), where MoveFileExW is refused; Windows 10 on NTFS has it.
DWORD ReplaceOverOpenFile(const std::wstring& from, const std::wstring& to) {
    // FILE_RENAME_INFO with its Flags, whichever of its forms the headers give.
    struct RenameInformation {
        DWORD flags;
        HANDLE rootDirectory;
        DWORD nameLength;
        WCHAR name[1];
    };
    static_assert(offsetof(RenameInformation, name) == offsetof(FILE_RENAME_INFO, FileName));
    constexpr DWORD kReplaceIfExists = 0x1;
    constexpr DWORD kPosixSemantics = 0x2;
    constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

    HANDLE file = ::CreateFileW(from.c_str(), DELETE | SYNCHRONIZE, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    const std::size_t nameBytes = to.size() * sizeof(WCHAR);
    std::vector<std::max_align_t> buffer((offsetof(RenameInformation, name) + nameBytes +
                                          sizeof(WCHAR) + sizeof(std::max_align_t) - 1) /
                                         sizeof(std::max_align_t));
    auto* information = reinterpret_cast<RenameInformation*>(buffer.data());
    information->flags = kReplaceIfExists | kPosixSemantics;
    information->rootDirectory = nullptr;
    information->nameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(information->name, to.c_str(), nameBytes + sizeof(WCHAR));
    const BOOL renamed =
        ::SetFileInformationByHandle(file, kFileRenameInfoEx, information,
                                     static_cast<DWORD>(buffer.size() * sizeof(std::max_align_t)));
    const DWORD error = renamed ? ERROR_SUCCESS : ::GetLastError();
    ::CloseHandle(file);
    return error;
}

// Where the kernel cannot replace a file that is held open, the old file
// goes aside under a name of this run's temporaries and is deleted: it
// lingers until its holders let go of it, and a later run removes it if this
// one cannot. The new file takes its place at once; should that fail, the old
// one is put back.
bool ReplaceAside(const std::string& from, const std::wstring& wideFrom,
                  const std::wstring& wideTo) {
    std::string aside = from;
    constexpr std::size_t kUnique = 6;
    if (aside.size() < kUnique)
        return false;
    FillUnique(aside, aside.size() - kUnique);
    std::wstring wideAside;
    if (WideHostPath(aside, wideAside) != ERROR_SUCCESS)
        return false;
    if (!::MoveFileExW(wideTo.c_str(), wideAside.c_str(), MOVEFILE_WRITE_THROUGH))
        return false;
    if (!::MoveFileExW(wideFrom.c_str(), wideTo.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        ::MoveFileExW(wideAside.c_str(), wideTo.c_str(), MOVEFILE_WRITE_THROUGH);
        ::SetLastError(error);
        return false;
    }
    ::DeleteFileW(wideAside.c_str());
    return true;
}

std::wstring Hex(std::uint64_t value, int digits) {
    std::wstring text(static_cast<std::size_t>(digits), L'0');
    for (int i = digits - 1; i >= 0 && value != 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = L"0123456789abcdef"[value & 0xF];
    return text;
}

bool IsHeldByOthers(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_LOCK_VIOLATION;
}

// What a reader takes: a file on disk, or a pipe where streams are; never a
// console or another device, which may never end.
Result Readable(HANDLE handle, bool streams) {
    const DWORD type = ::GetFileType(handle);
    if (type == FILE_TYPE_DISK || (streams && type == FILE_TYPE_PIPE))
        return Result();
    return Result(FileError::NotRegularFile, 0);
}

Result OpenReadable(const std::string& path, bool streams, FileHandle& file) {
    file = FileHandle();
    std::wstring wide;
    if (DWORD error = WideHostPath(path, wide))
        return FailedWith(error);
    HANDLE opened = ::CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        DWORD error = ::GetLastError();
        // A directory is refused as denied access; it is told apart here.
        if (error == ERROR_ACCESS_DENIED) {
            DWORD attributes = ::GetFileAttributesW(wide.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES &&
                (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                return HostFailure(EISDIR);
        }
        return FailedWith(error);
    }
    if (Result taken = Readable(opened, streams); taken.Failed()) {
        ::CloseHandle(opened);
        return taken;
    }
    file = HandleOf(opened);
    return Result();
}

class WindowsFileSystem final : public FileSystem {
  public:
    Result MakeDirectory(const std::string& path) override {
        std::wstring wide;
        if (DWORD error = WideHostPath(path, wide))
            return FailedWith(error);
        return ::CreateDirectoryW(wide.c_str(), nullptr) ? Result() : FromLastError();
    }

    Result Status(const std::string& path, FileStatus& status) override {
        status = FileStatus{};
        std::wstring wide;
        if (DWORD error = WideHostPath(path, wide))
            return FailedWith(error);
        // Through a handle: it follows symbolic links as the file's users do,
        // and tells devices (NUL, CON) from files.
        HANDLE entry = OpenForAttributes(wide);
        if (entry == INVALID_HANDLE_VALUE) {
            DWORD error = ::GetLastError();
            return IsMissing(error) ? Result() : FailedWith(error);
        }
        Result result;
        BY_HANDLE_FILE_INFORMATION information;
        if (::GetFileType(entry) != FILE_TYPE_DISK) {
            status.exists = true;  // and no file to replace
        } else if (::GetFileInformationByHandle(entry, &information)) {
            const DWORD attributes = information.dwFileAttributes;
            status.exists = true;
            status.directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            status.regular = !status.directory;
            // The read-only attribute of a directory does not keep files out of it.
            status.writable = status.directory || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
            status.identity = {information.dwVolumeSerialNumber,
                               (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) |
                                   information.nFileIndexLow};
            status.size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) |
                          information.nFileSizeLow;
        } else {
            result = FromLastError();
        }
        ::CloseHandle(entry);
        return result;
    }

    Result Status(const std::string& path, LinkStatus& status) override {
        status = LinkStatus{};
        std::wstring wide;
        if (DWORD error = WideHostPath(path, wide))
            return FailedWith(error);
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
            DWORD error = ::GetLastError();
            return IsMissing(error) || error == ERROR_DIRECTORY ? Result() : FailedWith(error);
        }
        status.exists = true;
        // Only the entry's owner or an administrator makes a link on this host.
        status.ownedByUserOrRoot = true;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            status.symbolicLink = IsLink(wide);
        return Result();
    }

    Result ListDirectory(const std::string& path, std::vector<std::string>& names) override {
        names.clear();
        std::wstring pattern;
        if (DWORD error = WideHostPath(JoinHostPath(path, "*"), pattern))
            return FailedWith(error);
        WIN32_FIND_DATAW entry;
        HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, 0);
        if (search == INVALID_HANDLE_VALUE) {
            DWORD error = ::GetLastError();
            // An empty drive root lists not even "." and "..".
            return error == ERROR_FILE_NOT_FOUND ? Result() : FailedWith(error);
        }
        DWORD error = ERROR_SUCCESS;
        std::string name;
        do {
            std::wstring_view wideName = entry.cFileName;
            if (wideName == L"." || wideName == L"..")
                continue;
            // A name the code page cannot spell cannot be one of ours.
            if (win::NarrowName(entry.cFileName, name))
                names.push_back(name);
        } while (::FindNextFileW(search, &entry) || (error = ::GetLastError()) == ERROR_SUCCESS);
        ::FindClose(search);
        return error == ERROR_NO_MORE_FILES ? Result() : FailedWith(error);
    }

    Result CreateTemporary(const std::string& directory, const std::string& pattern,
                           const Permissions*, FileHandle& file,
                           std::string& temporaryPath) override {
        // The file's access rights come from its directory, as for any new file here.
        file = FileHandle();
        constexpr std::size_t kUnique = 6;
        if (pattern.size() < kUnique ||
            pattern.compare(pattern.size() - kUnique, kUnique, std::string(kUnique, 'X')) != 0)
            return HostFailure(EINVAL);
        std::string path = JoinHostPath(directory, pattern);
        const std::size_t from = path.size() - kUnique;
        constexpr int kAttempts = 100;
        DWORD error = ERROR_FILE_EXISTS;
        for (int attempt = 0; attempt < kAttempts && error == ERROR_FILE_EXISTS; ++attempt) {
            FillUnique(path, from);
            std::wstring wide;
            if ((error = WideHostPath(path, wide)) != ERROR_SUCCESS)
                break;
            HANDLE created = ::CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (created != INVALID_HANDLE_VALUE) {
                temporaryPath = path;
                file = HandleOf(created);
                return Result();
            }
            error = ::GetLastError();
            if (error == ERROR_ALREADY_EXISTS)
                error = ERROR_FILE_EXISTS;
        }
        return FailedWith(error);
    }

    Result Write(FileHandle file, const char* data, std::size_t size) override {
        while (size > 0) {
            DWORD written = 0;
            const DWORD piece = static_cast<DWORD>(size < kMostPerCall ? size : kMostPerCall);
            if (!::WriteFile(Handle(file), data, piece, &written, nullptr))
                return FromLastError();
            if (written == 0)
                return FailedWith(ERROR_DISK_FULL);
            data += written;
            size -= written;
        }
        return Result();
    }

    Result Close(FileHandle file) override {
        HANDLE handle = Handle(file);
        bool lock = false;
        {
            std::lock_guard<std::mutex> guard(m_locksMutex);
            lock = m_locks.erase(handle) > 0;
        }
        // A lock is let go on the thread that took it, as a mutex requires.
        if (lock)
            ::ReleaseMutex(handle);
        return ::CloseHandle(handle) ? Result() : FromLastError();
    }

    Result Replace(const std::string& from, const std::string& to) override {
        std::wstring wideFrom;
        std::wstring wideTo;
        if (DWORD error = WideHostPath(from, wideFrom))
            return FailedWith(error);
        if (DWORD error = WideHostPath(to, wideTo))
            return FailedWith(error);
        // A program reading the old file (an editor, a virus scanner) usually
        // lets it go within moments; waiting for it beats failing the file.
        constexpr int kAttempts = 50;
        constexpr DWORD kPause = 20;  // milliseconds: about a second in all
        DWORD error = ERROR_SUCCESS;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            if (attempt > 0)
                ::Sleep(kPause);
            if (::MoveFileExW(wideFrom.c_str(), wideTo.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                return Result();
            error = ::GetLastError();
            if (!IsHeldByOthers(error))
                break;
            // Where the system can, the file is replaced anyway, as on other
            // hosts: who holds it keeps reading the old one.
            if (m_kernelReplace.load()) {
                DWORD replaced = ReplaceOverOpenFile(wideFrom, wideTo);
                if (replaced == ERROR_SUCCESS)
                    return Result();
                if (replaced == ERROR_INVALID_PARAMETER || replaced == ERROR_NOT_SUPPORTED ||
                    replaced == ERROR_INVALID_FUNCTION || replaced == ERROR_CALL_NOT_IMPLEMENTED)
                    m_kernelReplace.store(false);  // an older system or file system
            }
            if (!m_kernelReplace.load() && ReplaceAside(from, wideFrom, wideTo))
                return Result();
        }
        return FailedWith(error);
    }

    Result Remove(const std::string& path) override {
        std::wstring wide;
        if (DWORD error = WideHostPath(path, wide))
            return FailedWith(error);
        return ::DeleteFileW(wide.c_str()) ? Result() : FromLastError();
    }

    Result OpenForReading(const std::string& path, FileHandle& file) override {
        return OpenReadable(path, false, file);
    }

    Result OpenForStreaming(const std::string& path, FileHandle& file) override {
        return OpenReadable(path, true, file);
    }

    Result OpenStandardInput(FileHandle& file) override {
        file = FileHandle();
        HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
        if (input == nullptr || input == INVALID_HANDLE_VALUE)
            return HostFailure(EBADF);
        HANDLE own = nullptr;
        if (!::DuplicateHandle(::GetCurrentProcess(), input, ::GetCurrentProcess(), &own, 0, FALSE,
                               DUPLICATE_SAME_ACCESS))
            return FromLastError();
        if (Result taken = Readable(own, true); taken.Failed()) {
            ::CloseHandle(own);
            return taken;
        }
        file = HandleOf(own);
        return Result();
    }

    Result StatusOf(FileHandle file, FileStatus& status) override {
        status = FileStatus{};
        BY_HANDLE_FILE_INFORMATION information;
        if (::GetFileType(Handle(file)) != FILE_TYPE_DISK) {
            status.exists = true;  // a pipe, or a device
            return Result();
        }
        if (!::GetFileInformationByHandle(Handle(file), &information))
            return FromLastError();
        status.exists = true;
        status.directory = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        status.regular = !status.directory;
        status.identity = {information.dwVolumeSerialNumber,
                           (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) |
                               information.nFileIndexLow};
        status.size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) |
                      information.nFileSizeLow;
        return Result();
    }

    Result Read(FileHandle file, char* data, std::size_t size, std::size_t& got) override {
        got = 0;
        DWORD read = 0;
        const DWORD piece = static_cast<DWORD>(size < kMostPerCall ? size : kMostPerCall);
        if (!::ReadFile(Handle(file), data, piece, &read, nullptr)) {
            DWORD error = ::GetLastError();
            return error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE ? Result()
                                                                           : FailedWith(error);
        }
        got = read;
        return Result();
    }

    // A named mutex of the directory's identity: it excludes every run into
    // the directory, whatever the path's spelling, and writes nothing there.
    // The system lets it go when its holder dies.
    Result LockDirectory(const std::string& path, FileHandle& lock) override {
        lock = FileHandle();
        FileStatus status;
        if (Result result = Status(path.empty() ? std::string(".") : path, status); result.Failed())
            return result;
        if (!status.exists)
            return HostFailure(ENOENT);
        if (!status.directory)
            return HostFailure(ENOTDIR);
        const std::wstring name = L"Local\\morvalen-dir-" + Hex(status.identity.volume, 8) + L"-" +
                                  Hex(status.identity.file, 16);
        // A thread that holds a mutex gets it again at once: another run of
        // this process (on this thread, say) is held off here, as it is by the
        // POSIX host's lock.
        {
            std::lock_guard<std::mutex> guard(m_locksMutex);
            for (const auto& [held, heldName] : m_locks) {
                if (heldName == name)
                    return Result(FileError::Held, EWOULDBLOCK);
            }
        }
        HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
        if (mutex == nullptr)
            return FromLastError();
        const DWORD waited = ::WaitForSingleObject(mutex, 0);
        if (waited == WAIT_TIMEOUT) {
            ::CloseHandle(mutex);
            return Result(FileError::Held, EWOULDBLOCK);
        }
        if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
            DWORD error = ::GetLastError();
            ::CloseHandle(mutex);
            return FailedWith(error);
        }
        {
            std::lock_guard<std::mutex> guard(m_locksMutex);
            m_locks.emplace(mutex, name);
        }
        lock = HandleOf(mutex);
        return Result();
    }

    // The second spelling of a name is the file itself on this host.
    Result MakeSymbolicLink(const std::string&, const std::string&) override {
        return Result(FileError::Other, CodeOfSystemError(ERROR_NOT_SUPPORTED));
    }

  private:
    // A symbolic link or a junction; other reparse points (a file kept in the
    // cloud, say) are what they hold.
    static bool IsLink(const std::wstring& path) {
        HANDLE entry = OpenForAttributes(path, FILE_FLAG_OPEN_REPARSE_POINT);
        if (entry == INVALID_HANDLE_VALUE)
            return true;
        FILE_ATTRIBUTE_TAG_INFO tag;
        const bool known =
            ::GetFileInformationByHandleEx(entry, FileAttributeTagInfo, &tag, sizeof tag) != 0;
        ::CloseHandle(entry);
        return !known || tag.ReparseTag == IO_REPARSE_TAG_SYMLINK ||
               tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT;
    }

    std::mutex m_locksMutex;
    std::map<HANDLE, std::wstring> m_locks;  // the mutexes held, by name
    std::atomic<bool> m_kernelReplace{true};
};

}  // namespace

FileSystem& HostFileSystem() {
    static WindowsFileSystem host;
    return host;
}

}  // namespace platform
