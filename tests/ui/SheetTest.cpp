// The property sheet: bringing it up, its layout, Run and Cancel.
#include <gtest/gtest.h>

#include <mutex>
#include <new>
#include <thread>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "platform/host/FileSystem.h"
#include "platform/host/Scoped.h"
#include "platform/output/OutputTarget.h"
#include "platform/output/RunContext.h"
#include "platform/output/Trace.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/ModelExpect.h"
#include "tests/support/Models.h"
#include "tests/support/TempDir.h"
#include "tests/ui/UiSupport.h"

using testing_support::ExpectSameModel;
using testing_support::ListDirectory;
using testing_support::PathExists;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// The expected values come from Reset itself, so tests that compare with them follow the model
// when a default changes.
CWizard Defaults() {
    CWizard model;
    model.Reset();
    return model;
}

// A project file as the writer stores it, with the given allocation mode.
std::string ProjectText(const std::string& mode) {
    // The General and Buffers values all differ, so a value that lands in the wrong control shows
    // up in a test. The mode goes in as it is; an empty one leaves "BufferAllocation=" with
    // nothing after it. Lines end in a bare \n, which lets a test see that the model holds \r\n
    // after loading.
    return "[General]\nServer=Beta\nFullPathInclude=I\nFullPathSource=S\nFullPathInterface=F\n"
           "\n[Buffers]\nOutputBufferSize=1\nInputBufferSize=2\nSinkEventBufferSize=3\n"
           "PipeTimeout=4\nBufferAllocation=" +
           mode +
           "\n\n[Structures]\nstruct A { int a; };\nstruct B { int b; };\n"
           "\n[Methods]\nName=M1\nParameters=int a\nName=M2\nParameters=\nName=M3\nParameters=x y\n"
           "\n[Events]\nName=E1\nParameters=int e\n";
}

}  // namespace

