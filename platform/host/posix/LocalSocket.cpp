/*
 * Probes a Unix domain socket with one non-blocking connection, closed at once with nothing sent.
 */
#include "platform/host/LocalSocket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace platform {

bool LocalSocketAnswers(const std::string& path, bool abstractName) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts after a NUL and is exactly as long as it is.
    const std::size_t offset = abstractName ? 1 : 0;
    if (path.empty() || offset + path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    // Counts no closing NUL, which would become part of an abstract name: "abc" gives 2 + 1 + 3 =
    // 6 on Linux.
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // EAGAIN means a listener with a full queue, so it counts; errno is read before close can
    // change it.
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 ||
                         errno == EAGAIN || errno == EINPROGRESS;
    ::close(fd);
    return answers;
}

}  // namespace platform
