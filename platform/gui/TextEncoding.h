#pragma once
// How the model's bytes are shown in the toolkit's strings and taken back.
// A window shows all its texts in one encoding: UTF-8, or Windows-1252 with
// its five unassigned bytes as the C1 controls of the same value, so that
// each of the 256 byte values is a character of its own.
#include <QString>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QWidget;

namespace gui {

enum class TextEncoding { Utf8, Windows1252 };

bool IsValidUtf8(std::string_view bytes);
// UTF-8 for bytes that are valid UTF-8, else Windows-1252.
TextEncoding EncodingFor(std::string_view bytes);
const char* EncodingName(TextEncoding encoding);

// Plain ASCII reads the same in both encodings, a character a byte.
bool IsAscii(std::string_view bytes);
// Bytes that are not UTF-8 in a UTF-8 text show as U+FFFD.
QString Decode(std::string_view bytes, TextEncoding encoding);
// Where the characters of a line begin, every kStep units or so: a part far
// into a long line is decoded from the nearest one before it.
struct DecodeMarks {
    static constexpr qsizetype kStep = 1024;
    // The byte and the unit of each.
    std::vector<std::pair<size_t, qsizetype>> starts;
};
// The UTF-16 units of Decode(bytes), without making the string; with marks,
// noting them for DecodePart.
qsizetype DecodedLength(std::string_view bytes, TextEncoding encoding,
                        DecodeMarks* marks = nullptr);
// Decode(bytes).mid(from, count), decoding no further than the part asks;
// units, where known, is DecodedLength(bytes): as many as the bytes, each
// byte is a character and nothing before the part is looked at.
QString DecodePart(std::string_view bytes, TextEncoding encoding, qsizetype from, qsizetype count,
                   qsizetype units = -1, const DecodeMarks* marks = nullptr);

// What a double click selects and Ctrl+arrows skip as a word: letters, digits, '_'.
bool IsWordCharacter(QChar c);
// False, with the first character the encoding cannot hold, when there is one.
bool Encode(const QString& text, TextEncoding encoding, std::string& bytes, char32_t& refused);
// Where a character cannot be held it becomes '?'.
std::string EncodeLossy(const QString& text, TextEncoding encoding);

// The character as a message shows it: "Ω" (U+03A9), in UTF-8.
std::string DescribeCharacter(char32_t character);

// The encoding of a window and every control in it (the nearest one set on
// the widget or a parent; UTF-8 when none is).
void SetTextEncoding(QWidget* widget, TextEncoding encoding);
TextEncoding TextEncodingOf(const QWidget* widget);

}  // namespace gui
