// File > New, fill the pages, Run; then File > Open of the written project and Run again.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "platform/host/Clock.h"
#include "platform/host/FileSystem.h"
#include "platform/host/Paths.h"
#include "platform/host/Scoped.h"
#include "platform/output/RunContext.h"
#include "tests/support/Models.h"
#include "tests/support/TempDir.h"
#include "tests/ui/UiSupport.h"

using testing_support::ReadBytes;
using testing_support::TempDir;

namespace {

// Empties the box first, so the new text never joins an old one, then sends the text key by key as
// a user would type it.
void Type(gui::CTemplateWnd& page, int id, const std::string& text) {
    QWidget* box = page.GetDlgItem(id).m_hWnd;
    page.SetDlgItemText(id, "");
    QTest::keyClicks(box, QString::fromStdString(text));
}

void Click(gui::CTemplateWnd& page, int id) {
    QTest::mouseClick(page.GetDlgItem(id).m_hWnd, Qt::LeftButton);
    Pump();
}

// Fills name and parameters before pressing the button that adds them as one row. Both boxes are
// emptied by Type, so "Stop" with no parameters does not inherit "int n" from "Ping".
void AddItem(gui::CTemplateWnd& page, const std::string& name, const std::string& parameters) {
    Type(page, 1016, name);
    Type(page, 1017, parameters);
    Click(page, 1013);
}

// The paths may hold backslashes, as in "\Alpha.pid", so each is turned into the host's form
// before reading. The contents keep the order of the paths, which lets them be compared index by
// index.
std::vector<std::string> ReadAll(const std::vector<std::string>& paths) {
    std::vector<std::string> contents;
    for (const std::string& path : paths)
        contents.push_back(ReadBytes(platform::HostPath(platform::HostFileSystem(), path)));
    return contents;
}

}  // namespace

TEST(EndToEnd, NewRunWritesTheGeneratorsFilesAndOpenRunsAgain) {
    TempDir dir;
    // The clock stands still, so files generated at different moments of the test can be compared
    // byte for byte. The context is declared before the object that installs it and so outlives
    // it.
    const platform::CRunContext clock =
        platform::InstalledContext().WithClock([] { return std::int64_t{1766400000}; });
    platform::Scoped<platform::InstallContext> installed(&clock);
    ProgramSession session;

    session.New();
    ASSERT_NE(session.Sheet(), nullptr);
    auto& general = session.ShowPage<CGeneral>(0);
    Type(general, 1000, "Alpha");
    Type(general, 1001, dir / "inc");
    Type(general, 1002, dir / "src");
    Type(general, 1005, dir / "ifc");
    auto& methods = session.ShowPage<CMethods>(3);
    AddItem(methods, "Ping", "int n");
    AddItem(methods, "Stop", "");
    auto& events = session.ShowPage<CEvents>(4);
    AddItem(events, "Pong", "int n, const char* text");
    session.PressRun();

    EXPECT_EQ(session.Sheet(), nullptr);
    EXPECT_TRUE(session.m_dialogs.m_messages.empty());
    const std::vector<std::string> list = session.FileList();
    // Asserted because the first entry is read by index next.
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list[0], dir / "ifc" + "\\Alpha.pid");
    EXPECT_EQ(session.SelectedFile(), list[0]);
    // Read now, since the generator below writes to the same paths and replaces these files.
    const std::vector<std::string> written = ReadAll(list);

    // The same model through the generator alone.
    CWizard expected = testing_support::ModelIn("Alpha", dir / "inc", dir / "src", dir / "ifc");
    expected.Methods.Add({"Ping", "int n"});
    expected.Methods.Add({"Stop", ""});
    expected.Events.Add({"Pong", "int n, const char* text"});
    // The same paths in the same order, without which comparing contents by index would mean
    // nothing.
    EXPECT_EQ(expected.OutputFileList(expected.ProjectFilePath()), list);
    expected.GenerateAll();
    const std::vector<std::string> generated = ReadAll(list);
    for (size_t i = 0; i < list.size(); ++i) {
        // Two empty reads would compare equal, so each file must also have content.
        EXPECT_FALSE(generated[i].empty()) << list[i];
        EXPECT_EQ(written[i], generated[i]) << list[i];
    }

    // Open the written project: its paths are listed before anything is generated.
    session.Open(platform::HostPath(platform::HostFileSystem(), list[0]));
    ASSERT_NE(session.Sheet(), nullptr);
    const std::vector<std::string> opened = session.FileList();
    ASSERT_EQ(opened.size(), 9u);
    // After an open the project is listed by its host path; the run at the end brings back the
    // form with the backslash.
    EXPECT_EQ(opened[0], platform::HostPath(platform::HostFileSystem(), list[0]));
    EXPECT_EQ(session.SelectedFile(), opened[0]);
    EXPECT_TRUE(session.Main().GetDlgItem(1018).IsWindowEnabled());

    auto& general2 = session.ShowPage<CGeneral>(0);
    EXPECT_EQ(general2.GetDlgItemText(1000), "Alpha");
    EXPECT_EQ(general2.GetDlgItemText(1001), dir / "inc");
    EXPECT_EQ(general2.GetDlgItemText(1002), dir / "src");
    EXPECT_EQ(general2.GetDlgItemText(1005), dir / "ifc");
    auto& methods2 = session.ShowPage<CMethods>(3);
    // Asserted before the rows are read, so a missing row is not read by index.
    ASSERT_EQ(methods2.m_pList->GetItemCount(), 2);
    EXPECT_EQ(methods2.m_pList->GetItemText(0, 0), "Ping");
    EXPECT_EQ(methods2.m_pList->GetItemText(0, 1), "int n");
    EXPECT_EQ(methods2.m_pList->GetItemText(1, 0), "Stop");
    auto& events2 = session.ShowPage<CEvents>(4);
    ASSERT_EQ(events2.m_pList->GetItemCount(), 1);
    EXPECT_EQ(events2.m_pList->GetItemText(0, 1), "int n, const char* text");

    session.PressRun();
    EXPECT_EQ(session.Sheet(), nullptr);
    EXPECT_EQ(session.FileList(), list);
    // A third generation, this time from the project as read back: equal bytes show that saving
    // and opening lost nothing the files depend on.
    EXPECT_EQ(ReadAll(list), written);
    EXPECT_TRUE(session.m_dialogs.m_messages.empty());
}
