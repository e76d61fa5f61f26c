#include <string_view>

#include "model/Wizard.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/GeneratedFile.h"
#include "platform/Messages.h"
#include "platform/Trace.h"

namespace {

enum class Section { None, General, Buffers, Structures, Methods, Events };

struct SectionHeader {
    const char* text;
    Section section;
};

constexpr SectionHeader kSectionHeaders[] = {
    {"[General]", Section::General},       {"[Buffers]", Section::Buffers},
    {"[Structures]", Section::Structures}, {"[Methods]", Section::Methods},
    {"[Events]", Section::Events},
};

struct KeyField {
    const char* key;
    std::string CWizard::*field;
    const char* trace;
};

constexpr KeyField kGeneralKeys[] = {
    {"Server", &CWizard::Server, "Server [%s]\n"},
    {"FullPathInclude", &CWizard::FullPathInclude, "FullPathInclude [%s]\n"},
    {"FullPathSource", &CWizard::FullPathSource, "FullPathSource [%s]\n"},
    {"FullPathInterface", &CWizard::FullPathInterface, "FullPathInterface [%s]\n"},
};

constexpr KeyField kBuffersKeys[] = {
    {"OutputBufferSize", &CWizard::OutputBufferSize, "OutputBufferSize [%s]\n"},
    {"InputBufferSize", &CWizard::InputBufferSize, "InputBufferSize [%s]\n"},
    {"SinkEventBufferSize", &CWizard::SinkEventBufferSize, "SinkEventBufferSize [%s]\n"},
    {"PipeTimeout", &CWizard::PipeTimeout, "PipeTimeout [%s]\n"},
    {"BufferAllocation", &CWizard::BufferAllocation, "BufferAllocation [%s]\n"},
};

std::string_view WithoutLineEnd(std::string_view text) {
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    return text;
}

template <std::size_t N>
void ReadKeys(CWizard& wizard, std::string_view line, const KeyField (&keys)[N]) {
    for (const KeyField& key : keys) {
        std::string& field = wizard.*key.field;
        if (ReadKeyValue(line, key.key, field)) {
            platform::Trace(key.trace, field);
            return;
        }
    }
}

}  // namespace

int ReadKeyValue(std::string_view line, std::string_view key, std::string& value) {
    // The pattern is the key followed by "=", at the very start of the line.
    if (!line.starts_with(key) || line.substr(key.size(), 1) != "=")
        return 0;
    value = WithoutLineEnd(line).substr(key.size() + 1);
    return 1;
}

int IsSectionHeader(std::string_view line, std::string_view header) {
    return WithoutLineEnd(line) == header ? 1 : 0;
}

void CWizard::WriteProjectFile() {
    platform::CGeneratedFile out = OpenGeneratedFile(
        platform::Format(kProjectFilePathFormat, FullPathInterface, Server), FullPathInterface);
    Print(out, "[General]\n");
    Print(out, "Server=%s\n", Server);
    Print(out, "FullPathInclude=%s\n", FullPathInclude);
    Print(out, "FullPathSource=%s\n", FullPathSource);
    Print(out, "FullPathInterface=%s\n", FullPathInterface);
    Print(out, "\n[Buffers]\n");
    Print(out, "OutputBufferSize=%s\n", OutputBufferSize);
    Print(out, "InputBufferSize=%s\n", InputBufferSize);
    Print(out, "SinkEventBufferSize=%s\n", SinkEventBufferSize);
    Print(out, "PipeTimeout=%s\n", PipeTimeout);
    Print(out, "BufferAllocation=%s\n", BufferAllocation);
    Print(out, "\n[Structures]\n");
    std::string text = Structures;
    std::erase(text, '\r');
    Print(out, "%s", text);
    Print(out, "\n[Methods]\n");
    for (const CInterfaceItem& method : Methods.Items()) {
        Print(out, "Name=%s\n", method.Name);
        Print(out, "Parameters=%s\n", method.Parameters);
    }
    Print(out, "\n[Events]\n");
    for (const CInterfaceItem& event : Events.Items()) {
        Print(out, "Name=%s\n", event.Name);
        Print(out, "Parameters=%s\n", event.Parameters);
    }
    CloseGeneratedFile(out);
}

bool CWizard::ReadProjectFile(const std::string& path) {
    platform::TextReader reader;
    if (!reader.Open(path).empty()) {
        platform::ReportError(platform::Format("Error: Interface file %s is wrong", path));
        return false;
    }
    Section section = Section::None;
    CInterfaceItem pending;
    bool readStructuresLine = false;
    std::string_view line;
    bool hadLineEnd = false;
    while (reader.NextLine(line, hadLineEnd)) {
        bool isHeader = false;
        for (const SectionHeader& header : kSectionHeaders) {
            if (!line.starts_with('['))
                break;
            if (IsSectionHeader(line, header.text)) {
                section = header.section;
                // An item never carries over from one section to the next.
                pending = CInterfaceItem{};
                isHeader = true;
                break;
            }
        }
        if (isHeader)
            continue;
        switch (section) {
            case Section::None:
                break;
            case Section::General:
                ReadKeys(*this, line, kGeneralKeys);
                break;
            case Section::Buffers:
                ReadKeys(*this, line, kBuffersKeys);
                break;
            case Section::Structures:
                Structures += line;
                Structures += "\r\n";
                readStructuresLine = true;
                break;
            case Section::Methods:
            case Section::Events: {
                CInterfaceItemArray& list = section == Section::Methods ? Methods : Events;
                if (ReadKeyValue(line, "Name", pending.Name))
                    break;
                if (ReadKeyValue(line, "Parameters", pending.Parameters)) {
                    list.Add(pending);
                    platform::Trace(section == Section::Methods ? "Methods:  [%s] [%s]\n"
                                                                : "Events:  [%s] [%s]\n",
                                    pending.Name, pending.Parameters);
                }
                break;
            }
        }
    }
    // The writer ends the text with the line end before "[Methods]"; take it back
    // once, so that saving and opening again never grows the text.
    if (readStructuresLine && Structures.ends_with("\r\n"))
        Structures.resize(Structures.size() - 2);
    if (!reader.Failure().empty()) {
        platform::ReportError(platform::Format("Error: Interface file %s is wrong", path));
        return false;
    }
    return true;
}