// A second New or Open while a sheet is up must leave that sheet, the viewer text and the file
// list as they were. The command still sets g_bOpenProject and traces its own name, so both
// expected values follow the second command and not the first.
TEST(Sheet, OneAtATime) {
    struct Case {
        const char* name;
        unsigned first;
        unsigned second;
        int openProject;
        const char* trace;
    };
    const Case cases[] = {
        {"New then New", 32777, 32777, 0, "ID_FILE_NEW_VK\n"},
        {"New then Open", 32777, 32778, 1, "ID_FILE_OPEN_VK\n"},
        {"Open then New", 32778, 32777, 0, "ID_FILE_NEW_VK\n"},
        {"Open then Open", 32778, 32778, 1, "ID_FILE_OPEN_VK\n"},
    };
    TempDir dir;
    WriteBytes(dir / "Beta.pid", ProjectText("ONE_TIME_BUFFER_ALLOCATION"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramSession session;
        // The answer is queued in every case, but only a first command of Open takes it. In "Open
        // then Open" the count of requests must stay at 1: the second Open may not get as far as
        // the file dialog.
        session.m_dialogs.m_openAnswers.push_back(dir / "Beta.pid");
        session.Command(c.first);
        CPropertySheetVK* sheet = session.Sheet();
        ASSERT_NE(sheet, nullptr);
        session.Main().SetDlgItemText(1006, "viewer text");
        const std::vector<std::string> list = session.FileList();
        // Created after the first command, so that Lines() holds only what the second one traces.
        platform::TraceRecorder trace;
        session.Command(c.second);
        // Compares the pointer itself: a sheet closed and replaced by a new one would be just as
        // wrong as none.
        EXPECT_EQ(session.Sheet(), sheet);
        EXPECT_EQ(theApp.g_bOpenProject, c.openProject);
        EXPECT_EQ(trace.Lines(), std::vector<std::string>{c.trace});
        EXPECT_EQ(session.m_dialogs.m_openRequests.size(), c.first == 32778 ? 1u : 0u);
        EXPECT_EQ(session.Main().GetDlgItemText(1006), "viewer text");
        EXPECT_EQ(session.FileList(), list);
    }
}

// A cancelled File > Open still clears the previous project: the model goes back to its defaults
// and the viewer and the file list are emptied. The test first leaves something behind in the
// model and the viewer, so that the clearing can be seen.
TEST(Sheet, CancellingTheOpenDialogShowsNoSheet) {
    ProgramSession session;
    session.New();
    session.ShowPage<CGeneral>(0).SetDlgItemText(1000, "Typed");
    // The sheet has to be gone before the Open below, because with a sheet still up the command
    // would not reach the file dialog.
    session.Sheet()->close();
    // Added after the sheet was closed, so that only the Open command can be what removes it.
    session.Model().Methods.Add({"Left", "over"});
    session.Main().SetDlgItemText(1006, "viewer text");

    session.Open("");
    EXPECT_EQ(session.Sheet(), nullptr);
    // The flag records which command was given last, not whether a project was loaded, so it is 1
    // even after Cancel.
    EXPECT_EQ(theApp.g_bOpenProject, 1);
    ExpectSameModel(session.Model(), Defaults());
    EXPECT_EQ(session.Main().GetDlgItemText(1006), "");
    EXPECT_TRUE(session.FileList().empty());
    ASSERT_EQ(session.m_dialogs.m_openRequests.size(), 1u);
    const gui::OpenFileRequest& request = session.m_dialogs.m_openRequests[0];
    EXPECT_EQ(request.defaultExtension, "*");
    EXPECT_EQ(request.initialFileName, "*.Pid");
    EXPECT_EQ(request.filterDescription, "Pid files (*.Pid)");
    EXPECT_EQ(request.filterPattern, "*.*");

    // The cancelled Open must not leave a state in which the next command believes a sheet is
    // already up.
    session.New();
    EXPECT_NE(session.Sheet(), nullptr);
}

TEST(Sheet, HasFivePagesInTabOrderAndOnlyTheRunButton) {
    ProgramSession session;
    session.New();
    CPropertySheetVK* sheet = session.Sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), "Morvalen Properties");
    EXPECT_FALSE(sheet->isModal());
    EXPECT_EQ(sheet->parentWidget(), &session.Main());
    auto* tabs = sheet->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    EXPECT_EQ(captions, QStringList({"General", "Buffers", "Structures", "Methods", "Events"}));
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_EQ(sheet->focusWidget(), sheet->m_General.GetDlgItem(1000).m_hWnd) << "ready to type";
    // Pages are made the first time they are shown.
    EXPECT_TRUE(sheet->m_General.IsCreated());
    EXPECT_FALSE(sheet->m_Buffers.IsCreated());
    EXPECT_FALSE(sheet->m_Events.IsCreated());

    QStringList buttons;
    // Only direct children are searched, so push buttons that belong to the pages are not counted;
    // what is left are the sheet's own buttons.
    for (QPushButton* button : sheet->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        buttons << button->text();
    EXPECT_EQ(buttons, QStringList({"Run"}));

    const QRect client = sheet->GetClientRect();
    const QRect run = sheet->m_pRunButton->geometry();
    // The button is 60 by 25, centred, with its top 35 pixels above the lower edge. In a client
    // area of 400 by 300 it would be at x = 200 - 30 = 170 and y = 265, which leaves 10 pixels
    // below it.
    EXPECT_EQ(run, QRect(client.width() / 2 - 30, client.height() - 35, 60, 25));
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1: with a height of
    // 300 and a bottom of 242, rows 243 to 299 are below the tabs, which is 57.
    EXPECT_EQ(client.height() - tabs->geometry().bottom() - 1, 7 + 50)
        << "50 pixels below the pages";
    EXPECT_TRUE(sheet->m_pRunButton->isVisible());
    // Run is neither a Tab stop nor the default button, so moving through the fields and pressing
    // Enter in one of them cannot start a run by accident.
    EXPECT_FALSE(sheet->m_pRunButton->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(sheet->m_pRunButton->isDefault());
    EXPECT_EQ(gui::ControlId(sheet->m_pRunButton), 40000);
    ASSERT_NE(sheet->m_pRunButton->m_pFont, nullptr);
    // The height is checked as a range because the exact metrics depend on the font the system
    // supplies.
    EXPECT_LE(QFontMetrics(*sheet->m_pRunButton->m_pFont).height(), 8);
    EXPECT_GE(QFontMetrics(*sheet->m_pRunButton->m_pFont).height(), 6);
}

// The server name is checked before anything typed is taken over. A refused Run shows one message,
// brings the General page to the front, and leaves the model, the disk and the file list
// untouched.
TEST(Sheet, RunWithAServerNameThatCannotNameFilesChangesNothing) {
    struct Case {
        const char* server;
        const char* message;
    } cases[] = {
        {"", "Error: Server name is empty!"},
        {"..\\..\\x",
         "Error: Server name ..\\..\\x holds \"\\\" or \"/\": it is part of every file name "
         "and would put files outside their directories"},
        {"a/b",
         "Error: Server name a/b holds \"\\\" or \"/\": it is part of every file name and "
         "would put files outside their directories"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        TempDir dir;
        ProgramSession session;
        session.New();
        session.FillGeneral(c.server, dir);
        // Typed on a second page so that a partial transfer would show: were the pages copied
        // before the name is checked, PipeTimeout would be 99 and the model would differ from the
        // defaults. It also leaves page 1 active, so the index 0 expected below proves that Run
        // switched pages.
        session.ShowPage<CBuffers>(1).SetDlgItemText(1009, "99");
        session.PressRun();

        EXPECT_EQ(session.m_dialogs.m_messages, std::vector<std::string>{c.message});
        EXPECT_EQ(session.m_dialogs.m_titles, std::vector<std::string>{"Morvalen"});
        ASSERT_NE(session.Sheet(), nullptr);
        EXPECT_EQ(session.Sheet()->GetActiveIndex(), 0);
        ExpectSameModel(session.Model(), Defaults());
        EXPECT_TRUE(ListDirectory(dir.Path()).empty());
        EXPECT_TRUE(session.FileList().empty());
    }

    TempDir dir;
    ProgramSession session;
    session.New();
    // The second half keeps one sheet through a refused Run and a good one, to show that the texts
    // of all its pages outlast the refusal.
    session.FillGeneral("", dir);
    session.ShowPage<CBuffers>(1).SetDlgItemText(1009, "99");
    session.ShowPage<CStructures>(2).SetDlgItemText(1006, "struct S;");
    session.Main().SetDlgItemText(1006, "viewer text");
    session.PressRun();
    ASSERT_NE(session.Sheet(), nullptr);

    // Corrected, Run goes through.
    session.Sheet()->m_General.SetDlgItemText(1000, " ");
    // A single space is enough to count as a name: it is not trimmed, and the model keeps it
    // exactly as typed.
    session.PressRun();
    EXPECT_EQ(session.Sheet(), nullptr);
    EXPECT_EQ(session.Model().Server, " ");
    EXPECT_EQ(session.Model().PipeTimeout, "99");
    EXPECT_EQ(session.Model().Structures, "struct S;");
}

// A page that was never shown has no controls to read. Run must then keep the model's values for
// its fields instead of replacing them with empty texts.
TEST(Sheet, RunReadsPagesNeverShownFromTheModel) {
    TempDir dir;
    ProgramSession session;
    session.New();
    session.FillGeneral("Alpha", dir);
    EXPECT_FALSE(session.Sheet()->m_Buffers.IsCreated());
    session.PressRun();
    ASSERT_EQ(session.Sheet(), nullptr);
    // Only the server name and the three directories are given here, since General is the one page
    // that was shown.
    CWizard expected = testing_support::ModelIn("Alpha", dir / "inc", dir / "src", dir / "ifc");
    ExpectSameModel(session.Model(), expected);
    EXPECT_TRUE(PathExists(dir / "ifc/Alpha.pid"));

    // A new sheet starts from the defaults again.
    session.New();
    // The finished run left "Alpha" in the model, so this sees the reset that File > New does
    // before its sheet comes up.
    ExpectSameModel(session.Model(), Defaults());
    EXPECT_EQ(session.ShowPage<CGeneral>(0).GetDlgItemText(1000), "");
}

// The stored mode hangs on button 1004 alone: checked gives ONE_TIME_BUFFER_ALLOCATION, anything
// else EACH_TIME_BUFFER_ALLOCATION. The "neither" row tells this rule apart from one that reads
// both buttons.
TEST(Sheet, RunStoresTheAllocationModeFromTheFirstRadioButton) {
    struct Case {
        const char* name;
        int oneTime;
        int eachTime;
        const char* stored;
    };
    const Case cases[] = {
        {"One Time", gui::BST_CHECKED, gui::BST_UNCHECKED, "ONE_TIME_BUFFER_ALLOCATION"},
        {"Each Time", gui::BST_UNCHECKED, gui::BST_CHECKED, "EACH_TIME_BUFFER_ALLOCATION"},
        {"neither", gui::BST_UNCHECKED, gui::BST_UNCHECKED, "EACH_TIME_BUFFER_ALLOCATION"},
    };
    // One directory serves every case, so the later runs write over the files of the earlier ones.
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramSession session;
        session.New();
        session.FillGeneral("Alpha", dir);
        auto& buffers = session.ShowPage<CBuffers>(1);
        // Both buttons are set in every case, so the result does not depend on which one the page
        // checks when it is made.
        buffers.CheckDlgButton(1004, c.oneTime);
        buffers.CheckDlgButton(1005, c.eachTime);
        // The sizes are kept as text: "abc" goes into the model without being checked as a number.
        buffers.SetDlgItemText(1012, "abc");
        session.PressRun();
        EXPECT_EQ(session.Model().BufferAllocation, c.stored);
        EXPECT_EQ(session.Model().InputBufferSize, "abc");
    }
}

// Takes a project from file to pages and back through Run. Only the exact text
// ONE_TIME_BUFFER_ALLOCATION checks the first radio button; a lower-case or empty mode shows as
// each time, and Run then stores that mode in its full spelling.
TEST(Sheet, PagesShowAnOpenedProjectAsTheirSheetWasMade) {
    struct Case {
        const char* name;
        const char* mode;
        bool newWhileShown;
        bool eachTimeChecked;
        const char* stored;
    };
    const Case cases[] = {
        {"one time", "ONE_TIME_BUFFER_ALLOCATION", false, false, "ONE_TIME_BUFFER_ALLOCATION"},
        {"each time", "EACH_TIME_BUFFER_ALLOCATION", false, true, "EACH_TIME_BUFFER_ALLOCATION"},
        {"lower case", "one_time_buffer_allocation", false, true, "EACH_TIME_BUFFER_ALLOCATION"},
        {"empty", "", false, true, "EACH_TIME_BUFFER_ALLOCATION"},
        // File > New while the opened project is shown must not change what its pages show.
        {"each time, then New", "EACH_TIME_BUFFER_ALLOCATION", true, true,
         "EACH_TIME_BUFFER_ALLOCATION"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / "Beta.pid", ProjectText(c.mode));
        ProgramSession session;
        session.Open(dir / "Beta.pid");
        ASSERT_NE(session.Sheet(), nullptr);
        // Pages are made when first shown, so Buffers does not exist yet when New clears
        // g_bOpenProject. It must still come up with the opened project's values and not with
        // those of a new one.
        if (c.newWhileShown) {
            session.New();
            EXPECT_EQ(theApp.g_bOpenProject, 0);
        }
        auto& general = session.ShowPage<CGeneral>(0);
        EXPECT_EQ(general.GetDlgItemText(1000), "Beta");
        EXPECT_EQ(general.GetDlgItemText(1001), "I");
        EXPECT_EQ(general.GetDlgItemText(1002), "S");
        EXPECT_EQ(general.GetDlgItemText(1005), "F");
        auto& buffers = session.ShowPage<CBuffers>(1);
        EXPECT_EQ(buffers.IsDlgButtonChecked(1004), c.eachTimeChecked ? 0 : 1);
        EXPECT_EQ(buffers.IsDlgButtonChecked(1005), c.eachTimeChecked ? 1 : 0);
        // The input size is 2 and the output size 1 in ProjectText, so swapping these two fields
        // would fail here.
        EXPECT_EQ(buffers.GetDlgItemText(1012), "2");
        EXPECT_EQ(buffers.GetDlgItemText(1007), "1");
        EXPECT_EQ(buffers.GetDlgItemText(1008), "3");
        EXPECT_EQ(buffers.GetDlgItemText(1009), "4");
        auto& structures = session.ShowPage<CStructures>(2);
        EXPECT_EQ(structures.GetDlgItemText(1006), session.Model().Structures);
        // ProjectText has only \n between the two structures, so the \r\n found here was put in
        // while the file was read.
        EXPECT_NE(session.Model().Structures.find("\r\n"), std::string::npos);
        EXPECT_EQ(session.ShowPage<CMethods>(3).m_pList->GetItemCount(), 3);
        // Keep the run away from the real directories I, S and F.
        general.SetDlgItemText(1001, dir / "i");
        general.SetDlgItemText(1002, dir / "s");
        general.SetDlgItemText(1005, dir / "f");
        session.PressRun();
        // Run stores what the radio buttons show, not the text that was read:
        // "one_time_buffer_allocation" comes back as EACH_TIME_BUFFER_ALLOCATION.
        EXPECT_EQ(session.Model().BufferAllocation, c.stored);
        EXPECT_EQ(session.Model().InputBufferSize, "2");
        EXPECT_EQ(session.Model().Methods.GetSize(), 3);
    }
}

// A read failure is reported but does not stop the command, unlike a cancelled file dialog, after
// which no sheet appears.
TEST(Sheet, OpenOfAnUnreadableFileStillShowsTheSheet) {
    TempDir dir;
    ProgramSession session;
    session.Open(dir / "missing.pid");
    ASSERT_NE(session.Sheet(), nullptr);
    ASSERT_EQ(session.m_dialogs.m_messages.size(), 1u);
    // rfind with a start position of 0 can match only at the very beginning, so this tests for a
    // prefix; the rest of the text is left open.
    EXPECT_EQ(session.m_dialogs.m_messages[0].rfind("Error: ", 0), 0u);
    // The list is filled although nothing was read: it has nine entries, as after a run, with the
    // requested project selected.
    EXPECT_EQ(session.FileList().size(), 9u);
    EXPECT_EQ(session.SelectedFile(), dir / "missing.pid");
}

// Escape reaches the sheet's Cancel, which only traces: the sheet stays up and the typed server
// name does not enter the model. Closing the window does end the sheet, again without writing
// files or taking over its texts.
TEST(Sheet, CancelAndTheCloseBoxWriteNothing) {
    TempDir dir;
    ProgramSession session;
    session.New();
    session.FillGeneral("Alpha", dir);
    session.ShowPage<CMethods>(3);
    // Put straight into the model behind the open Methods page; closing must neither drop it nor
    // replace it with the page's contents.
    session.Model().Methods.Add({"Kept", "int"});
    platform::TraceRecorder trace;
    QTest::keyClick(session.Sheet(), Qt::Key_Escape);
    Pump();
    EXPECT_EQ(trace.Lines(), std::vector<std::string>{"Cancel\n"});
    ASSERT_NE(session.Sheet(), nullptr) << "Cancel leaves the sheet open";
    EXPECT_EQ(session.Model().Server, "");

    session.Sheet()->close();
    Pump();
    EXPECT_EQ(session.Sheet(), nullptr);
    EXPECT_TRUE(ListDirectory(dir.Path()).empty());
    EXPECT_EQ(session.Model().Methods.GetSize(), 1);
    // Still the one line from Escape: the close box does not go through Cancel's trace.
    EXPECT_EQ(trace.Lines().size(), 1u);
}

// The General page is filled in completely, so a Run started by Enter would get past the name
// check and leave files in dir. The empty directory is therefore real proof that none was started.
TEST(Sheet, EnterOnAPageNeitherRunsNorCloses) {
    TempDir dir;
    ProgramSession session;
    session.New();
    session.FillGeneral("Alpha", dir);
    QWidget* name = session.Sheet()->m_General.GetDlgItem(1000).m_hWnd;
    QTest::keyClick(name, Qt::Key_Return);
    Pump();
    EXPECT_NE(session.Sheet(), nullptr);
    EXPECT_TRUE(ListDirectory(dir.Path()).empty());
}

// Two of the three directories cannot be created, so the project file is written and the other
// eight files fail. The failures are gathered into one message, and the sheet closes all the same
// because the project itself was saved.
TEST(Sheet, FilesThatCannotBeWrittenAreShownTogetherAfterTheRun) {
    TempDir dir;
    ProgramSession session;
    session.New();
    auto& general = session.ShowPage<CGeneral>(0);
    general.SetDlgItemText(1000, "Alpha");
    // Parents that do not exist: only one directory level is ever created.
    general.SetDlgItemText(1001, dir / "no/inc");
    general.SetDlgItemText(1002, dir / "no/src");
    general.SetDlgItemText(1005, dir / "ifc");
    session.PressRun();

    EXPECT_EQ(session.Sheet(), nullptr);
    const std::vector<std::string> list = session.FileList();
    // Nine entries are the project file and the eight names looked for below; files that could not
    // be written are listed too.
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(session.SelectedFile(), list[0]);
    ASSERT_EQ(session.m_dialogs.m_messages.size(), 1u);
    const std::string& text = session.m_dialogs.m_messages[0];
    EXPECT_EQ(text.rfind("Error: ", 0), 0u) << text;
    EXPECT_TRUE(PathExists(dir / "ifc/Alpha.pid"));
    EXPECT_EQ(text.find("Alpha.pid"), std::string::npos) << "it was written";
    for (const char* name : {"VarnokAlpha.h", "GVarnokAlphaClient.cpp", "GVarnokAlphaServer.cpp",
                             "VarnokAlphaClientMethods.cpp", "VarnokAlphaServerMethods.cpp",
                             "ConnectionAlpha.dsp", "stdafx.h", "stdafx.cpp"})
        EXPECT_NE(text.find(name), std::string::npos) << name << " in " << text;
}

// A file's path is its directory, a backslash and its name, so an empty directory field gives
// "\Emp.pid". Such files are refused one by one, and the refusals are shown together in a single
// box.
TEST(Sheet, EmptyDirectoriesWriteNothingAndAreShownInTheOneErrorBox) {
    ProgramSession session;
    session.New();
    session.ShowPage<CGeneral>(0).SetDlgItemText(1000, "Emp");
    session.PressRun();

    // Nothing could be saved to open again, so the sheet stays with its texts.
    ASSERT_NE(session.Sheet(), nullptr);
    ASSERT_EQ(session.m_dialogs.m_messages.size(), 1u);
    const std::string& text = session.m_dialogs.m_messages[0];
    EXPECT_EQ(text.rfind("Error: ", 0), 0u) << text;
    for (const char* name : {"\\Emp.pid", "\\VarnokEmp.h", "\\stdafx.h"})
        EXPECT_NE(text.find(std::string("Error: file ") + name +
                            " cannot be written: the directory field is empty"),
                  std::string::npos)
            << name << " in " << text;
    // Were the backslash read as a path separator, "\Emp.pid" would name a file in the root
    // directory; these two checks make sure nothing was put there.
    EXPECT_FALSE(PathExists("/Emp.pid"));
    EXPECT_FALSE(PathExists("/VarnokEmp.h"));
}

// Memory runs out first while generating and then while reading. Both must end in one message box
// that names the project file, not in an exception that leaves the event handler, and the file on
// disk must not suffer.
TEST(Sheet, RunningOutOfMemoryIsOneErrorBoxAndLosesNothing) {
    TempDir dir;
    ProgramSession session;
    session.New();
    auto& general = session.ShowPage<CGeneral>(0);
    general.SetDlgItemText(1000, "Mem");
    for (int id : {1001, 1002, 1005})
        general.SetDlgItemText(id, dir.Path());
    {
        // An output target whose run throws as soon as a file is opened, so the failure comes
        // before any content can be delivered.
        class COutOfMemory : public platform::COutputTarget {
            class CRun : public platform::COutputRun {
                std::unique_ptr<platform::COutputDelivery> Open(
                    const platform::OutputFileRequest&) override {
                    throw std::bad_alloc();
                }
            };
            std::unique_ptr<platform::COutputRun> BeginRun(
                const platform::CRunContext&, const std::vector<std::string>&) override {
                return std::make_unique<CRun>();
            }
        } outOfMemory;
        // The copy differs from the installed context only in its target. Scoped installs it until
        // the closing brace and then puts the former one back. The order of declaration matters:
        // installed goes first, then the context, then the target they refer to.
        const platform::CRunContext context = platform::InstalledContext().WithTarget(outOfMemory);
        platform::Scoped<platform::InstallContext> installed(&context);
        session.PressRun();
    }
    ASSERT_NE(session.Sheet(), nullptr) << "nothing typed is lost";
    ASSERT_EQ(session.m_dialogs.m_messages.size(), 1u);
    EXPECT_EQ(session.m_dialogs.m_messages[0],
              "Error: out of memory while generating the files of " + dir.Path() + "\\Mem.pid");
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{});
    // The same sheet with the same texts, now with the real target again, has to run to the end.
    session.PressRun();
    EXPECT_EQ(session.Sheet(), nullptr);
    EXPECT_TRUE(PathExists(dir / "Mem.pid"));

    // Reading: no sheet, the model as after New, the file as it was.
    session.m_dialogs.m_messages.clear();
    // Kept to compare with the file after the failed read, which must not have changed a byte.
    const std::string project = ReadBytes(dir / "Mem.pid");
    {
        // Only Read is replaced; the other calls are forwarded, so the file is found and opened as
        // usual and the exception comes in the middle of loading.
        class COutOfMemory : public testing_support::ForwardingFileSystem {
            platform::Result Read(platform::FileHandle, char*, std::size_t, std::size_t&) override {
                throw std::bad_alloc();
            }
        } outOfMemory;
        const platform::CRunContext context = platform::InstalledContext().WithFiles(outOfMemory);
        platform::Scoped<platform::InstallContext> installed(&context);
        session.Open(dir / "Mem.pid");
    }
    EXPECT_EQ(session.Sheet(), nullptr);
    ASSERT_EQ(session.m_dialogs.m_messages.size(), 1u);
    EXPECT_EQ(session.m_dialogs.m_messages[0],
              "Error: out of memory while reading the project file " + dir / "Mem.pid");
    // Nothing half loaded may stay behind: "Mem" from the run above has to be gone from the model
    // as well.
    ExpectSameModel(session.Model(), Defaults());
    EXPECT_EQ(ReadBytes(dir / "Mem.pid"), project);
}

