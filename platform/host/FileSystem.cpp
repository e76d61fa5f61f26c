/*
 * Translates between the program's failure kinds and errno codes, and fills a buffer from reads
 * that may come up short. HostCodeOf goes from kind to code and HostFailure from code to kind; a
 * Result carries both, so that Reason can word the failure from the code.
 */
#include "platform/host/FileSystem.h"

#include <cerrno>
#include <cstring>

namespace platform {

Result::Result(FileError failure) : m_failure(failure), m_hostCode(HostCodeOf(failure)) {}

std::string Result::Reason() const {
    // No host has a code of its own for it.
    if (m_failure == FileError::NotRegularFile)
        return "not a regular file";
    return HostReasonText(m_hostCode);
}

Result ReadFully(FileSystem& files, FileHandle file, char* data, std::size_t size,
                 std::size_t& got) {
    got = 0;
    // A short read is no end; only a read of 0 bytes is. Success with got below size therefore
    // means the file ended, and after a failure got still counts the bytes read before it.
    while (got < size) {
        std::size_t n = 0;
        if (Result read = files.Read(file, data + got, size - got, n); read.Failed())
            return read;
        if (n == 0)
            break;
        got += n;
    }
    return Result();
}

// Every host gives errno values (the Windows host maps its own errors onto
// them), so that a reason reads the same on every host.

int HostCodeOf(FileError failure) {
    switch (failure) {
        case FileError::None:
        case FileError::NotRegularFile:
            return 0;
        case FileError::NotFound:
            return ENOENT;
        case FileError::AlreadyExists:
            return EEXIST;
        case FileError::IsDirectory:
            return EISDIR;
        case FileError::NotDirectory:
            return ENOTDIR;
        case FileError::InvalidPath:
            return EINVAL;
        case FileError::Held:
            return EWOULDBLOCK;
        case FileError::ReadOnlyVolume:
            return EROFS;
        case FileError::Other:
            break;
    }
    return EIO;
}

std::string HostReasonText(int hostCode) {
    // Copied into a string at once, as a later strerror call may overwrite its buffer.
    return std::strerror(hostCode);
}

Result HostFailure(int hostCode) {
    switch (hostCode) {
        case ENOENT:
            return Result(FileError::NotFound, hostCode);
        case EEXIST:
            return Result(FileError::AlreadyExists, hostCode);
        case EISDIR:
            return Result(FileError::IsDirectory, hostCode);
        case ENOTDIR:
            return Result(FileError::NotDirectory, hostCode);
        case EINVAL:
            return Result(FileError::InvalidPath, hostCode);
        case EROFS:
            return Result(FileError::ReadOnlyVolume, hostCode);
        default:
            // The code is kept although the kind is lost, so ENOSPC still reads as a full disk in
            // Reason.
            return Result(FileError::Other, hostCode);
    }
}

}  // namespace platform
