/*
 * Expands line feeds to CR LF in a bounded buffer, copying the runs between them whole.
 */
#include "platform/TextMode.h"

#include <algorithm>
#include <cstring>

namespace platform {

char* TranslateLineEnds(std::string_view& text, char* out, char* end) {
    while (!text.empty() && out < end) {
        std::size_t room = static_cast<std::size_t>(end - out);
        std::size_t scan = std::min(text.size(), room);
        const void* found = std::memchr(text.data(), '\n', scan);
        std::size_t run = found ? static_cast<const char*>(found) - text.data() : scan;
        std::memcpy(out, text.data(), run);
        out += run;
        text.remove_prefix(run);
        if (!found)
            continue;
        // With one byte left, the line feed stays at the front of text for the next call to begin
        // with.
        if (end - out < 2)
            break;
        *out++ = '\r';
        *out++ = '\n';
        text.remove_prefix(1);
    }
    return out;
}

}  // namespace platform
