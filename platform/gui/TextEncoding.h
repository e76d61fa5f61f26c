#pragma once
// How the model's bytes are shown in the toolkit's strings and taken back.
// A window shows all its texts in one encoding: UTF-8, or Windows-1252 with
// its five unassigned bytes as the C1 controls of the same value, so that
// each of the 256 byte values is a character of its own.
#include <QString>
#include <string>
#include <string_view>

class QWidget;

namespace gui {

enum class TextEncoding { Utf8, Windows1252 };

bool IsValidUtf8(std::string_view bytes);
// UTF-8 for bytes that are valid UTF-8, else Windows-1252.
TextEncoding EncodingFor(std::string_view bytes);
const char* EncodingName(TextEncoding encoding);

// Bytes that are not UTF-8 in a UTF-8 text show as U+FFFD.
QString Decode(std::string_view bytes, TextEncoding encoding);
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
