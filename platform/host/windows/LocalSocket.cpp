#include "platform/host/LocalSocket.h"

namespace platform {

// No program of this host talks to a server at a local socket.
bool LocalSocketAnswers(const std::string&, bool) {
    return false;
}

}  // namespace platform
