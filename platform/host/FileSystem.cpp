#include "platform/host/FileSystem.h"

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

}  // namespace platform
