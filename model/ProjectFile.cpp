#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <string_view>

#include "model/ProjectFile.h"
#include "model/Wizard.h"
#include "platform/host/Paths.h"
#include "platform/host/TextReader.h"
#include "platform/output/Format.h"
#include "platform/output/GeneratedFile.h"
#include "platform/output/Messages.h"
#include "platform/output/RunContext.h"
#include "platform/output/Trace.h"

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

// The key that takes the line, its value stored; null when none does.
template <std::size_t N>
const KeyField* ReadKeys(CWizard& wizard, std::string_view line, const KeyField (&keys)[N]) {
    for (const KeyField& key : keys) {
        if (ReadKeyValue(line, key.key, wizard.*key.field))
            return &key;
    }
    return nullptr;
}

// Texts that grow past this get room at once for what the file can still
// give, not by doubling, whose copy would hold the text twice for a moment.
constexpr std::size_t kRoomFrom = std::size_t{1} << 20;

void Append(std::string& text, std::string_view part, const platform::TextReader& reader) {
    const std::size_t needed = text.size() + part.size();
    const std::uint64_t left = reader.Left();
    if (needed > text.capacity() && text.size() >= kRoomFrom && left > 0) {
        // Every line end that the file gives as LF alone becomes CR LF; past
        // an eighth more, the text grows by half at a time.
        const std::uint64_t room = needed + left + left / 8 + 2;
        try {
            text.reserve(std::max<std::uint64_t>(room, text.capacity() + text.capacity() / 2));
        } catch (const std::bad_alloc&) {
            // No room for all of it: the text grows as far as it can.
        } catch (const std::length_error&) {
        }
    }
    text += part;
}

// Where each key belongs, for the warnings about keys in the wrong section.
struct KeyHome {
    const char* key;
    const char* section;
};

constexpr KeyHome kKeyHomes[] = {
    {"Server", "[General]"},
    {"FullPathInclude", "[General]"},
    {"FullPathSource", "[General]"},
    {"FullPathInterface", "[General]"},
    {"OutputBufferSize", "[Buffers]"},
    {"InputBufferSize", "[Buffers]"},
    {"SinkEventBufferSize", "[Buffers]"},
    {"PipeTimeout", "[Buffers]"},
    {"BufferAllocation", "[Buffers]"},
    {"Name", "[Methods] or [Events]"},
    {"Parameters", "[Methods] or [Events]"},
};

const char* SectionName(Section section) {
    for (const SectionHeader& header : kSectionHeaders) {
        if (header.section == section)
            return header.text;
    }
    return "";
}

// A name from the file as a warning quotes it: long ones shortened.
constexpr std::size_t kShown = 60;

std::string Quoted(std::string_view text) {
    // Appended, not added up: g++ 12 warns falsely on the sum in Release.
    std::string quoted = "\"";
    quoted += text.substr(0, kShown);
    if (text.size() > kShown)
        quoted += "...";
    quoted += '"';
    return quoted;
}

// What the warnings need of an ignored line: its start (the whole line unless
// the line was too long to be held) and two facts about the whole of it.
struct LineStart {
    std::string_view start;
    bool blank = true;  // spaces and tabs only
    bool holdsEquals = false;

    void Add(std::string_view part) {
        if (blank)
            blank = part.find_first_not_of(" \t") == std::string_view::npos;
        if (!holdsEquals)
            holdsEquals = part.find('=') != std::string_view::npos;
    }
};

LineStart WholeLine(std::string_view line) {
    LineStart whole{line};
    whole.Add(line);
    return whole;
}

bool StartsWithKey(std::string_view start, std::string_view key) {
    return start.starts_with(key) && start.substr(key.size(), 1) == "=";
}

// StartsWithKey for a key known here, compared without a call.
template <std::size_t N>
bool StartsWithText(std::string_view line, const char (&text)[N]) {
    return line.size() >= N - 1 && std::memcmp(line.data(), text, N - 1) == 0;
}

