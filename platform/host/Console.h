#pragma once
// The standard streams of a command-line program. Output to a terminal shows
// control characters escaped, so that a name from a project file cannot move
// the cursor or retitle the window; output to a file or a pipe stays as it is.
#include <string>
#include <string_view>

namespace platform {

// Called first: a standard stream that is closed gets a placeholder, so that
// no file the program opens takes its number and receives its output. Writes
// to a closed standard output still fail (and are reported at the end).
void GuardStandardStreams();

// Writes one line (text and "\n") to standard output or standard error.
void PrintLine(std::string_view text);
void PrintErrorLine(std::string_view text);
// Writes the program's own fixed text (a usage text) unchanged.
void PrintFixedText(std::string_view text);

// What a terminal would obey instead of show: control characters below 32
// and 127 in caret notation (ESC "^[", a line feed "^J", DEL "^?"); the C1
// controls and the bidirectional overrides and isolates (U+202A to U+202E,
// U+2066 to U+2069) encoded in UTF-8 as "<U+009B>"; and with rawC1, for
// terminals that take 8-bit controls, a byte 80 to 9F outside a UTF-8
// sequence as cat -v shows it ("M-^[" for 9B). Every other byte stays.
std::string EscapeControlCharacters(std::string_view text, bool rawC1 = false);

// Flushes and closes standard output: "" when everything written reached it,
// else the reason. Writes to a full disk or a closed stream fail here at the latest.
std::string FinishStandardOutput();

}  // namespace platform
