/*
 * Checks the rules for names in a wizard model: two predicates judge a single name, and CheckNames
 * turns a whole model into a list of messages. The messages are compared as complete lists, so
 * their wording, number and order are all fixed here. The last test builds its expected list with
 * IsCppIdentifier, so it relies on the table in the first test for what an identifier is.
 */
#include "cli/NameCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(NameCheck, IdentifiersAndKeywords) {
    // The two answers are independent: a keyword such as "delete" still counts as an identifier.
    // Near misses guard the keyword lookup: "xor_eqs" is one letter longer than a keyword, and
    // "Delete" differs only in case.
    struct Case {
        const char* name;
        bool identifier;
        bool keyword;
    } cases[] = {
        {"Open", true, false},   {"_x1", true, false},     {"1st", false, false},
        {"", false, false},      {"a b", false, false},    {"\xe9t\xe9", false, false},
        {"delete", true, true},  {"class", true, true},    {"co_await", true, true},
        {"Delete", true, false}, {"alignas", true, true},  {"xor_eq", true, true},
        {"char8_t", true, true}, {"xor_eqs", true, false}, {"alignA", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCppIdentifier(c.name), c.identifier) << c.name;
        EXPECT_EQ(IsCppKeyword(c.name), c.keyword) << c.name;
    }
}

TEST(NameCheck, ReportsBadNamesAndCollidingIdentifiers) {
    CWizard wizard;
    wizard.Reset();
    wizard.Server = "My Server";
    wizard.Methods.Add({"Open", ""});
    wizard.Methods.Add({"open", ""});
    wizard.Methods.Add({"new", ""});
    wizard.Events.Add({"OPEN", ""});
    wizard.Events.Add({"Ready", ""});
    // The order is server, methods, events, each list in its own order. "OPEN" is reported once,
    // against "Open", the first holder of ID_OPEN, and not against "open" as well.
    EXPECT_EQ(CheckNames(wizard),
              (std::vector<std::string>{
                  "server name \"My Server\" is not a C++ identifier",
                  "ID_OPEN is generated for both method \"Open\" and method \"open\"",
                  "method name \"new\" is a C++ keyword",
                  "ID_OPEN is generated for both method \"Open\" and event \"OPEN\"",
              }));
    wizard.Reset();
    wizard.Server = "Fine";
    wizard.Methods.Add({"Open", ""});
    // ID_OPEN is only the beginning of ID_OPENED, which must not count as a collision.
    wizard.Events.Add({"Opened", ""});
    EXPECT_TRUE(CheckNames(wizard).empty());
}

TEST(NameCheck, EveryLaterNameOfAnIdentifierIsReportedAgainstTheFirst) {
    // Enough names that the table probes past collisions and wraps around.
    CWizard wizard;
    wizard.Reset();
    wizard.Server = "S";
    for (int i = 0; i < 5000; ++i)
        wizard.Methods.Add({"m" + std::to_string(i), ""});
    wizard.Events.Add({"M4999", ""});
    wizard.Events.Add({"e", ""});
    wizard.Events.Add({"m4999", ""});
    wizard.Events.Add({"M0", ""});
    EXPECT_EQ(CheckNames(wizard),
              (std::vector<std::string>{
                  "ID_M4999 is generated for both method \"m4999\" and event \"M4999\"",
                  "ID_M4999 is generated for both method \"m4999\" and event \"m4999\"",
                  "ID_M0 is generated for both method \"m0\" and event \"M0\"",
              }));
}

// Names are looked at eight bytes at a time: every byte, at each place in a
// word and in the last, shorter one, counts as the byte-by-byte rules say.
TEST(NameCheck, EveryByteOfAnItemNameCounts) {
    // The lengths lie on both sides of a word's end: 7 is a short word alone, 8 and 16 are whole
    // words, 9, 17 and 23 leave a rest of 1, 1 and 7 bytes.
    for (std::size_t length : {1u, 7u, 8u, 9u, 16u, 17u, 23u}) {
        for (std::size_t at = 0; at < length; ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string name(length, 'a');
                name[at] = static_cast<char>(byte);
                CWizard wizard;
                wizard.Server = "S";
                wizard.Methods.Add({name, ""});
                // Differs only where one of the two has a small letter: the
                // same identifier exactly when the byte is a letter.
                std::string other = name;
                other[at] = static_cast<char>(byte ^ 0x20);
                wizard.Events.Add({other, ""});
                // Setting bit 0x20 folds capitals onto small letters: 'A' (0x41) becomes 0x61. The
                // neighbours stay outside: '@' gives 0x60 and '[' gives 0x7b.
                const bool letter = (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z';
                std::vector<std::string> expected;
                if (!IsCppIdentifier(name))
                    expected.push_back("method name \"" + name + "\" is not a C++ identifier");
                if (!IsCppIdentifier(other))
                    expected.push_back("event name \"" + other + "\" is not a C++ identifier");
                // With a letter both names are valid, so this is then the only message expected.
                if (letter) {
                    std::string upper = name;
                    for (char& c : upper)
                        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
                    expected.push_back("ID_" + upper + " is generated for both method \"" + name +
                                       "\" and event \"" + other + "\"");
                }
                ASSERT_EQ(CheckNames(wizard), expected) << length << " " << at << " " << byte;
            }
        }
    }
}