// Whether the section takes a line that begins with start into the model. A
// line too long for the reader's window is read whole only then, and skipped
// unkept otherwise; no header is that long.
bool SectionTakes(Section section, std::string_view start) {
    auto anyKey = [start](const auto& keys) {
        return std::any_of(std::begin(keys), std::end(keys),
                           [start](const KeyField& key) { return StartsWithKey(start, key.key); });
    };
    switch (section) {
        case Section::None:
            return false;
        case Section::General:
            return anyKey(kGeneralKeys);
        case Section::Buffers:
            return anyKey(kBuffersKeys);
        case Section::Structures:
            return true;
        case Section::Methods:
        case Section::Events:
            return StartsWithKey(start, "Name") || StartsWithKey(start, "Parameters");
    }
    return false;
}

// Tells the listener, if any, of each line that a file written by the
// program never holds; blank lines and structures text are never among them.
class CLineChecker {
  public:
    // With tracksDropped, lines are looked at also without a listener.
    CLineChecker(CProjectFileListener* listener, bool tracksDropped)
        : m_listener(listener), m_tracksDropped(tracksDropped) {}

    // Past the largest number a line keeps that one: a count that wrapped
    // would name lines before the first and lose a dropped line's number.
    void NextLine() {
        if (m_line < std::numeric_limits<int>::max())
            ++m_line;
    }
    void ByteOrderMarkSkipped() { Tell(m_line, "a UTF-8 byte-order mark was skipped"); }
    void SectionStarts() {
        DanglingName();
        m_nameInSection = false;
    }
    // Nothing is looked at unless somebody listens.
    bool Listening() const { return m_listener != nullptr || m_tracksDropped; }
    // The first line that the model leaves out; 0 when there is none.
    int FirstDropped() const { return m_firstDropped; }
    void BeforeFirstSection(std::string_view line) {
        if (Listening())
            BeforeFirstSection(WholeLine(line));
    }
    void BeforeFirstSection(const LineStart& line) {
        if (!line.blank && !UnknownHeader(line.start))
            Drop(m_line, "line before the first section header is ignored");
    }
    void NameTaken() {
        DanglingName();
        m_nameLine = m_line;
        m_nameInSection = true;
    }
    void ParametersTaken() {
        // A repeated "Parameters=" line adds the pending item again, as the reader
        // does on purpose; only one with no name at all in its section is suspect.
        if (!m_nameInSection)
            Tell(m_line,
                 "\"Parameters=\" line with no \"Name=\" line before it in its section adds an "
                 "item with an empty name");
        m_nameLine = 0;
    }
    // A line of a key section that no key of the section took.
    void NotTaken(std::string_view line, Section section) {
        if (Listening())
            NotTaken(WholeLine(line), section);
    }
    void NotTaken(const LineStart& line, Section section);

  private:
    bool UnknownHeader(std::string_view line);
    void DanglingName() {
        if (m_nameLine != 0)
            Drop(m_nameLine, "\"Name=\" line with no \"Parameters=\" line after it adds nothing");
        m_nameLine = 0;
    }
    void Tell(int line, const std::string& what) {
        if (m_listener != nullptr)
            m_listener->Ignored(line, what);
    }
    // A line that writing the model again would not give back.
    void Drop(int line, const std::string& what) {
        if (m_firstDropped == 0 || line < m_firstDropped)
            m_firstDropped = line;
        Tell(line, what);
    }

    CProjectFileListener* m_listener;
    bool m_tracksDropped;
    int m_firstDropped = 0;
    int m_line = 0;
    int m_nameLine = 0;  // of a "Name=" line still waiting for its "Parameters="
    bool m_nameInSection = false;
};

bool CLineChecker::UnknownHeader(std::string_view line) {
    if (!line.starts_with('['))
        return false;
    std::string what = "unknown section " + Quoted(line) + " is ignored";
    for (const SectionHeader& header : kSectionHeaders) {
        if (platform::SameIgnoringAsciiCase(line, header.text))
            what += platform::Format(" (section names are case-sensitive: \"%s\")", header.text);
    }
    Drop(m_line, what);
    return true;
}

