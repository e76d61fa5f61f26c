#include "platform/gui/TextEncoding.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <tuple>

namespace gui {

namespace {

const char kEncodingProperty[] = "textEncoding";

// Windows-1252 from 0x80 to 0x9F; the unassigned five stand for themselves.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The length of the valid UTF-8 sequence at bytes[i] with its code point, or 0.
size_t Utf8Sequence(std::string_view bytes, size_t i, char32_t& code) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    size_t length;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (code < minimum || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

void Append(QString& text, char32_t code) {
    if (code < 0x10000) {
        text += QChar(static_cast<char16_t>(code));
    } else {
        text += QChar(QChar::highSurrogate(code));
        text += QChar(QChar::lowSurrogate(code));
    }
}

void AppendUtf8(std::string& bytes, char32_t code) {
    if (code < 0x80) {
        bytes += static_cast<char>(code);
    } else if (code < 0x800) {
        bytes += static_cast<char>(0xC0 | (code >> 6));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        bytes += static_cast<char>(0xE0 | (code >> 12));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (code >> 18));
        bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The byte of a character in Windows-1252, or -1.
int Byte1252(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<int>(code);
    for (int i = 0; i < 32; ++i) {
        if (kHigh1252[i] == code)
            return 0x80 + i;
    }
    return -1;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    char32_t code;
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = Utf8Sequence(bytes, i, code);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

TextEncoding EncodingFor(std::string_view bytes) {
    return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

const char* EncodingName(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? "UTF-8" : "Windows-1252";
}

bool IsAscii(std::string_view bytes) {
    // Eight bytes at a time: a long line is looked at on every key.
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if (word & kHighBits)
            return false;
    }
    for (; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    }
    return true;
}

QString Decode(std::string_view bytes, TextEncoding encoding) {
    // Plain ASCII, the common case, reads the same in both.
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    if (encoding == TextEncoding::Windows1252) {
        for (char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            text += QChar(byte >= 0x80 && byte < 0xA0 ? kHigh1252[byte - 0x80] : char16_t{byte});
        }
        return text;
    }
    char32_t code;
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = Utf8Sequence(bytes, i, code);
        if (length == 0) {
            text += QChar(QChar::ReplacementCharacter);
            ++i;
            continue;
        }
        Append(text, code);
        i += length;
    }
    return text;
}

qsizetype DecodedLength(std::string_view bytes, TextEncoding encoding, DecodeMarks* marks) {
    if (marks)
        marks->starts.clear();
    if (encoding == TextEncoding::Windows1252 || IsAscii(bytes))
        return static_cast<qsizetype>(bytes.size());
    qsizetype units = 0;
    qsizetype nextMark = DecodeMarks::kStep;
    char32_t code;
    for (size_t i = 0; i < bytes.size();) {
        if (marks && units >= nextMark) {
            marks->starts.emplace_back(i, units);
            nextMark = units + DecodeMarks::kStep;
        }
        const size_t length = Utf8Sequence(bytes, i, code);
        // A byte that is not UTF-8 is one U+FFFD; past the basic plane, two units.
        units += length == 4 ? 2 : 1;
        i += std::max<size_t>(length, 1);
    }
    return units;
}

QString DecodePart(std::string_view bytes, TextEncoding encoding, qsizetype from, qsizetype count,
                   qsizetype units, const DecodeMarks* marks) {
    if (from < 0)
        from = 0;
    const size_t start = std::min(bytes.size(), static_cast<size_t>(from));
    const size_t end =
        count < 0 ? bytes.size() : std::min(bytes.size(), start + static_cast<size_t>(count));
    // Where each byte up to the part's end is a character, the part is decoded
    // alone; with marks, from the nearest one, without looking at the bytes before.
    const bool marked = marks && !marks->starts.empty();
    if (encoding == TextEncoding::Windows1252 || units == static_cast<qsizetype>(bytes.size()) ||
        (!marked && IsAscii(bytes.substr(0, end))))
        return Decode(bytes.substr(start, end - start), encoding);
    size_t i = 0;
    qsizetype unit = 0;
    if (marks) {
        // The last mark at or before the part.
        const auto after =
            std::upper_bound(marks->starts.begin(), marks->starts.end(), from,
                             [](qsizetype at, const std::pair<size_t, qsizetype>& mark) {
                                 return at < mark.second;
                             });
        if (after != marks->starts.begin())
            std::tie(i, unit) = *std::prev(after);
    }
    // The part's bytes run from the sequence that holds its first unit to the
    // end of the one that holds its last; decoded, the units are cut to it.
    size_t begin = bytes.size();
    qsizetype beginUnit = 0;
    char32_t code;
    while (i < bytes.size() && (count < 0 || unit < from + count)) {
        // A byte that is not UTF-8 is one U+FFFD; past the basic plane, two units.
        const size_t length = Utf8Sequence(bytes, i, code);
        const qsizetype units = length == 4 ? 2 : 1;
        if (begin == bytes.size() && unit + units > from) {
            begin = i;
            beginUnit = unit;
        }
        i += std::max<size_t>(length, 1);
        unit += units;
    }
    if (begin == bytes.size())
        return QString();
    return Decode(bytes.substr(begin, i - begin), encoding).mid(from - beginUnit, count);
}

bool IsWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == QChar('_');
}

namespace {

// Encodes the code points of text; a character the encoding cannot hold goes
// to refuse, which says whether to go on (with '?' in its place).
template <typename Refuse>
bool EncodeEach(const QString& text, TextEncoding encoding, std::string& bytes, Refuse refuse) {
    bytes.clear();
    bytes.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        int byte = -1;
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (encoding == TextEncoding::Utf8 && !QChar::isSurrogate(code)) {
            AppendUtf8(bytes, code);
            continue;
        }
        if (encoding == TextEncoding::Windows1252)
            byte = Byte1252(code);
        if (byte >= 0) {
            bytes += static_cast<char>(byte);
            continue;
        }
        if (!refuse(code))
            return false;
        bytes += '?';
    }
    return true;
}

}  // namespace

bool Encode(const QString& text, TextEncoding encoding, std::string& bytes, char32_t& refused) {
    return EncodeEach(text, encoding, bytes, [&](char32_t code) {
        refused = code;
        return false;
    });
}

std::string EncodeLossy(const QString& text, TextEncoding encoding) {
    std::string bytes;
    EncodeEach(text, encoding, bytes, [](char32_t) { return true; });
    return bytes;
}

std::string DescribeCharacter(char32_t character) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
    if (character >= 0xD800 && character <= 0xDFFF)
        return code;
    std::string shown;
    AppendUtf8(shown, character);
    return "\"" + shown + "\" (" + code + ")";
}

void SetTextEncoding(QWidget* widget, TextEncoding encoding) {
    widget->setProperty(kEncodingProperty, static_cast<int>(encoding));
}

TextEncoding TextEncodingOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(kEncodingProperty);
        if (value.isValid())
            return static_cast<TextEncoding>(value.toInt());
    }
    return TextEncoding::Utf8;
}

}  // namespace gui
