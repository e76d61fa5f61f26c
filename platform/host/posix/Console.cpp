// The standard streams on a POSIX host.
#include "platform/host/Console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/host/FileSystem.h"

namespace platform {

namespace {

// The first error of a write to standard output; reported at the end.
int& OutputError() {
    static int error = 0;
    return error;
}

bool& WroteOutput() {
    static bool wrote = false;
    return wrote;
}

void NoteOutput(bool written) {
    WroteOutput() = true;
    if (!written && OutputError() == 0)
        OutputError() = errno != 0 ? errno : EIO;
}

bool IsTerminal(int fd) {
    static const bool terminal[] = {false, ::isatty(1) == 1, ::isatty(2) == 1};
    return terminal[fd];
}

bool WriteLine(std::FILE* stream, int fd, std::string_view text) {
    // One write for the line: standard error is unbuffered.
    std::string line = IsTerminal(fd) ? EscapeControlCharacters(text, true) : std::string(text);
    line += '\n';
    errno = 0;
    return std::fwrite(line.data(), 1, line.size(), stream) == line.size();
}

}  // namespace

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

void PrintLine(std::string_view text) {
    NoteOutput(WriteLine(stdout, 1, text));
}

void PrintFixedText(std::string_view text) {
    errno = 0;
    NoteOutput(std::fwrite(text.data(), 1, text.size(), stdout) == text.size());
}

void PrintErrorLine(std::string_view text) {
    // Nothing to tell if standard error itself fails.
    WriteLine(stderr, 2, text);
}

std::string FinishStandardOutput() {
    int error = OutputError();
    errno = 0;
    if (std::fflush(stdout) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    if (std::ferror(stdout) && error == 0)
        error = EIO;
    errno = 0;
    // A closed standard output is no loss when nothing was meant for it.
    if (std::fclose(stdout) != 0 && error == 0 && (WroteOutput() || errno != EBADF))
        error = errno != 0 ? errno : EIO;
    return error == 0 ? std::string() : HostReasonText(error);
}

}  // namespace platform