void CLineChecker::NotTaken(const LineStart& line, Section section) {
    if (!Listening() || line.blank || UnknownHeader(line.start))
        return;
    if (!line.holdsEquals) {
        Drop(m_line, "line without \"=\" is ignored");
        return;
    }
    // A key longer than the start is shortened when quoted anyway.
    std::string_view key = line.start.substr(0, line.start.find('='));
    for (const KeyHome& home : kKeyHomes) {
        if (key == home.key) {
            Drop(m_line, platform::Format("key %s belongs in %s, not %s; the line is ignored",
                                          Quoted(key), home.section, SectionName(section)));
            return;
        }
    }
    std::string what = "unknown key " + Quoted(key) + " is ignored";
    for (const KeyHome& home : kKeyHomes) {
        if (platform::SameIgnoringAsciiCase(key, home.key))
            what += platform::Format(" (keys are case-sensitive: \"%s\")", home.key);
    }
    Drop(m_line, what);
}

}  // namespace

int ReadKeyValue(std::string_view line, std::string_view key, std::string& value) {
    // The pattern is the key followed by "=", at the very start of the line.
    if (!StartsWithKey(line, key))
        return 0;
    value = WithoutLineEnd(line).substr(key.size() + 1);
    return 1;
}

int IsSectionHeader(std::string_view line, std::string_view header) {
    return WithoutLineEnd(line) == header ? 1 : 0;
}

void WriteProjectFile(const CWizard& model, platform::CGeneratedFile& out) {
    Print(out, "[General]\n");
    Print(out, "Server=%s\n", model.Server);
    Print(out, "FullPathInclude=%s\n", model.FullPathInclude);
    Print(out, "FullPathSource=%s\n", model.FullPathSource);
    Print(out, "FullPathInterface=%s\n", model.FullPathInterface);
    Print(out, "\n[Buffers]\n");
    Print(out, "OutputBufferSize=%s\n", model.OutputBufferSize);
    Print(out, "InputBufferSize=%s\n", model.InputBufferSize);
    Print(out, "SinkEventBufferSize=%s\n", model.SinkEventBufferSize);
    Print(out, "PipeTimeout=%s\n", model.PipeTimeout);
    Print(out, "BufferAllocation=%s\n", model.BufferAllocation);
    Print(out, "\n[Structures]\n");
    // Piece by piece between the carriage returns: the text is never copied.
    std::string_view text = model.Structures;
    for (std::size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r')) {
        Print(out, "%s", text.substr(0, cr));
        text.remove_prefix(cr + 1);
    }
    Print(out, "%s", text);
    Print(out, "\n[Methods]\n");
    for (const CInterfaceItem& method : model.Methods.Items()) {
        Print(out, "Name=%s\n", method.Name);
        Print(out, "Parameters=%s\n", method.Parameters);
    }
    Print(out, "\n[Events]\n");
    for (const CInterfaceItem& event : model.Events.Items()) {
        Print(out, "Name=%s\n", event.Name);
        Print(out, "Parameters=%s\n", event.Parameters);
    }
}

void CProjectFileListener::Unreadable(const std::string& message, const std::string&) {
    platform::InstalledContext().ReportError(message);
}

namespace {

// Room for the items of a section: once its first items are read, the list
// gets room at once for as many as the rest of the file holds at their rate,
// not by doubling, where each new block is faulted in and the one before it
// freed. Too high an estimate costs address space only, since room that no
// item takes is never touched; too low a one leaves the doubling to go on.
class CItemRoom {
  public:
    static constexpr std::size_t kSampleItems = 256;

    CItemRoom() = default;
    // left: what the file has still to give after the section's header.
    CItemRoom(const CInterfaceItemArray& list, std::uint64_t left)
        : m_itemsBefore(list.Items().size()), m_leftAtStart(left) {}

