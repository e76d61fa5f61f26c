#include "cli/NameCheck.h"

#include <algorithm>
#include <cstdint>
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

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// A name as a message shows it: a long one is cut, so that the warnings about
// a project of long names do not outgrow the project.
std::string Shown(const std::string& name) {
    constexpr std::size_t kLongest = 80;
    if (name.size() <= kLongest)
        return name;
    return platform::Format("%s... (%d bytes)", std::string_view(name).substr(0, kLongest - 20),
                            static_cast<int>(std::min<std::size_t>(name.size(), 2147483647)));
}

void CheckName(std::vector<std::string>& problems, const char* what, const std::string& name) {
    if (!IsCppIdentifier(name))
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
    return std::binary_search(std::begin(kKeywords), std::end(kKeywords), std::string_view(name));
}

namespace {

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Two names give the same identifier when they are the same in upper case.
std::uint64_t UpperHash(const std::string& name) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (char c : name)
        hash = (hash ^ static_cast<unsigned char>(Upper(c))) * 1099511628211ull;
    // FNV mixes upwards only: names that differ at the end would share their
    // low bits, which pick the slot. A final mix spreads them.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return hash;
}

void Prefetch(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

bool SameInUpperCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Upper(x) == Upper(y); });
}

}  // namespace

std::vector<std::string> CheckNames(const CWizard& wizard) {
    std::vector<std::string> problems;
    CheckName(problems, "server", wizard.Server);

    struct Item {
        const char* what;
        const std::string* name;
    };
    std::vector<Item> items;
    items.reserve(wizard.Methods.Items().size() + wizard.Events.Items().size());
    for (const CInterfaceItem& method : wizard.Methods.Items())
        items.push_back({"method", &method.Name});
    for (const CInterfaceItem& event : wizard.Events.Items())
        items.push_back({"event", &event.Name});

    // Both enumerations share one scope, so their identifiers must all differ.
    // An open-addressed table, each slot the first item of an identifier and
    // the high half of its hash, so that a probe rarely reads a name: no
    // identifier is made unless one is reported. The hashes come first, in
    // one pass, so that the lookups do not wait on each other.
    std::vector<std::uint64_t> hashes(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        hashes[i] = UpperHash(*items[i].name);
    std::size_t slots = 16;
    while (slots < 2 * items.size())
        slots *= 2;
    constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
    constexpr std::uint64_t kTag = 0xffffffff00000000ull;
    std::vector<std::uint64_t> table(slots, kEmpty);
    auto owner = [&](std::size_t i) {
        return platform::Format("%s \"%s\"", items[i].what, Shown(*items[i].name));
    };
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A large table is mostly outside the caches: its slots are asked for
        // ahead of their turn.
        if (i + kAhead < items.size())
            Prefetch(&table[static_cast<std::size_t>(hashes[i + kAhead]) & (slots - 1)]);
        const std::string& name = *items[i].name;
        CheckName(problems, items[i].what, name);
        const std::uint64_t tag = hashes[i] & kTag;
        std::size_t slot = static_cast<std::size_t>(hashes[i]) & (slots - 1);
        std::size_t first = items.size();
        for (; table[slot] != kEmpty; slot = (slot + 1) & (slots - 1)) {
            const std::size_t other = static_cast<std::size_t>(table[slot] & ~kTag);
            if ((table[slot] & kTag) == tag && SameInUpperCase(*items[other].name, name)) {
                first = other;
                break;
            }
        }
        if (first == items.size()) {
            table[slot] = tag | i;
            continue;
        }
        problems.push_back(platform::Format("%s is generated for both %s and %s",
                                            Shown("ID_" + UpperCase(name)), owner(first),
                                            owner(i)));
    }
    return problems;
}
