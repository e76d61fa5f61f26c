/*
 * Expands a format by walking from one '%' to the next and handing literal stretches and converted
 * arguments to a callback in order. FormatInto runs that walk with a callback that appends to a
 * string. A mismatch between format and arguments aborts the process, by which time earlier pieces
 * have already been emitted.
 */
#include "platform/output/Format.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

[[noreturn]] void BadFormat(std::string_view format) {
    std::fprintf(stderr, "internal error: bad format \"%.*s\"\n", static_cast<int>(format.size()),
                 format.data());
    std::abort();
}

}  // namespace

// The result points into text, so it lasts only as long as the caller's buffer.
std::string_view FormatNumber(char (&text)[64], int number, size_t width, bool zeroPad) {
    char digits[16];
    size_t n = 0;
    // Negated as unsigned because -INT_MIN does not fit an int.
    unsigned magnitude = number < 0 ? 0u - static_cast<unsigned>(number) : number;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    size_t length = n + (number < 0 ? 1 : 0);
    // Capped so that padding, sign and digits fit in text. For -42 and width 5, length is 3 and
    // pad 2: "  -42", or "-0042" with zeroPad.
    size_t pad = width > length ? std::min(width - length, sizeof text - length) : 0;
    size_t at = 0;
    if (!zeroPad)
        for (size_t k = 0; k < pad; ++k)
            text[at++] = ' ';
    if (number < 0)
        text[at++] = '-';
    if (zeroPad)
        for (size_t k = 0; k < pad; ++k)
            text[at++] = '0';
    while (n > 0)
        text[at++] = digits[--n];
    return std::string_view(text, at);
}

void FormatInto(std::string& out, std::string_view format, const FormatArg* args, size_t count) {
    FormatEach(
        format, args, count,
        [](void* context, std::string_view text) {
            static_cast<std::string*>(context)->append(text);
        },
        &out);
}

void FormatEach(std::string_view format, const FormatArg* args, size_t count,
                void (*emit)(void* context, std::string_view text), void* context) {
    size_t next = 0;
    size_t i = 0;
    while (i < format.size()) {
        size_t percent = format.find('%', i);
        if (percent == std::string_view::npos) {
            emit(context, format.substr(i));
            break;
        }
        if (percent > i)
            emit(context, format.substr(i, percent - i));
        i = percent + 1;
        // Moves i past the conversion, so the next search starts behind it.
        const Conversion conversion = ReadConversion(format, i);
        if (conversion.kind == '%') {
            emit(context, "%");
            continue;
        }
        if (conversion.kind == 0 || next >= count)
            BadFormat(format);
        const FormatArg& arg = args[next++];
        if (conversion.kind == 's' && arg.IsText() && conversion.width == 0) {
            emit(context, arg.Text());
        } else if (conversion.kind == 'd' && !arg.IsText()) {
            char text[64];
            // The digits live in this block, so emit must use or copy them before it returns.
            emit(context, FormatNumber(text, arg.Number(), conversion.width, conversion.zeroPad));
        } else {
            BadFormat(format);
        }
    }
    // Surplus arguments abort too.
    if (next != count)
        BadFormat(format);
}

}  // namespace platform
