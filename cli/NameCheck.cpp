#include "cli/NameCheck.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "generator/Banner.h"
#include "platform/output/Format.h"

namespace {

// In byte order, for the binary search.
constexpr std::string_view kKeywords[] = {
    "alignas",       "alignof",     "and",
    "and_eq",        "asm",         "auto",
    "bitand",        "bitor",       "bool",
    "break",         "case",        "catch",
    "char",          "char16_t",    "char32_t",
    "char8_t",       "class",       "co_await",
    "co_return",     "co_yield",    "compl",
    "concept",       "const",       "const_cast",
    "consteval",     "constexpr",   "constinit",
    "continue",      "decltype",    "default",
    "delete",        "do",          "double",
    "dynamic_cast",  "else",        "enum",
    "explicit",      "export",      "extern",
    "false",         "float",       "for",
    "friend",        "goto",        "if",
    "inline",        "int",         "long",
    "mutable",       "namespace",   "new",
    "noexcept",      "not",         "not_eq",
    "nullptr",       "operator",    "or",
    "or_eq",         "private",     "protected",
    "public",        "register",    "reinterpret_cast",
    "requires",      "return",      "short",
    "signed",        "sizeof",      "static",
    "static_assert", "static_cast", "struct",
    "switch",        "template",    "this",
    "thread_local",  "throw",       "true",
    "try",           "typedef",     "typeid",
    "typename",      "union",       "unsigned",
    "using",         "virtual",     "void",
    "volatile",      "wchar_t",     "while",
    "xor",           "xor_eq",
};
static_assert(std::is_sorted(std::begin(kKeywords), std::end(kKeywords)));

constexpr bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Every keyword is short and begins with a small letter, which most names do not.
struct KeywordShape {
    std::size_t shortest = std::numeric_limits<std::size_t>::max();
    std::size_t longest = 0;
};
constexpr KeywordShape kKeywordShape = [] {
    KeywordShape shape;
    for (std::string_view keyword : kKeywords) {
        shape.shortest = std::min(shape.shortest, keyword.size());
        shape.longest = std::max(shape.longest, keyword.size());
    }
    return shape;
}();
static_assert(std::all_of(std::begin(kKeywords), std::end(kKeywords), [](std::string_view keyword) {
    return keyword[0] >= 'a' && keyword[0] <= 'z';
}));

// A name as a message shows it: a long one is cut, so that the warnings about
// a project of long names do not outgrow the project.
std::string Shown(const std::string& name) {
    constexpr std::size_t kLongest = 80;
    if (name.size() <= kLongest)
        return name;
    return platform::Format("%s... (%d bytes)", std::string_view(name).substr(0, kLongest - 20),
                            static_cast<int>(std::min<std::size_t>(name.size(), 2147483647)));
}

bool MayBeKeyword(const std::string& name) {
    return name.size() >= kKeywordShape.shortest && name.size() <= kKeywordShape.longest &&
           name[0] >= 'a' && name[0] <= 'z';
}

void CheckName(std::vector<std::string>& problems, const char* what, const std::string& name,
               bool identifier) {
    if (!identifier)
        problems.push_back(
            platform::Format("%s name \"%s\" is not a C++ identifier", what, Shown(name)));
    else if (IsCppKeyword(name))
        problems.push_back(platform::Format("%s name \"%s\" is a C++ keyword", what, Shown(name)));
}

}  // namespace

bool IsCppIdentifier(const std::string& name) {
    if (name.empty() || IsAsciiDigit(name[0]))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_'; });
}

bool IsCppKeyword(const std::string& name) {
    if (!MayBeKeyword(name))
        return false;
    return std::binary_search(std::begin(kKeywords), std::end(kKeywords), std::string_view(name));
}

namespace {

// What the check needs of a name, in one pass over it. Two names give the
// same identifier when they are the same in upper case.
struct NameFacts {
    std::uint64_t upperHash = 0;
    bool identifier = false;
};

// Eight bytes at a time: in each byte of a word, the high bit is set where
// the byte lies in [low, high].
constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

constexpr std::uint64_t BytesWithin(std::uint64_t word, unsigned char low, unsigned char high) {
    // Seven bits a byte, so that no sum carries into the next byte.
    const std::uint64_t seven = word & ~kHighBits;
    const std::uint64_t atLeastLow = seven + kEveryByte * (0x80u - low);
    const std::uint64_t aboveHigh = seven + kEveryByte * (0x7fu - high);
    return atLeastLow & ~aboveHigh & ~word & kHighBits;
}

constexpr std::uint64_t UpperCaseBytes(std::uint64_t word) {
    // 0x80 >> 2 is the distance from 'a' to 'A'.
    return word - (BytesWithin(word, 'a', 'z') >> 2);
}

constexpr std::uint64_t IdentifierBytes(std::uint64_t upper) {
    return BytesWithin(upper, 'A', 'Z') | BytesWithin(upper, '0', '9') |
           BytesWithin(upper, '_', '_');
}

std::uint64_t Word(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}

// Fewer than eight bytes in a word, the rest zero: no byte is read twice,
// nor stored to be read again as a word.
std::uint64_t ShortWord(const char* bytes, std::size_t size) {
    std::uint64_t word = 0;
    std::size_t at = 0;
    if (size & 4) {
        std::uint32_t four;
        std::memcpy(&four, bytes, 4);
        word = four;
        at = 4;
    }
    if (size & 2) {
        std::uint16_t two;
        std::memcpy(&two, bytes + at, 2);
        word |= std::uint64_t{two} << (8 * at);
        at += 2;
    }
    if (size & 1)
        word |= std::uint64_t{static_cast<unsigned char>(bytes[at])} << (8 * at);
    return word;
}

NameFacts FactsOf(const std::string& name) {
    std::uint64_t hash = 0x9e3779b97f4a7c15ull ^ name.size();
    bool identifier = !name.empty() && !IsAsciiDigit(name[0]);
    auto take = [&hash, &identifier](std::uint64_t word, std::uint64_t bytesTaken) {
        const std::uint64_t upper = UpperCaseBytes(word);
        identifier &= (IdentifierBytes(upper) & bytesTaken) == bytesTaken;
        hash = (hash ^ upper) * 0xff51afd7ed558ccdull;
        hash ^= hash >> 29;
    };
    const char* bytes = name.data();
    const std::size_t size = name.size();
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8)
        take(Word(bytes + at), kHighBits);
    // The last eight bytes, again in part, or the few there are: the same
    // names still give the same words.
    if (at < size && size >= 8)
        take(Word(bytes + size - 8), kHighBits);
    else if (at < size)
        take(ShortWord(bytes, size), ShortWord("\x80\x80\x80\x80\x80\x80\x80", size));
    // The low bits pick the slot: a final mix spreads every byte into them.
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ull;
    hash ^= hash >> 33;
    return {hash, identifier};
}

