/*
 * Converts between narrow and wide strings and offers file operations on paths longer than the
 * usual Windows limit. Each operation passes its path through LongPath and calls the wide system
 * function with the result. Failures mostly go through Fail, which adds the system error number,
 * but ExistsLong answers false and RemoveTree passes over entries it can't delete.
 */
#include "tests/support/windows/Files.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

namespace testing_support {

// The first call only measures and the second fills the buffer. Passing the length keeps a
// terminator out of the result; empty text returns early because the call rejects a length of 0.
std::wstring Wide(const std::string& text) {
    if (text.empty())
        return std::wstring();
    int size =
        ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

// Measures, then converts, like Wide. A character the code page lacks is replaced by a substitute,
// so such a name doesn't convert back.
std::string Narrow(const std::wstring& text) {
    if (text.empty())
        return std::string();
    int size = ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                     0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                          size, nullptr, nullptr);
    return narrow;
}

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
    // Read first, because building the message could change it.
    const DWORD error = ::GetLastError();
    throw std::runtime_error(what + " " + path + ": system error " + std::to_string(error));
}

// Here INVALID_HANDLE_VALUE, what CreateFileW returns on failure, means none. The destructor also
// closes the file when Fail throws later in the function.
struct Handle {
    explicit Handle(HANDLE h) : value(h) {}
    ~Handle() {
        if (value != INVALID_HANDLE_VALUE)
            ::CloseHandle(value);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE value;
};

// Widened before the shift, as a 32-bit value can't be shifted by 32. High 1 and low 2 give
// 4294967298.
std::uint64_t Join(DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

// Empties a directory before removing it, since RemoveDirectoryW takes only empty ones. path must
// already come from LongPath: names are joined with backslashes and not normalised again.
void RemoveTreeLong(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &found);
    // The search keeps the directory open, so it is closed before the directory itself is removed.
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring entry = path + L"\\" + name;
            // DeleteFileW refuses a read-only file. Only that bit is cleared.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                ::SetFileAttributesW(entry.c_str(),
                                     found.dwFileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
            // A link to a directory goes, not what it leads to.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTreeLong(entry);
            else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                ::RemoveDirectoryW(entry.c_str());
            else
                ::DeleteFileW(entry.c_str());
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(path.c_str());
}

}  // namespace

std::string Backslashed(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::wstring LongPath(const std::string& hostPath) {
    std::wstring wide = Wide(hostPath);
    // Already in the long form: a second prefix would break it.
    if (wide.starts_with(L"\\\\?\\"))
        return wide;
    DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        Fail("cannot make absolute", hostPath);
    std::wstring full(size, L'\0');
    size = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    // The measuring call counts the terminator and the filling call doesn't, so this drops the
    // trailing NUL.
    full.resize(size);
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::string ReadLong(const std::string& hostPath) {
    // The share flags let the file be read while others hold it open for writing or deleting.
    Handle file(::CreateFileW(LongPath(hostPath).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.value == INVALID_HANDLE_VALUE)
        Fail("cannot open", hostPath);
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (::ReadFile(file.value, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

void WriteLong(const std::string& hostPath, const std::string& bytes) {
    // CREATE_ALWAYS empties an existing file, and share mode 0 keeps others out until it is
    // closed.
    Handle file(::CreateFileW(LongPath(hostPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.value == INVALID_HANDLE_VALUE)
        Fail("cannot create", hostPath);
    DWORD written = 0;
    // Empty content needs no write, as the file was just emptied. A short write counts as a
    // failure.
    if (!bytes.empty() && (!::WriteFile(file.value, bytes.data(), static_cast<DWORD>(bytes.size()),
                                        &written, nullptr) ||
                           written != bytes.size()))
        Fail("cannot write", hostPath);
}

void MakeDirectoryLong(const std::string& hostPath) {
    // Makes one level: a missing parent or an existing directory is an error.
    if (!::CreateDirectoryW(LongPath(hostPath).c_str(), nullptr))
        Fail("cannot make the directory", hostPath);
}

bool ExistsLong(const std::string& hostPath) {
    return ::GetFileAttributesW(LongPath(hostPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> NamesIn(const std::string& directory) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((LongPath(directory) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        Fail("cannot list", directory);
    // FindFirstFileW has already filled found, so the body runs before the first FindNextFileW.
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(Narrow(name));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

void RemoveTree(const std::string& hostPath) {
    RemoveTreeLong(LongPath(hostPath));
}

void SetReadOnly(const std::string& hostPath, bool readOnly) {
    const std::wstring path = LongPath(hostPath);
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        Fail("cannot read the attributes of", hostPath);
    // Starts from the current attributes, so others, such as hidden, are kept.
    attributes = readOnly ? attributes | FILE_ATTRIBUTE_READONLY
                          : attributes & ~DWORD{FILE_ATTRIBUTE_READONLY};
    if (!::SetFileAttributesW(path.c_str(), attributes))
        Fail("cannot set the attributes of", hostPath);
}

FileStamp StampOf(const std::string& hostPath) {
    // Access 0 asks for metadata only, which works even while another handle holds the file
    // exclusively. FILE_FLAG_BACKUP_SEMANTICS is needed to open a directory.
    Handle file(::CreateFileW(LongPath(hostPath).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (file.value == INVALID_HANDLE_VALUE)
        Fail("cannot open", hostPath);
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(file.value, &info))
        Fail("cannot ask about", hostPath);
    FileStamp stamp;
    // Volume and index together identify the file, so two hard links to it give the same pair.
    stamp.volume = info.dwVolumeSerialNumber;
    stamp.index = Join(info.nFileIndexHigh, info.nFileIndexLow);
    stamp.lastWrite = Join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
    return stamp;
}

void SetLastWriteTime(const std::string& hostPath, std::uint64_t time) {
    Handle file(::CreateFileW(LongPath(hostPath).c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (file.value == INVALID_HANDLE_VALUE)
        Fail("cannot open", hostPath);
    FILETIME when;
    // The cast keeps the low 32 bits: 0x100000002 splits into low 2 and high 1.
    when.dwLowDateTime = static_cast<DWORD>(time);
    when.dwHighDateTime = static_cast<DWORD>(time >> 32);
    // The null pointers leave the creation and access times alone.
    if (!::SetFileTime(file.value, nullptr, nullptr, &when))
        Fail("cannot set the time of", hostPath);
}

// Share mode 0 makes other attempts to open the file for reading or writing fail while this object
// lives. It throws if the file is missing or a conflicting handle is already open.
ExclusivelyOpen::ExclusivelyOpen(const std::string& hostPath)
    : m_handle(::CreateFileW(LongPath(hostPath).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    if (m_handle == INVALID_HANDLE_VALUE)
        Fail("cannot open", hostPath);
}

ExclusivelyOpen::~ExclusivelyOpen() {
    ::CloseHandle(m_handle);
}

}  // namespace testing_support
