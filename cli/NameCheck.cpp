#include "cli/NameCheck.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "generator/Banner.h"
#include "platform/output/Format.h"

namespace {

constexpr std::string_view kKeywords[] = {
    "alignas",       "alignof",     "and",
    "and_eq",        "asm",         "auto",
    "bitand",        "bitor",       "bool",
    "break",         "case",        "catch",
    "char",          "char8_t",     "char16_t",
    "char32_t",      "class",       "compl",
    "concept",       "const",       "consteval",
    "constexpr",     "constinit",   "const_cast",
    "continue",      "co_await",    "co_return",
    "co_yield",      "decltype",    "default",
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
    return std::find(std::begin(kKeywords), std::end(kKeywords), name) != std::end(kKeywords);
}

std::vector<std::string> CheckNames(const CWizard& wizard) {
    std::vector<std::string> problems;
    CheckName(problems, "server", wizard.Server);

    struct Item {
        const char* what;
        const std::string* name;
    };
    std::vector<Item> items;
    for (const CInterfaceItem& method : wizard.Methods.Items())
        items.push_back({"method", &method.Name});
    for (const CInterfaceItem& event : wizard.Events.Items())
        items.push_back({"event", &event.Name});

    // Problems keyed by item and kind, so that they come out in list order.
    std::vector<std::pair<std::size_t, std::string>> found;
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::vector<std::string> own;
        CheckName(own, items[i].what, *items[i].name);
        for (std::string& problem : own)
            found.emplace_back(2 * i, std::move(problem));
    }

    // Both enumerations share one scope, so their identifiers must all differ.
    // Compared by hash first: a table of every identifier would cost more than
    // the model for a large project.
    auto identifier = [&](std::size_t i) { return "ID_" + UpperCase(*items[i].name); };
    auto owner = [&](std::size_t i) {
        return platform::Format("%s \"%s\"", items[i].what, Shown(*items[i].name));
    };
    std::vector<std::pair<std::size_t, std::size_t>> hashes;
    hashes.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        hashes.emplace_back(std::hash<std::string>{}(identifier(i)), i);
    std::sort(hashes.begin(), hashes.end());
    for (std::size_t group = 0; group < hashes.size();) {
        std::size_t end = group;
        while (end < hashes.size() && hashes[end].first == hashes[group].first)
            ++end;
        for (std::size_t j = group + 1; j < end; ++j) {
            const std::string later = identifier(hashes[j].second);
            for (std::size_t k = group; k < j; ++k) {
                if (identifier(hashes[k].second) != later)
                    continue;
                found.emplace_back(
                    2 * hashes[j].second + 1,
                    platform::Format("%s is generated for both %s and %s", Shown(later),
                                     owner(hashes[k].second), owner(hashes[j].second)));
                break;
            }
        }
        group = end;
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [order, problem] : found)
        problems.push_back(std::move(problem));
    return problems;
}
