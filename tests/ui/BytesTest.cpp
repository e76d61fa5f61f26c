// Texts pass through the windows byte for byte: File > Open, Run with no
// edits, and every file equals what morvalen-gen writes for the project.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <filesystem>

#include "platform/host/Clock.h"
#include "platform/host/FileSystem.h"
#include "platform/host/Paths.h"
#include "platform/host/Scoped.h"
#include "platform/output/RunContext.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/ui/UiSupport.h"

using testing_support::PathExists;
using testing_support::ReadBytes;
using testing_support::RunProgram;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// One fixed time for both sides: the windows get it from the installed clock, the generator
// through SOURCE_DATE_EPOCH. With two different times, any time written into a file would make the
// outputs differ.
constexpr std::int64_t kTime = 1766400000;

// Every byte value but the line feed, which ends a line of the project file.
std::string AllBytes() {
    // Comes to 255 bytes, a zero byte and a CR among them. The zero byte is why the text is built
    // byte by byte: a string made from a literal would end there.
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        if (b != '\n')
            bytes += static_cast<char>(b);
    }
    return bytes;
}

// All texts but the name are raw bytes in no declared encoding. ProjectFile puts them into the
// project as they are, so none may hold a line feed except structures, which may span lines.
struct Case {
    const char* name;
    std::string server;
    std::string directory;  // the last part of each output directory
    std::string structures;
    std::string parameters;  // of a method and of an event
    std::string timeout;
};

// The first case also serves the test of the refused run, which counts on its Windows-1252 bytes
// and its names. When adding texts, mind that a hex escape swallows every hex digit after it:
// "\xE9" followed by a letter from a to f needs a split literal.
std::vector<Case> Cases() {
    return {
        {"Latin-1 names and paths", "Caf\xE9", "r\xE9pertoire", "struct \xC9t\xE9 { int \xE0; };",
         "int \xE9l\xE8ve", "10\xA0"},
        {"the byte 80", "Euro\x80", "d\x80", "// \x80\x80", "\x80 x", "\x80"},
        {"all 256 byte values", "All", "all", AllBytes(), AllBytes(), AllBytes()},
        {"valid UTF-8 with accents and symbols", "Caf\xC3\xA9", "\xE2\x82\xAC-\xCE\xA9",
         "\xEF\xBB\xBFstruct S { /* \xE2\x82\xAC \xF0\x9F\x98\x80 \xC2\xA0 */ };",
         "const char* \xE6\x97\xA5\xE6\x9C\xAC", "\xE2\x80\xA8"},
        {"invalid UTF-8 sequences", "Bad", "b\xC3", "\xC0\xAF \xED\xA0\x80 \xE2\x82 \xF5\x80",
         "\xC3\xA9\xA9", "\xFF"},
        {"a lone CR in a structures line", "Cr", "cr", "struct A {\r int a; };\r\nstruct B;",
         "int\ra", "1\r2"},
    };
}

// The three output directories lie in the test's own directory: "cr" gives inc-cr, src-cr and
// ifc-cr. There are two methods and one event, the rows that the test clicks later; the method
// Plain keeps ordinary parameters beside the odd ones of M.
std::string ProjectFile(const Case& c, const TempDir& dir) {
    const std::string base = dir.Path() + "/";
    return "[General]\nServer=" + c.server + "\nFullPathInclude=" + base + "inc-" + c.directory +
           "\nFullPathSource=" + base + "src-" + c.directory + "\nFullPathInterface=" + base +
           "ifc-" + c.directory +
           "\n\n[Buffers]\nOutputBufferSize=1\nInputBufferSize=2\nSinkEventBufferSize=3\n"
           "PipeTimeout=" +
           c.timeout + "\nBufferAllocation=EACH_TIME_BUFFER_ALLOCATION\n\n[Structures]\n" +
           c.structures + "\n\n[Methods]\nName=M\nParameters=" + c.parameters +
           "\nName=Plain\nParameters=int\n\n[Events]\nName=E\nParameters=" + c.parameters + "\n";
}

// Reads the project into a model of its own, apart from any session, to learn which files a run
// writes. EXPECT is used because an ASSERT cannot stand in a function that returns a value.
std::vector<std::string> OutputPaths(const std::string& projectFile) {
    CWizard model;
    model.Reset();
    EXPECT_TRUE(model.ReadProjectFile(projectFile));
    return model.OutputFileList(model.ProjectFilePath());
}

// Removes each file once it is read, so that files left by the generator cannot pass for those of
// the windows. The contents keep the order of the paths, which lets the caller compare them index
// by index.
std::vector<std::string> TakeFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> contents;
    for (const std::string& path : paths) {
        const std::string host = platform::HostPath(platform::HostFileSystem(), path);
        contents.push_back(ReadBytes(host));
        std::filesystem::remove(host);
    }
    return contents;
}

// A row copied into the fields and stored back unchanged, as a click and Update do.
void ClickAndUpdate(CInterfaceListPage& page, int row) {
    // The click goes to the viewport, the child widget that receives a list's mouse events, at the
    // middle of the row. The page must be the shown one.
    QTest::mouseClick(page.m_pList->viewport(), Qt::LeftButton, Qt::NoModifier,
                      page.m_pList->GetItemRect(row).center());
    QTest::mouseClick(page.GetDlgItem(1015).m_hWnd, Qt::LeftButton);
    Pump();
}

