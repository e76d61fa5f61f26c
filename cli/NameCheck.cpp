#include "cli/NameCheck.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "generator/Banner.h"
#include "platform/Format.h"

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
    // Both enumerations share one scope, so their identifiers must all differ.
    std::map<std::string, std::string> owners;
    auto checkItems = [&](const char* what, const CInterfaceItemArray& items) {
        for (const CInterfaceItem& item : items.Items()) {
            CheckName(problems, what, item.Name);
            std::string identifier = "ID_" + UpperCase(item.Name);
            std::string owner = platform::Format("%s \"%s\"", what, Shown(item.Name));
            auto [known, inserted] = owners.emplace(identifier, owner);
            if (!inserted)
                problems.push_back(platform::Format("%s is generated for both %s and %s",
                                                    Shown(identifier), known->second, owner));
        }
    };
    checkItems("method", wizard.Methods);
    checkItems("event", wizard.Events);
    return problems;
}
