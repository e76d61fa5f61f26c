/*
 * Prints lines to standard output and standard error, escaping for a terminal what it would obey,
 * and remembers the first failed write to standard output until the end. PrintLine and
 * PrintFixedText hand their outcome to NoteOutput, which keeps it in function-local statics;
 * FinishStandardOutput adds what flushing and closing reveal and gives one reason. It has to come
 * after the last output, since it closes stdout.
 */
#include "platform/host/Console.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/host/FileSystem.h"
#include "platform/host/StandardStreams.h"

namespace platform {

namespace {

// The code point of the UTF-8 sequence at the start of text and its length;
// length 0 when none starts there.
std::uint32_t DecodeUtf8(std::string_view text, std::size_t& length) {
    length = 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Read before any size check, so text must not be empty; the caller passes it from a byte of
    // 0x80 or more.
    const unsigned char lead = byte(0);
    // C0 and C1 could only start overlong forms, and F5 upwards would lie beyond U+10FFFF, so none
    // of them counts as a lead.
    std::size_t size = lead >= 0xc2 && lead <= 0xdf   ? 2
                       : lead >= 0xe0 && lead <= 0xef ? 3
                       : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                      : 0;
    if (size == 0 || text.size() < size)
        return 0;
    // The shift leaves the lead's payload bits: 0x1f, 0x0f or 0x07 for 2, 3 or 4 bytes. E2 80 AE
    // gives 2, then 0x80, then 0x202E.
    std::uint32_t code = lead & (0x7f >> size);
    for (std::size_t i = 1; i < size; ++i) {
        if ((byte(i) & 0xc0) != 0x80)
            return 0;
        code = code << 6 | (byte(i) & 0x3f);
    }
    // Overlong forms and surrogates are no characters.
    if ((size == 3 && code < 0x800) || (size == 4 && (code < 0x10000 || code > 0x10ffff)) ||
        (code >= 0xd800 && code <= 0xdfff))
        return 0;
    length = size;
    return code;
}

bool IsHiddenControl(std::uint32_t code) {
    return (code >= 0x80 && code <= 0x9f) || (code >= 0x202a && code <= 0x202e) ||
           (code >= 0x2066 && code <= 0x2069);
}

// The first error of a write to standard output; reported at the end.
int& OutputError() {
    static int error = 0;
    return error;
}

bool& WroteOutput() {
    static bool wrote = false;
    return wrote;
}

// Has to follow the write directly, while errno is still its own. EIO stands in for an errno of 0,
// which would read as success.
void NoteOutput(bool written) {
    WroteOutput() = true;
    if (!written && OutputError() == 0)
        OutputError() = errno != 0 ? errno : EIO;
}

bool WriteLine(int stream, std::string_view text) {
    // One write for the line: standard error is unbuffered.
    std::string line = streams::IsTerminal(stream)
                           ? EscapeControlCharacters(text, streams::TakesRawC1())
                           : std::string(text);
    line += '\n';
    return streams::Write(stream, line);
}

}  // namespace

void PrintLine(std::string_view text) {
    NoteOutput(WriteLine(1, text));
}

void PrintFixedText(std::string_view text) {
    NoteOutput(streams::Write(1, text));
}

void PrintErrorLine(std::string_view text) {
    // Nothing to tell if standard error itself fails.
    WriteLine(2, text);
}

std::string FinishStandardOutput() {
    int error = OutputError();
    // Cleared so that a value left by an earlier call is not reported as the flush's.
    errno = 0;
    if (std::fflush(stdout) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    // The stream's error flag stays set after a failed stdio write, even if this flush succeeds.
    if (std::ferror(stdout) && error == 0)
        error = EIO;
    errno = 0;
    // A closed standard output is no loss when nothing was meant for it.
    if (std::fclose(stdout) != 0 && error == 0 && (WroteOutput() || errno != EBADF))
        error = errno != 0 ? errno : EIO;
    return error == 0 ? std::string() : HostReasonText(error);
}

std::string EscapeControlCharacters(std::string_view text, bool rawC1) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        if (byte < 32 || byte == 127) {
            shown += '^';
            // Flipping bit 6 gives the caret letter: 0x1B becomes 0x5B '[', and 127 becomes 0x3F
            // '?'.
            shown += static_cast<char>(byte ^ 0x40);
            ++at;
            continue;
        }
        if (byte < 0x80) {
            shown += static_cast<char>(byte);
            ++at;
            continue;
        }
        std::size_t length = 0;
        const std::uint32_t code = DecodeUtf8(text.substr(at), length);
        if (length > 0) {
            if (IsHiddenControl(code)) {
                char escaped[16];
                std::snprintf(escaped, sizeof escaped, "<U+%04X>", static_cast<unsigned>(code));
                shown += escaped;
            } else {
                shown += text.substr(at, length);
            }
            at += length;
            continue;
        }
        // For 0x9B, dropping the top bit gives 0x1B and the flip gives '[', hence "M-^[".
        if (rawC1 && byte <= 0x9f) {
            shown += "M-^";
            shown += static_cast<char>((byte & 0x7f) ^ 0x40);
        } else {
            shown += static_cast<char>(byte);
        }
        // Only one byte is skipped, so a whole sequence right after a stray byte is still
        // recognized.
        ++at;
    }
    return shown;
}

}  // namespace platform
