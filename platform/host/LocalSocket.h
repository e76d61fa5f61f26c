#pragma once
// Local sockets, as far as a program needs them to find out whether a server
// it would talk to (an X display) is there.
#include <string>

namespace platform {

// Whether something listens at the local socket: at the path, or at that name
// in the abstract namespace. A local connect succeeds or fails at once; a
// listener whose queue is full is there all the same.
bool LocalSocketAnswers(const std::string& path, bool abstractName);

}  // namespace platform