// Run writes through the same disk run as the command line: a large file's
// pieces go to the disk on the writer's thread while the next is generated.
TEST(Sheet, RunWritesTheLargeFilesPiecesOnTheWritersThread) {
    // Counts the writes that come from a thread other than the one that made this object, and
    // passes each on so that the files really appear on disk.
    class CWriteThreads : public testing_support::ForwardingFileSystem {
      public:
        platform::Result Write(platform::FileHandle file, const char* data,
                               std::size_t size) override {
            {
                // The lock covers the counter only and is released before the write is forwarded,
                // so threads do not wait for each other's disk access.
                std::lock_guard<std::mutex> lock(m_mutex);
                if (std::this_thread::get_id() != m_main)
                    ++m_elsewhere;
            }
            return ForwardingFileSystem::Write(file, data, size);
        }
        int WritesElsewhere() {
            std::lock_guard<std::mutex> lock(m_mutex);
            return m_elsewhere;
        }

      private:
        // Set when the test makes the object, on the same thread that later presses Run.
        const std::thread::id m_main = std::this_thread::get_id();
        std::mutex m_mutex;
        int m_elsewhere = 0;
    } files;
    TempDir dir;
    ProgramSession session;
    session.New();
    session.FillGeneral("Big", dir);
    // The Methods page is never shown, so Run takes these from the model. 20000 entries make the
    // method files large enough to be handed over in pieces.
    for (int i = 0; i < 20000; ++i)
        session.Model().Methods.Add({"Method" + std::to_string(i), "int a"});
    {
        const platform::CRunContext context = platform::InstalledContext().WithFiles(files);
        platform::Scoped<platform::InstallContext> installed(&context);
        session.PressRun();
    }
    EXPECT_EQ(session.Sheet(), nullptr);
    // Asks only for at least one such write; how many there are depends on how the file is cut up.
    EXPECT_GT(files.WritesElsewhere(), 0);
    EXPECT_TRUE(PathExists(dir / "src/VarnokBigServerMethods.cpp"));
}

