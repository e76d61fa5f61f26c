// Saving and opening a project again keeps it. The input is read into model A,
// A is written (bytes1) and read back into B, B written again (bytes2).
//
// The writer leaves every CR out of the structures text (the text holds CR LF
// line ends, and text mode puts the CR back). A structures line that itself
// holds a CR, which only a hand-edited file gives, therefore loses it on the
// first save, and may then even read as a section header ("[Ev\rents]").
// So A == B and bytes1 == bytes2 are asserted when no structures line holds a
// CR; for every input, the saved file is stable: B, written and read again,
// stays B and gives bytes2 again. A saved file has no line that the reader
// would warn about.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzSupport.h"

namespace {

// True when every CR in the text starts a CR LF line end.
bool CrOnlyInLineEnds(const std::string& text) {
    for (std::size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at + 1)) {
        if (at + 1 == text.size() || text[at + 1] != '\n')
            return false;
    }
    return true;
}

// Counts the lines that the reader warns about.
struct CountingListener : CProjectFileListener {
    void Ignored(int, const std::string&) override { ++ignored; }
    int ignored = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::Harness harness;
    std::string_view input(reinterpret_cast<const char*>(data), size);

    CWizard a = harness.Read(input);
    std::string bytes1 = harness.Write(a);
    CountingListener lint;
    CWizard b = harness.Read(bytes1, std::string_view::npos, &lint);
    std::string bytes2 = harness.Write(b);
    if (CrOnlyInLineEnds(a.Structures)) {
        fuzz::Check(fuzz::SameModel(a, b), "save and open changes the model");
        fuzz::Check(bytes1 == bytes2, "save, open and save changes the file");
        fuzz::Check(lint.ignored == 0, "a saved file has a line that the reader ignores");
    }

    CWizard c = harness.Read(bytes2);
    std::string bytes3 = harness.Write(c);
    fuzz::Check(fuzz::SameModel(b, c), "a saved project changes when opened and saved again");
    fuzz::Check(bytes2 == bytes3, "a saved file changes when opened and saved again");
    return 0;
}
