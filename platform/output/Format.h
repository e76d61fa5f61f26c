#pragma once
// printf-style formatting for the few conversions the program uses: "%s" (any
// text, inserted whole, NUL bytes included), "%d" and "%0Nd" (int), "%%".
// Arguments never act as formats, so model texts can hold "%" safely.
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

class FormatArg {
  public:
    FormatArg(std::string_view text) : m_text(text), m_isText(true) {}
    FormatArg(const std::string& text) : m_text(text), m_isText(true) {}
    FormatArg(const char* text) : m_text(text), m_isText(true) {}
    FormatArg(int number) : m_number(number), m_isText(false) {}

    bool IsText() const { return m_isText; }
    std::string_view Text() const { return m_text; }
    int Number() const { return m_number; }

  private:
    std::string_view m_text;
    int m_number = 0;
    bool m_isText;
};

// Appends the formatted text to out. A conversion without a matching argument,
// or of the wrong kind, is a programming error and aborts.
void FormatInto(std::string& out, std::string_view format, const FormatArg* args, size_t count);
// The same, handing each piece of the result to emit in turn instead.
void FormatEach(std::string_view format, const FormatArg* args, size_t count,
                void (*emit)(void* context, std::string_view text), void* context);

// A conversion, read from just after its '%': "%" (a literal '%'), "s", "d",
// "Nd" or "0Nd". Its kind is 0 where the format is malformed.
struct Conversion {
    char kind = 0;
    size_t width = 0;
    bool zeroPad = false;
};

constexpr Conversion ReadConversion(std::string_view format, size_t& i) {
    Conversion conversion;
    if (i < format.size() && format[i] == '%') {
        ++i;
        conversion.kind = '%';
        return conversion;
    }
    if (i < format.size() && format[i] == '0') {
        conversion.zeroPad = true;
        ++i;
    }
    while (i < format.size() && format[i] >= '0' && format[i] <= '9')
        conversion.width = conversion.width * 10 + static_cast<size_t>(format[i++] - '0');
    if (i < format.size() && (format[i] == 's' || format[i] == 'd'))
        conversion.kind = format[i++];
    return conversion;
}

// A "%d" or "%0Nd" conversion of number into text; gives the digits.
std::string_view FormatNumber(char (&text)[64], int number, size_t width, bool zeroPad);

template <typename... Args>
void AppendFormat(std::string& out, std::string_view format, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
    FormatInto(out, format, list, sizeof...(Args));
}

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
    std::string out;
    AppendFormat(out, format, args...);
    return out;
}

}  // namespace platform