namespace {

// The real message box, answered with Enter once it is shown.
class AnsweredBoxes : public FakeDialogs {
  public:
    // The message is recorded first, then the real box opens and blocks. ModalAnswer must exist
    // before that call, since its timers are run by the box's own event loop. The cast matters
    // because the main window is modal here too: Enter may go only to a message box.
    void MessageBox(QWidget* owner, const std::string& title, const std::string& text) override {
        FakeDialogs::MessageBox(owner, title, text);
        const ModalAnswer enter([](QWidget* box) {
            if (qobject_cast<QMessageBox*>(box))
                QTest::keyClick(box, Qt::Key_Return);
        });
        gui::DialogHost::MessageBox(owner, title, text);
    }
};

}  // namespace

// Checks where the focus goes once a message box has closed, which needs real windows and a real
// modal loop. The test therefore uses ProgramGlobals and DoModal in place of ProgramSession, whose
// dialogs are all answered without being shown.
TEST(Sheet, AfterItsMessageTheNextKeyGoesToTheSheet) {
    AnsweredBoxes boxes;
    platform::Scoped<gui::InstallDialogHost> host(&boxes);
    ProgramGlobals globals;
    CMorvalenDlg* main = &globals.Main();
    bool sheetActiveAfterOk = false;
    bool focusWhereItWas = false;
    bool ownedBySheet = false;
    bool sheetAfterEnter = false;
    // Queued before DoModal and run by its event loop. The findings are kept in flags and checked
    // after the loop has ended, so that a failed check cannot leave the loop running.
    QTimer::singleShot(0, [&] {
        main->OnCommand(32777);
        CPropertySheetVK* sheet = theApp.g_pSheet;
        // Without a sheet the dialog is ended at once, so the test fails on its flags instead of
        // waiting for ever.
        if (!sheet)
            return main->EndDialog(2);
        // Run with an empty server name, pressed as a user would.
        QTest::mouseClick(sheet->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          sheet->m_pRunButton->geometry().center());
        ownedBySheet = !boxes.m_owners.empty() && boxes.m_owners[0] == sheet;
        sheetActiveAfterOk = QGuiApplication::focusWindow() == sheet->windowHandle();
        focusWhereItWas = QApplication::focusWidget() == sheet->m_pRunButton;
        // The next key goes wherever the window system sends it.
        if (QGuiApplication::focusWindow())
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        sheetAfterEnter = theApp.g_pSheet != nullptr;
        // Escape ends the main window with 2, the result checked below. Had the Enter before it
        // gone to the main window, the loop would have ended differently.
        QTest::keyClick(main->windowHandle(), Qt::Key_Escape);
    });
    const int result = main->DoModal();
    EXPECT_EQ(result, 2) << "Enter after the message did not end the program";
    EXPECT_TRUE(sheetAfterEnter);
    ASSERT_GE(boxes.m_messages.size(), 1u);
    EXPECT_EQ(boxes.m_messages[0], "Error: Server name is empty!");
    EXPECT_TRUE(ownedBySheet);
    EXPECT_TRUE(sheetActiveAfterOk);
    EXPECT_TRUE(focusWhereItWas);
    // Enter on the focused Run button is Run again, and says so again.
    EXPECT_EQ(boxes.m_messages.size(), 2u);
}

