/*
 * Appends printf-style text to a string, checking each conversion against the argument it takes.
 * FormatInto walks the format and hands numbers to AppendNumber; a mismatch ends in BadFormat,
 * which aborts the program.
 */
#include "platform/Format.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

[[noreturn]] void BadFormat(std::string_view format) {
    std::fprintf(stderr, "internal error: bad format \"%.*s\"\n", static_cast<int>(format.size()),
                 format.data());
    std::abort();
}

void AppendNumber(std::string& out, int number, size_t width, bool zeroPad) {
    char digits[16];
    size_t n = 0;
    // Negating as unsigned also works for the lowest int, whose positive value an int cannot hold.
    unsigned magnitude = number < 0 ? 0u - static_cast<unsigned>(number) : number;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    size_t length = n + (number < 0 ? 1 : 0);
    // Spaces go before the sign and zeros after it: -5 in width 4 gives "  -5" or "-005".
    if (!zeroPad)
        out.append(width > length ? width - length : 0, ' ');
    if (number < 0)
        out.push_back('-');
    if (zeroPad)
        out.append(width > length ? width - length : 0, '0');
    while (n > 0)
        out.push_back(digits[--n]);
}

}  // namespace

void FormatInto(std::string& out, std::string_view format, const FormatArg* args, size_t count) {
    size_t next = 0;
    size_t i = 0;
    while (i < format.size()) {
        size_t percent = format.find('%', i);
        if (percent == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        out.append(format.substr(i, percent - i));
        i = percent + 1;
        if (i >= format.size())
            BadFormat(format);
        if (format[i] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }
        // A leading 0 is the pad flag and the digits after it are the width, so "%03d" makes 7
        // into "007".
        bool zeroPad = false;
        size_t width = 0;
        if (format[i] == '0') {
            zeroPad = true;
            ++i;
        }
        while (i < format.size() && format[i] >= '0' && format[i] <= '9')
            width = width * 10 + static_cast<size_t>(format[i++] - '0');
        if (i >= format.size() || next >= count)
            BadFormat(format);
        const FormatArg& arg = args[next++];
        char conversion = format[i++];
        // Text takes no width: "%5s" is refused.
        if (conversion == 's' && arg.IsText() && width == 0)
            out.append(arg.Text());
        else if (conversion == 'd' && !arg.IsText())
            AppendNumber(out, arg.Number(), width, zeroPad);
        else
            BadFormat(format);
    }
    // Arguments left over are refused just as missing ones are.
    if (next != count)
        BadFormat(format);
}

}  // namespace platform