    void Added(CInterfaceItemArray& list, const platform::TextReader& reader) {
        const std::size_t items = list.Items().size();
        if (items - m_itemsBefore != kSampleItems)
            return;
        // Only a regular file says how much is left.
        const std::uint64_t left = reader.Left();
        if (left == 0 || left > m_leftAtStart)
            return;
        const std::uint64_t bytesPerItem =
            std::max<std::uint64_t>((m_leftAtStart - left) / kSampleItems, 1);
        // Whatever the first items were like, the room asked for stays within
        // twice what the file has left, also when its rest is no items at all.
        const std::uint64_t more =
            std::min({left / bytesPerItem, 2 * left / sizeof(CInterfaceItem),
                      std::uint64_t{std::numeric_limits<std::size_t>::max() - items}});
        try {
            list.Reserve(items + static_cast<std::size_t>(more));
        } catch (const std::bad_alloc&) {
            // No room for all of them: the list grows as it goes.
        } catch (const std::length_error&) {
        }
    }

  private:
    std::size_t m_itemsBefore = 0;
    std::uint64_t m_leftAtStart = 0;
};

// Reads the opened file into the model, line by line as the reader gives
// them; a long line that is taken goes straight to its field, part by part.
bool ReadLines(CWizard& model, platform::TextReader& reader, CLineChecker& check,
               const std::function<void(const std::string&)>& unreadable) {
    // Nobody starts tracing in the middle of a read.
    const bool tracing = platform::TraceEnabled();
    Section section = Section::None;
    // The list of a [Methods] or [Events] section; null in the others.
    CInterfaceItemArray* list = nullptr;
    CItemRoom room;
    CInterfaceItem pending;
    // The pending name went into the last item added; it is taken back only
    // when another "Parameters=" line needs it.
    bool nameInLastItem = false;
    auto addPending = [&] {
        if (nameInLastItem)
            pending.Name = list->Items().back().Name;
        check.ParametersTaken();
        // Moved, not copied: the model holds a long value once.
        list->Add(std::move(pending));
        nameInLastItem = true;
        room.Added(*list, reader);
        if (tracing) {
            const CInterfaceItem& added = list->Items().back();
            platform::Trace(
                section == Section::Methods ? "Methods:  [%s] [%s]\n" : "Events:  [%s] [%s]\n",
                added.Name, added.Parameters);
        }
    };
    bool readStructuresLine = false;
    std::string_view line;
    bool hadLineEnd = false;
    bool more = false;
    bool firstPart = true;
    while (reader.NextLinePart(line, hadLineEnd, more)) {
        if (firstPart) {
            firstPart = false;
            // What common Windows editors put first: the text after it is the file.
            if (line.starts_with("\xEF\xBB\xBF")) {
                line.remove_prefix(3);
                check.NextLine();
                check.ByteOrderMarkSkipped();
            } else if (line.starts_with("\xFF\xFE") || line.starts_with("\xFE\xFF")) {
                // Every line would be warned about, and none taken.
                unreadable("the file is UTF-16 text; save it as 8-bit text");
                return false;
            } else {
                check.NextLine();
            }
        } else {
            check.NextLine();
        }
        // Nearly every line of a large project: a whole "Name=" or
        // "Parameters=" line of an item list, told apart by its first byte.
        if (list != nullptr && !more && !line.empty()) {
            if (line[0] == 'N' && StartsWithText(line, "Name=")) {
                // A string of its own size: assigned to the moved-from one,
                // a long name would get twice the room it needs.
                pending.Name = std::string(line.substr(5));
                nameInLastItem = false;
                check.NameTaken();
                continue;
            }
            if (line[0] == 'P' && StartsWithText(line, "Parameters=")) {
                pending.Parameters = std::string(line.substr(11));
                addPending();
                continue;
            }
        }
        if (more && !SectionTakes(section, line)) {
            LineStart ignored = WholeLine(line);
            // As much of the start as a warning can quote, and one byte
            // more to tell that it goes on; the reader reuses the rest.
            const std::string start(line.substr(0, kShown + 1));
            ignored.start = start;
            std::string_view part;
            while (more && reader.NextLinePart(part, hadLineEnd, more)) {
                if (check.Listening())
                    ignored.Add(part);
            }
            if (section == Section::None)
                check.BeforeFirstSection(ignored);
            else
                check.NotTaken(ignored, section);
            continue;
        }
        // A line longer than the reader's window is no header.
        bool isHeader = false;
        for (const SectionHeader& header : kSectionHeaders) {
            if (more || !line.starts_with('['))
                break;
            if (IsSectionHeader(line, header.text)) {
                section = header.section;
                list = section == Section::Methods  ? &model.Methods
                       : section == Section::Events ? &model.Events
                                                    : nullptr;
                if (list != nullptr)
                    room = CItemRoom(*list, reader.Left());
                // An item never carries over from one section to the next.
                pending = CInterfaceItem{};
                nameInLastItem = false;
                check.SectionStarts();
                isHeader = true;
                break;
            }
        }
        if (isHeader)
            continue;
        // Where the rest of a line that goes on is appended.
        std::string* rest = nullptr;
        const KeyField* key = nullptr;
        bool parameters = false;
        switch (section) {
            case Section::None:
                check.BeforeFirstSection(line);
                break;
            case Section::General:
            case Section::Buffers:
                key = section == Section::General ? ReadKeys(model, line, kGeneralKeys)
                                                  : ReadKeys(model, line, kBuffersKeys);
                if (key != nullptr)
                    rest = &(model.*key->field);
                else
                    check.NotTaken(line, section);
                break;
            case Section::Structures:
                Append(model.Structures, line, reader);
                rest = &model.Structures;
                readStructuresLine = true;
                break;
            case Section::Methods:
            case Section::Events:
                if (ReadKeyValue(line, "Name", pending.Name)) {
                    nameInLastItem = false;
                    check.NameTaken();
                    rest = &pending.Name;
                } else if (ReadKeyValue(line, "Parameters", pending.Parameters)) {
                    parameters = true;
                    rest = &pending.Parameters;
                } else {
                    check.NotTaken(line, section);
                }
                break;
        }
        std::string_view part;
        while (more && reader.NextLinePart(part, hadLineEnd, more))
            Append(*rest, part, reader);
        if (key != nullptr && tracing)
            platform::Trace(key->trace, model.*key->field);
        if (section == Section::Structures)
            model.Structures += "\r\n";
        if (parameters)
            addPending();
    }
    check.SectionStarts();
    // The writer ends the text with the line end before "[Methods]"; take it back
    // once, so that saving and opening again never grows the text.
    if (readStructuresLine && model.Structures.ends_with("\r\n"))
        model.Structures.resize(model.Structures.size() - 2);
    if (!reader.Failure().empty()) {
        unreadable(reader.Failure());
        return false;
    }
    return true;
}

// Opens the file by open, then reads it as ReadLines does.
bool Read(CWizard& model, const std::string& name, CProjectFileListener* listener,
          CProjectFileRead* read,
          const std::function<std::string(platform::TextReader& reader)>& open) {
    const platform::CRunContext& context = platform::InstalledContext();
    const std::string wrong = platform::Format("Error: Interface file %s is wrong", name);
    auto unreadable = [&](const std::string& reason) {
        if (listener != nullptr)
            listener->Unreadable(wrong, reason);
        else
            context.ReportError(wrong);
    };
    platform::TextReader reader(context.Files());
    if (std::string reason = open(reader); !reason.empty()) {
        unreadable(reason);
        return false;
    }
    CLineChecker check(listener, read != nullptr);
    if (!ReadLines(model, reader, check, unreadable))
        return false;
    if (read != nullptr) {
        read->regularFile = reader.IsRegularFile();
        read->identity = reader.Identity();
        read->firstDroppedLine = check.FirstDropped();
    }
    return true;
}

}  // namespace

bool CWizard::ReadProjectFile(const std::string& path, CProjectFileListener* listener) {
    return Read(*this, path, listener, nullptr,
                [&path](platform::TextReader& reader) { return reader.Open(path); });
}

bool ReadProjectSource(CWizard& model, const CProjectSource& source, CProjectFileListener* listener,
                       CProjectFileRead& read) {
    read = CProjectFileRead{};
    return Read(model, source.name, listener, &read, [&source](platform::TextReader& reader) {
        return source.standardInput ? reader.OpenStandardInput() : reader.OpenStream(source.name);
    });
}
