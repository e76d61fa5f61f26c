#pragma once
// The text-mode translation of output: each "\n" becomes CR LF and nothing
// else changes.
#include <cstring>
#include <string_view>

namespace platform {

// Translates from the front of text into [out, end) as far as it fits, never
// splitting a CR LF pair; takes what it translated off text and gives the end
// of what it wrote. Inline: it runs for every piece of every generated line.
inline char* TranslateLineEnds(std::string_view& text, char* out, char* end) {
    const char* in = text.data();
    const char* const last = in + text.size();
    while (in < last && out < end) {
        const std::size_t room = static_cast<std::size_t>(end - out);
        const std::size_t left = static_cast<std::size_t>(last - in);
        const std::size_t scan = left < room ? left : room;
        const char* found = static_cast<const char*>(std::memchr(in, '\n', scan));
        const std::size_t run = found ? static_cast<std::size_t>(found - in) : scan;
        std::memcpy(out, in, run);
        out += run;
        in += run;
        if (!found)
            continue;
        if (end - out < 2)
            break;
        *out++ = '\r';
        *out++ = '\n';
        ++in;
    }
    text.remove_prefix(static_cast<std::size_t>(in - text.data()));
    return out;
}

}  // namespace platform
