#pragma once
// The text-mode translation of output: each "\n" becomes CR LF and nothing
// else changes.
#include <string_view>

namespace platform {

// Translates from the front of text into [out, end) as far as it fits, never
// splitting a CR LF pair; takes what it translated off text and gives the end
// of what it wrote.
char* TranslateLineEnds(std::string_view& text, char* out, char* end);

}  // namespace platform
