#include "platform/host/Console.h"

#include <gtest/gtest.h>

TEST(Console, EscapesWhatATerminalWouldObeyAndNothingElse) {
    struct Case {
        std::string text;
        bool rawC1;
        std::string shown;
    } cases[] = {
        {"plain Name_1", true, "plain Name_1"},
        {"a\x1b[2Jb\x07\x7f", true, "a^[[2Jb^G^?"},
        {std::string("x\0y\n", 4), false, "x^@y^J"},
        // C1 controls: CSI as a raw byte, and encoded in UTF-8.
        {"\x9b"
         "2J",
         true, "M-^[2J"},
        {"\x9b"
         "2J",
         false,
         "\x9b"
         "2J"},
        {"\xc2\x9b"
         "2J",
         false, "<U+009B>2J"},
        {"\xc2\x80\xc2\x9f", true, "<U+0080><U+009F>"},
        // Bidirectional overrides and isolates, which reorder what follows.
        {"abc\xe2\x80\xae"
         "txt.exe",
         true, "abc<U+202E>txt.exe"},
        {"\xe2\x80\xaa\xe2\x81\xa6\xe2\x81\xa9", true, "<U+202A><U+2066><U+2069>"},
        // Printable text beside them stays as it is, in UTF-8 or not.
        {"\xc3\xa4\xe2\x80\xaf\xe2\x82\xac\xf0\x9f\x99\x82", true,
         "\xc3\xa4\xe2\x80\xaf\xe2\x82\xac\xf0\x9f\x99\x82"},
        {"\xe4\xf6\xfc \xa0", true, "\xe4\xf6\xfc \xa0"},
        // A continuation byte without its lead is a raw C1 byte.
        {"\x80\xc2", true, "M-^@\xc2"},
        // An overlong form of a C1 control is no character.
        {"\xe0\x82\x9b", true, "\xe0M-^BM-^["},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::EscapeControlCharacters(c.text, c.rawC1), c.shown) << c.text;
}
