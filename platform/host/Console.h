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

// Control characters (below 32, and 127) in caret notation: ESC becomes "^[",
// a line feed "^J", DEL "^?". Every other byte stays.
std::string EscapeControlCharacters(std::string_view text);

// Flushes and closes standard output: "" when everything written reached it,
// else the reason. Writes to a full disk or a closed stream fail here at the latest.
std::string FinishStandardOutput();

}  // namespace platform
