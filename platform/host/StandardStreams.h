#pragma once
// What the console code asks of each host about standard output (1) and
// standard error (2); the bookkeeping of what was lost is the same on every
// host (Console.cpp).
#include <string_view>

namespace platform::streams {

// Whether the stream shows on a terminal, which would obey its controls.
bool IsTerminal(int stream);
// Whether such a terminal may take a byte 80 to 9F as a control.
bool TakesRawC1();
// Writes the bytes (a console may be given them in its own form); false, with
// errno saying why, when they do not all go out.
bool Write(int stream, std::string_view bytes);

}  // namespace platform::streams
