// The standard streams on a POSIX host.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/host/Console.h"
#include "platform/host/StandardStreams.h"

namespace platform {

void GuardStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // Read-only, so that writing to it fails as it would have.
        int placeholder = ::open("/dev/null", O_RDONLY);
        if (placeholder >= 0 && placeholder != fd) {
            ::dup2(placeholder, fd);
            ::close(placeholder);
        }
    }
}

namespace streams {

bool IsTerminal(int stream) {
    static const bool terminal[] = {false, ::isatty(1) == 1, ::isatty(2) == 1};
    return terminal[stream];
}

// Many terminals here take 8-bit controls.
bool TakesRawC1() {
    return true;
}

bool Write(int stream, std::string_view bytes) {
    std::FILE* file = stream == 1 ? stdout : stderr;
    errno = 0;
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace streams

}  // namespace platform