// Types characters that have no key of their own, as an input method would.
void TypeText(QWidget* box, const char* utf8) {
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(utf8));
    QApplication::sendEvent(box, &press);
}

}  // namespace

TEST(Bytes, OpenAndRunWriteWhatTheGeneratorWrites) {
    const platform::CRunContext clock =
        platform::InstalledContext().WithClock([] { return kTime; });
    // Holds a pointer to the clock, which is declared first and so outlives it.
    platform::Scoped<platform::InstallContext> installed(&clock);
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string project = dir / "in.pid";
        WriteBytes(project, ProjectFile(c, dir));
        const std::vector<std::string> paths = OutputPaths(project);
        // The generator is a process of its own that the installed clock does not reach. It runs
        // first, and its files are taken away before the session starts.
        const auto generator =
            RunProgram({MORVALEN_GEN, project}, {"SOURCE_DATE_EPOCH=" + std::to_string(kTime)});
        ASSERT_EQ(generator.exitCode, 0) << generator.err;
        const std::vector<std::string> expected = TakeFiles(paths);

        ProgramSession session;
        session.Open(project);
        ASSERT_NE(session.Sheet(), nullptr);
        std::vector<std::string> listed = paths;
        // After opening, the list begins with the file that was opened; after the run it begins
        // with the project file among the outputs, as paths does.
        listed[0] = project;
        EXPECT_EQ(session.FileList(), listed);
        auto& methods = session.ShowPage<CMethods>(3);
        ClickAndUpdate(methods, 0);
        ClickAndUpdate(methods, 1);
        ClickAndUpdate(session.ShowPage<CEvents>(4), 0);
        session.PressRun();

        EXPECT_EQ(session.m_dialogs.m_messages, std::vector<std::string>{});
        // A run that goes through closes the sheet; a refused one leaves it open, as the next test
        // shows.
        EXPECT_EQ(session.Sheet(), nullptr);
        EXPECT_EQ(session.FileList(), paths);
        const std::vector<std::string> written = TakeFiles(paths);
        // EXPECT_EQ would print both files in full, raw bytes and all; this way a failure names
        // just the path.
        for (size_t i = 0; i < paths.size(); ++i)
            EXPECT_TRUE(written[i] == expected[i]) << paths[i] << " differs";
    }
}

TEST(Bytes, ACharacterTheEncodingCannotHoldRefusesTheRun) {
    TempDir dir;
    const Case c = Cases()[0];
    WriteBytes(dir / "in.pid", ProjectFile(c, dir));
    ProgramSession session;
    session.Open(dir / "in.pid");
    ASSERT_NE(session.Sheet(), nullptr);
    // The server name ends in a lone byte E9, which is not valid UTF-8, so the file is taken as
    // Windows-1252 and the field shows the byte as "é".
    EXPECT_EQ(session.Sheet()->m_encoding, gui::TextEncoding::Windows1252);
    auto& general = session.ShowPage<CGeneral>(0);
    EXPECT_EQ(general.GetDlgItem(1000).m_hWnd->property("text").toString(),
              QString::fromUtf8("Caf\xC3\xA9"));
    // "€" is in Windows-1252 (80); "Ω" is not.
    TypeText(session.ShowPage<CStructures>(2).GetDlgItem(1006).m_hWnd, "\xE2\x82\xAC");
    TypeText(general.GetDlgItem(1005).m_hWnd, "\xCE\xA9");
    session.PressRun();

    ASSERT_EQ(session.m_dialogs.m_messages.size(), 1u);
    const std::string& text = session.m_dialogs.m_messages[0];
    // rfind from position 0 finds the text only at the very start, so this checks the beginning of
    // the message and leaves its end open.
    EXPECT_EQ(text.rfind("Error: Interface path holds \"\xCE\xA9\" (U+03A9)", 0), 0u) << text;
    EXPECT_NE(session.Sheet(), nullptr);
    EXPECT_EQ(session.Model().Server, c.server) << "the model is left as it was";
    // Neither files nor output directories appeared: the refusal comes before anything is written.
    EXPECT_TRUE(testing_support::ListDirectory(dir.Path()) == std::vector<std::string>{"in.pid"});

    // A folder chosen in the browser goes in as the file system's bytes.
    session.m_dialogs.m_folderAnswers.push_back(dir / "choisi\xE9");
    QTest::mouseClick(general.GetDlgItem(1003).m_hWnd, Qt::LeftButton);
    EXPECT_EQ(general.GetDlgItem(1001).m_hWnd->property("text").toString(),
              QString::fromStdString(dir.Path()) + QString::fromUtf8("/choisi\xC3\xA9"));

    // Without the "Ω" the run goes through, the "€" stored as its byte.
    QTest::keyClick(general.GetDlgItem(1005).m_hWnd, Qt::Key_Backspace);
    session.PressRun();
    EXPECT_EQ(session.Sheet(), nullptr);
    // In Windows-1252 the "€" is the single byte 80; as UTF-8 it would be E2 82 AC, with no 80 in
    // it.
    EXPECT_NE(session.Model().Structures.find('\x80'), std::string::npos);
    EXPECT_EQ(session.Model().FullPathInclude, dir / "choisi\xE9");
    EXPECT_TRUE(PathExists(dir / "ifc-r\xE9pertoire/Caf\xE9.pid"));
}
