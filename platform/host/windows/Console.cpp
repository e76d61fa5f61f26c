// The standard streams on a Windows host. Streams stay in text mode (a line
// ends in CR LF, as Windows programs write them). Text for a console is
// written as wide characters: the console shows its own code page, not the
// ANSI one the program's bytes are in.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <io.h>
#include <windows.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/host/Console.h"
#include "platform/host/StandardStreams.h"

namespace platform {

namespace {

constexpr DWORD kStandardHandles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

bool IsValid(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return false;
    ::SetLastError(ERROR_SUCCESS);
    return ::GetFileType(handle) != FILE_TYPE_UNKNOWN || ::GetLastError() == ERROR_SUCCESS;
}

// The console a stream shows on, or null when it goes to a file or a pipe.
HANDLE ConsoleOf(int fd) {
    static const std::array<HANDLE, 3> consoles = [] {
        std::array<HANDLE, 3> found{};
        for (int stream = 1; stream <= 2; ++stream) {
            HANDLE handle = ::GetStdHandle(kStandardHandles[stream]);
            DWORD mode = 0;
            if (IsValid(handle) && ::GetConsoleMode(handle, &mode))
                found[static_cast<std::size_t>(stream)] = handle;
        }
        return found;
    }();
    return consoles[static_cast<std::size_t>(fd)];
}

// Bytes in the ANSI code page, each line feed as CR LF.
bool WriteToConsole(HANDLE console, std::string_view text) {
    std::string lines;
    lines.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    if (lines.empty())
        return true;
    const int size = static_cast<int>(lines.size());
    const int length = ::MultiByteToWideChar(CP_ACP, 0, lines.data(), size, nullptr, 0);
    if (length <= 0)
        return false;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, lines.data(), size, wide.data(), length);
    // Older consoles refuse one very large write.
    constexpr std::size_t kPiece = 8192;
    for (std::size_t at = 0; at < wide.size();) {
        const std::size_t piece = wide.size() - at < kPiece ? wide.size() - at : kPiece;
        DWORD written = 0;
        if (!::WriteConsoleW(console, wide.data() + at, static_cast<DWORD>(piece), &written,
                             nullptr) ||
            written == 0)
            return false;
        at += written;
    }
    return true;
}

bool WriteText(std::FILE* stream, int fd, std::string_view text) {
    errno = 0;
    if (HANDLE console = ConsoleOf(fd)) {
        std::fflush(stream);
        if (WriteToConsole(console, text))
            return true;
        errno = EIO;
        return false;
    }
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

// A standard stream that was handed to the process, closed or not.
bool HasHandle(int fd) {
    if (!IsValid(::GetStdHandle(kStandardHandles[fd])))
        return false;
    const std::intptr_t handle = ::_get_osfhandle(fd);
    return handle != -1 && handle != -2;  // -2: the C library found none at start
}

}  // namespace

void GuardStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (HasHandle(fd))
            continue;
        // Read-only, so that writing to it fails as it would have.
        HANDLE placeholder = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_EXISTING, 0, nullptr);
        if (placeholder == INVALID_HANDLE_VALUE)
            continue;
        constexpr int kReadOnly = 0;  // _O_RDONLY
        const int opened =
            ::_open_osfhandle(reinterpret_cast<std::intptr_t>(placeholder), kReadOnly);
        if (opened < 0) {
            ::CloseHandle(placeholder);
            continue;
        }
        if (opened != fd) {
            ::_dup2(opened, fd);
            ::_close(opened);
        }
        const std::intptr_t handle = ::_get_osfhandle(fd);
        if (handle != -1)
            ::SetStdHandle(kStandardHandles[fd], reinterpret_cast<HANDLE>(handle));
    }
}

namespace streams {

bool IsTerminal(int stream) {
    return ConsoleOf(stream) != nullptr;
}

// Bytes 80 to 9F are characters of the ANSI code pages, not controls.
bool TakesRawC1() {
    return false;
}

bool Write(int stream, std::string_view bytes) {
    return WriteText(stream == 1 ? stdout : stderr, stream, bytes);
}

}  // namespace streams

}  // namespace platform