void Prefetch(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameInUpperCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Upper(x) == Upper(y); });
}

// The methods and then the events, as one list: both enumerations share one
// scope, so their identifiers must all differ.
class CNames {
  public:
    explicit CNames(const CWizard& wizard)
        : m_methods(wizard.Methods.Items()), m_events(wizard.Events.Items()) {}

    std::size_t Size() const { return m_methods.size() + m_events.size(); }
    const std::string& Name(std::size_t i) const {
        return i < m_methods.size() ? m_methods[i].Name : m_events[i - m_methods.size()].Name;
    }
    const char* What(std::size_t i) const { return i < m_methods.size() ? "method" : "event"; }

  private:
    const std::vector<CInterfaceItem>& m_methods;
    const std::vector<CInterfaceItem>& m_events;
};

// An open-addressed table, each slot the first item of an identifier (plus
// one, 0 being empty) under the high bits of its hash, so that a probe rarely
// reads a name: no identifier is made unless one is reported. Slot is as wide
// as the item numbers need, so that the table of a large project stays small.
template <typename Slot>
void CheckEachName(const CNames& names, std::vector<std::string>& problems) {
    const std::size_t count = names.Size();
    const int numberBits = std::bit_width(count);
    const int tagBits = std::numeric_limits<Slot>::digits - numberBits;
    const Slot numberMask = static_cast<Slot>((Slot{1} << numberBits) - 1);
    std::size_t slots = 16;
    while (slots < 2 * count)
        slots *= 2;
    std::vector<Slot> table(slots, Slot{0});
    auto slotOf = [slots](const NameFacts& facts) {
        return static_cast<std::size_t>(facts.upperHash) & (slots - 1);
    };
    auto owner = [&names](std::size_t i) {
        return platform::Format("%s \"%s\"", names.What(i), Shown(names.Name(i)));
    };

    // The facts of the next names come first, so that a large table, mostly
    // outside the caches, has their slots on the way before their turn.
    constexpr std::size_t kAhead = 16;
    std::array<NameFacts, kAhead> ahead;
    for (std::size_t i = 0; i < std::min(count, kAhead); ++i)
        ahead[i] = FactsOf(names.Name(i));
    for (std::size_t i = 0; i < count; ++i) {
        const NameFacts facts = ahead[i % kAhead];
        if (i + kAhead < count) {
            NameFacts& next = ahead[i % kAhead];
            next = FactsOf(names.Name(i + kAhead));
            Prefetch(&table[slotOf(next)]);
        }
        const std::string& name = names.Name(i);
        // Most names are identifiers that no keyword could be: nothing to tell of them.
        if (!facts.identifier || MayBeKeyword(name))
            CheckName(problems, names.What(i), name, facts.identifier);
        const Slot tag = static_cast<Slot>(facts.upperHash >> (64 - tagBits)) << numberBits;
        std::size_t slot = slotOf(facts);
        std::size_t first = count;
        for (; table[slot] != 0; slot = (slot + 1) & (slots - 1)) {
            const std::size_t other = static_cast<std::size_t>(table[slot] & numberMask) - 1;
            if ((table[slot] & ~numberMask) == tag && SameInUpperCase(names.Name(other), name)) {
                first = other;
                break;
            }
        }
        if (first == count) {
            table[slot] = static_cast<Slot>(tag | static_cast<Slot>(i + 1));
            continue;
        }
        problems.push_back(platform::Format("%s is generated for both %s and %s",
                                            Shown("ID_" + UpperCase(name)), owner(first),
                                            owner(i)));
    }
}

}  // namespace

std::vector<std::string> CheckNames(const CWizard& wizard) {
    std::vector<std::string> problems;
    CheckName(problems, "server", wizard.Server, IsCppIdentifier(wizard.Server));
    const CNames names(wizard);
    // At least a byte of every slot is left for the hash.
    if (std::bit_width(names.Size()) <= 24)
        CheckEachName<std::uint32_t>(names, problems);
    else
        CheckEachName<std::uint64_t>(names, problems);
    return problems;
}