// When the project file itself cannot be written, the sheet must stay, as it holds the only copy
// of what was typed. This differs from failures of the generated files alone, after which it
// closes.
TEST(Sheet, AProjectFileThatCannotBeWrittenKeepsTheSheetAndItsTexts) {
    TempDir dir;
    ProgramSession session;
    session.New();
    auto& general = session.ShowPage<CGeneral>(0);
    // Sends single key presses instead of setting the text, so the fields go through the same
    // editing as under a user's hands.
    const auto type = [](gui::CTemplateWnd& page, int id, const std::string& text) {
        QTest::keyClicks(page.GetDlgItem(id).m_hWnd, QString::fromStdString(text));
    };
    type(general, 1000, "Alpha");
    type(general, 1001, dir / "inc");
    type(general, 1002, dir / "src");
    // Its parent does not exist: only one directory level is ever created.
    type(general, 1005, dir / "no/ifc");
    auto& buffers = session.ShowPage<CBuffers>(1);
    buffers.GetDlgItem(1009).m_hWnd->setFocus();
    // The field already holds 5000 and the key is added at its end, so the text becomes 50007; the
    // checks below expect that value.
    QTest::keyClicks(buffers.GetDlgItem(1009).m_hWnd, "7");
    auto& structures = session.ShowPage<CStructures>(2);
    Pump();
    QTest::keyClicks(structures.GetDlgItem(1006).m_hWnd, "struct S;");
    // Read back from the control and not written out as a literal, so the later comparisons hold
    // whatever else the field contains.
    const std::string typedStructures = structures.GetDlgItemText(1006);
    session.PressRun();

    ASSERT_NE(session.Sheet(), nullptr) << "nothing typed is lost";
    ASSERT_EQ(session.m_dialogs.m_messages.size(), 1u);
    EXPECT_EQ(session.m_dialogs.m_messages[0].rfind("Error: ", 0), 0u);
    EXPECT_NE(session.m_dialogs.m_messages[0].find("Alpha.pid"), std::string::npos);
    // The box belongs to the sheet, not to the main window, so that the focus returns to the sheet
    // when it closes.
    EXPECT_EQ(session.m_dialogs.m_owners[0], static_cast<QWidget*>(session.Sheet()));
    EXPECT_EQ(general.GetDlgItemText(1000), "Alpha");
    EXPECT_EQ(general.GetDlgItemText(1005), dir / "no/ifc");
    EXPECT_EQ(buffers.GetDlgItemText(1009), "50007");
    EXPECT_EQ(structures.GetDlgItemText(1006), typedStructures);

    // Corrected, Run writes the project and ends the sheet.
    QLineEdit* interface = qobject_cast<QLineEdit*>(general.GetDlgItem(1005).m_hWnd);
    // Selecting everything makes the typing that follows replace the old path; otherwise it would
    // be added to it.
    interface->selectAll();
    type(general, 1005, dir / "ifc");
    session.PressRun();
    EXPECT_EQ(session.Sheet(), nullptr);
    // Still the one message from the first attempt: the corrected run reported nothing.
    EXPECT_EQ(session.m_dialogs.m_messages.size(), 1u);
    EXPECT_TRUE(PathExists(dir / "ifc/Alpha.pid"));
    EXPECT_EQ(session.Model().PipeTimeout, "50007");
    EXPECT_EQ(session.Model().Structures, typedStructures);
}
