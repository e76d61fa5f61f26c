// What a desktop user reaches for, added around what the Parts fix: the File
// menu's keys, recent projects, a project dropped on the window, the
// toolkit's own command-line options and windows centred on their owner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include "app/RecentProjects.h"
#include "tests/support/ModelExpect.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/ui/UiSupport.h"

using testing_support::ExpectSameModel;
using testing_support::ReadBytes;
using testing_support::RunProgram;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// Builds the smallest project text these tests need: a server name and three folders of one letter
// each. Project("P3") holds the line "Server=P3", so each file made from it can be told apart.
std::string Project(const std::string& server) {
    return "[General]\nServer=" + server +
           "\nFullPathInclude=I\nFullPathSource=S\n"
           "FullPathInterface=F\n";
}

// A list kept in a settings file of the test's own.
std::unique_ptr<CRecentProjects> RecentIn(const TempDir& dir) {
    // Each call makes a new list over the same recent.conf, so a test can hand one to the window
    // and read the outcome through another. QSettings objects on one file in one process see each
    // other's changes at once, so this shows what was stored in the settings, not that it has
    // reached the disk yet.
    return std::make_unique<CRecentProjects>(std::make_unique<QSettings>(
        QString::fromStdString(dir / "recent.conf"), QSettings::IniFormat));
}

// A separator has no text and so appears as an empty string: the File menu gives five entries with
// "" before "E&xit".
QStringList Entries(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    return texts;
}

void CloseSheet(ProgramSession& session) {
    // With no sheet open only the events are pumped, so the call is harmless after an open that
    // showed none.
    if (session.Sheet())
        session.Sheet()->close();
    Pump();
}

// Drags data over the main window and drops it; true when the window took it.
bool Drop(CMorvalenDlg& main, QWidget* target, const QList<QUrl>& urls) {
    // The events keep only a pointer to this data. It must outlive both, which holds because
    // sendEvent returns after the handlers have run.
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // Qt hands a drop only to a widget that accepted the drag, so a refused enter is the whole
    // answer and no drop is sent.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    Pump();
    (void)main;
    return drop.isAccepted();
}

// Alike, whether a file dialog was asked or not.
void ExpectSame(const Opened& got, const Opened& expected) {
    // These checks do not stop at the first difference, so one failing run shows every part in
    // which the two openings differ.
    EXPECT_EQ(got.files, expected.files);
    EXPECT_EQ(got.messages, expected.messages);
    EXPECT_EQ(got.sheetShown, expected.sheetShown);
    ExpectSameModel(got.model, expected.model);
}

// The centre of a window's frame, and how far it is from another's.
int Distance(const QRect& a, const QRect& b) {
    // Adds the horizontal and vertical offsets: centres at (100, 100) and (101, 99) are 2 apart,
    // the most the tests below accept. Centres are whole pixels, so frames of odd and even size
    // can differ by one each way through rounding alone.
    return (a.center() - b.center()).manhattanLength();
}

}  // namespace

TEST(DesktopHabits, TheFileMenuShowsAndAnswersCtrlNOAndQ) {
    ProgramSession session;
    CMorvalenDlg& main = session.Main();
    // The numbers are the menu's command ids. The captions checked below tie 32777 to New, 32778
    // to Open and 32776 to Exit.
    EXPECT_EQ(main.MenuAction(32777)->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(main.MenuAction(32778)->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(main.MenuAction(32776)->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_TRUE(main.MenuAction(32771)->shortcut().isEmpty());
    // Captions and commands stay as the menu template has them.
    EXPECT_EQ(main.MenuAction(32777)->text(), "&New");
    EXPECT_EQ(main.MenuAction(32778)->text(), "&Open");
    EXPECT_EQ(main.MenuAction(32776)->text(), "E&xit");

    // Shortcuts answer only in the active window, and the sheet takes that place when it opens.
    // The window is therefore made active again before each key, and a failure here is not
    // mistaken for a dead shortcut.
    ASSERT_TRUE(MakeActive(&main));
    QTest::keyClick(main.windowHandle(), Qt::Key_N, Qt::ControlModifier);
    Pump();
    ASSERT_NE(session.Sheet(), nullptr) << "Ctrl+N is File > New";
    // The flag belongs to the global application object and tells the two commands apart: 0 after
    // New, 1 after Open.
    EXPECT_EQ(theApp.g_bOpenProject, 0);
    CloseSheet(session);

    ASSERT_TRUE(MakeActive(&main));
    QTest::keyClick(main.windowHandle(), Qt::Key_O, Qt::ControlModifier);
    Pump();
    // Exactly one request also shows that Ctrl+N before it asked for no file.
    EXPECT_EQ(session.m_dialogs.m_openRequests.size(), 1u) << "Ctrl+O is File > Open";
    EXPECT_EQ(theApp.g_bOpenProject, 1);

    ASSERT_TRUE(MakeActive(&main));
    QTest::keyClick(main.windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    Pump();
    EXPECT_FALSE(main.isVisible()) << "Ctrl+Q is File > Exit";
}

TEST(DesktopHabits, RecentProjectsKeepTheLastEightLatestFirst) {
    TempDir dir;
    ProgramSession session;
    // Set before the first project is opened, so that every entry goes to the test's own file.
    session.Main().SetRecentProjects(RecentIn(dir));
    QMenu* recent = session.Main().RecentMenu();
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->title(), "Open &Recent");
    EXPECT_FALSE(recent->menuAction()->isEnabled()) << "nothing opened yet";
    // It sits between Open and Exit in the File menu.
    auto* file = qobject_cast<QMenu*>(session.Main().MenuAction(32777)->parent());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Entries(file), QStringList({"&New", "&Open", "Open &Recent", "", "E&xit"}));

    // Ten projects for a list of eight: P1 and P2, the oldest, fall off its end.
    for (int i = 1; i <= 10; ++i) {
        const std::string path = dir / ("P" + std::to_string(i) + ".pid");
        WriteBytes(path, Project("P" + std::to_string(i)));
        session.Open(path);
        CloseSheet(session);
    }
    QStringList expected;
    // The key counts up while the project number counts down, from "&1" with P10.pid to "&8" with
    // P3.pid. The path is filled in last, so a percent sign in it cannot be taken for a place
    // marker.
    for (int i = 10, key = 1; i >= 3; --i, ++key)
        expected << QString("&%1 %2").arg(key).arg(QString::fromStdString(dir / "P") +
                                                   QString::number(i) + ".pid");
    EXPECT_EQ(Entries(session.Main().RecentMenu()), expected);
    EXPECT_TRUE(session.Main().RecentMenu()->menuAction()->isEnabled());

    // Opening one again moves it to the top, once.
    session.Open(dir / "P5.pid");
    CloseSheet(session);
    const QStringList entries = Entries(session.Main().RecentMenu());
    // The order is now P5, P10, P9, P8, P7, P6, P4, P3. The size is asserted first because the
    // next line reads an entry by index.
    ASSERT_EQ(entries.size(), 8);
    EXPECT_EQ(entries[0], QString::fromStdString("&1 " + dir / "P5.pid"));
    // The filter looks for the text anywhere in an entry; a second P5.pid further down would make
    // this 2.
    EXPECT_EQ(entries.filter("P5.pid").size(), 1);

    // Kept by the settings: a later start sees the same list.
    EXPECT_EQ(RecentIn(dir)->Paths().size(), 8u);
    EXPECT_EQ(RecentIn(dir)->Paths().front(), dir / "P5.pid");
}

TEST(DesktopHabits, ARecentProjectOpensAsFileOpenOfItDoes) {
    TempDir dir;
    WriteBytes(dir / "Chat.pid", ReadBytes(MORVALEN_SOURCE_DIR "/examples/Chat.pid"));
    Opened menu;
    {
        // The reference session lives in its own block, so it has ended before the second one
        // starts; only the snapshot of what it opened is carried over.
        ProgramSession session;
        session.Open(dir / "Chat.pid");
        menu = OpenedIn(session);
    }
    ProgramSession session;
    session.Main().SetRecentProjects(RecentIn(dir));
    // Put straight into the list, so the project is opened for the first time in this session by
    // the menu entry. The file has to exist, or Add would not keep it.
    session.Main().RecentProjects()->Add(dir / "Chat.pid");
    QMenu* recent = session.Main().RecentMenu();
    ASSERT_EQ(recent->actions().size(), 1);
    recent->actions().front()->trigger();
    Pump();
    EXPECT_TRUE(session.m_dialogs.m_openRequests.empty()) << "no file dialog is asked";
    ExpectSame(OpenedIn(session), menu);
    // Two sessions that both opened nothing would also compare equal; the server name shows that
    // the project was really read.
    EXPECT_EQ(session.Model().Server, "Chat");
}

TEST(DesktopHabits, MissingRecentProjectsAreDroppedWhenTheMenuOpens) {
    TempDir dir;
    WriteBytes(dir / "A.pid", Project("A"));
    WriteBytes(dir / "B.pid", Project("B"));
    ProgramSession session;
    session.Main().SetRecentProjects(RecentIn(dir));
    session.Main().RecentProjects()->Add(dir / "A.pid");
    session.Main().RecentProjects()->Add(dir / "B.pid");
    session.Main().RecentProjects()->Add(dir / "never.pid");  // names no file: not kept
    // The latest added comes first, so B stands before A.
    EXPECT_EQ(RecentIn(dir)->Paths(), (std::vector<std::string>{dir / "B.pid", dir / "A.pid"}));

    // The file goes without the window being told; the list still names it until the menu opens.
    std::remove((dir / "A.pid").c_str());
    // The File menu opening fills the submenu afresh.
    auto* file = qobject_cast<QMenu*>(session.Main().MenuAction(32777)->parent());
    ASSERT_NE(file, nullptr);
    // Emitting the signal stands for opening the menu, without putting a popup on the screen.
    emit file->aboutToShow();
    EXPECT_EQ(Entries(session.Main().RecentMenu()),
              QStringList({QString::fromStdString("&1 " + dir / "B.pid")}));
    // The missing entry is gone from the settings too, not just hidden in the menu.
    EXPECT_EQ(RecentIn(dir)->Paths(), std::vector<std::string>{dir / "B.pid"});

    // One that goes between the menu's opening and the choice: told, dropped, nothing opened.
    QAction* entry = session.Main().RecentMenu()->actions().front();
    std::remove((dir / "B.pid").c_str());
    entry->trigger();
    Pump();
    EXPECT_EQ(session.m_dialogs.m_messages,
              std::vector<std::string>{"Error: file " + dir / "B.pid" + " is absent"});
    EXPECT_EQ(session.Sheet(), nullptr);
    EXPECT_TRUE(RecentIn(dir)->Paths().empty());
    EXPECT_FALSE(session.Main().RecentMenu()->menuAction()->isEnabled());
}

TEST(DesktopHabits, ARunPutsTheWrittenProjectFileFirst) {
    TempDir dir;
    ProgramSession session;
    session.Main().SetRecentProjects(RecentIn(dir));
    session.New();
    session.FillGeneral("Alpha", dir);
    session.PressRun();
    // A closed sheet is the sign that the run went through; after a refused one the list would
    // have nothing to show.
    ASSERT_EQ(session.Sheet(), nullptr);
    // The project file is named after the server and lies in the interface folder. The list keeps
    // it as a host path with a forward slash.
    EXPECT_EQ(RecentIn(dir)->Paths(), std::vector<std::string>{dir / "ifc/Alpha.pid"});
}

TEST(DesktopHabits, TheUsersSettingsAreInTheConfigurationDirectory) {
    // The test run's own directory (UiTestMain), never the real home.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Without the variable the prefix check below would have nothing to compare with and would
    // pass for any file name.
    ASSERT_NE(config, nullptr);
    const QString file = CRecentProjects::UserSettings()->fileName();
    EXPECT_TRUE(file.startsWith(QString::fromLocal8Bit(config))) << file.toStdString();
    // Either ending will do: Qt uses .ini for its INI format and .conf for the native format on
    // Unix.
    EXPECT_TRUE(file.endsWith("Morvalen/morvalen.ini") || file.endsWith("Morvalen/morvalen.conf"))
        << file.toStdString();
}

TEST(DesktopHabits, AProjectDroppedOnTheWindowOpensAsFileOpenOfItDoes) {
    TempDir dir;
    WriteBytes(dir / "Chat.pid", ReadBytes(MORVALEN_SOURCE_DIR "/examples/Chat.pid"));
    WriteBytes(dir / "notes.txt", "not a project");
    Opened menu;
    {
        ProgramSession session;
        session.Open(dir / "Chat.pid");
        menu = OpenedIn(session);
    }
    ProgramSession session;
    CMorvalenDlg& main = session.Main();
    EXPECT_TRUE(main.acceptDrops());
    // The file exists, so the refusal comes from its kind and not from its absence.
    EXPECT_FALSE(
        Drop(main, &main, {QUrl::fromLocalFile(QString::fromStdString(dir / "notes.txt"))}))
        << "only project files";
    // This address ends in .pid, so only its not being a local file can rule it out.
    EXPECT_FALSE(Drop(main, &main, {QUrl("https://example.invalid/Chat.pid")}))
        << "local files only";
    EXPECT_EQ(session.Sheet(), nullptr);
    // Dropped anywhere on the window, the viewer and the file list included.
    auto* list = qobject_cast<QComboBox*>(main.GetDlgItem(1018).m_hWnd);
    ASSERT_NE(list, nullptr);
    // A QLineEdit accepts drops by default and would take the address as text instead of letting
    // the window open the project.
    EXPECT_FALSE(list->lineEdit()->acceptDrops()) << "the list's field leaves drops to the window";
    EXPECT_TRUE(Drop(main, &main, {QUrl::fromLocalFile(QString::fromStdString(dir / "Chat.pid"))}));
    EXPECT_TRUE(session.m_dialogs.m_openRequests.empty()) << "no file dialog is asked";
    ExpectSame(OpenedIn(session), menu);
}

TEST(DesktopHabits, ANameThatIsNoUtf8KeepsItsBytesInTheRecentListAndWhenDropped) {
    TempDir dir;
    // A lone E9 byte is not valid UTF-8. Turning the path into a QString as UTF-8 and back would
    // replace the byte, and the name would no longer lead to the file.
    const std::string path = dir / "caf\xE9.pid";
    WriteBytes(path, Project("Cafe"));
    ProgramSession session;
    session.Main().SetRecentProjects(RecentIn(dir));
    session.Open(path);
    CloseSheet(session);
    EXPECT_EQ(RecentIn(dir)->Paths(), std::vector<std::string>{path});
    QMimeData data;
    // The address is built from encoded bytes, "caf%E9.pid", because QUrl::fromLocalFile takes a
    // QString and the byte would be lost before the test began. Slashes are left unencoded to keep
    // the path's parts.
    data.setUrls({QUrl::fromEncoded(QByteArray("file://") +
                                    QByteArray::fromStdString(path).toPercentEncoding("/"))});
    EXPECT_EQ(CMorvalenDlg::DroppedProjects(&data), std::vector<std::string>{path});
}

TEST(DesktopHabits, TheToolkitsOptionsComeBeforeTheProgramsOwn) {
    struct Case {
        // The program's own name is not listed here; the loop below puts it in front.
        std::vector<std::string> arguments;
        std::vector<std::string> toolkit;
        std::string project;
        gui::DisplayOptions display;  // what the check for a display is told
    };
    // In the third case "--" ends the options, so "-dash.pid" is a project despite its dash.
    // "-platform=offscreen" is passed on as two arguments, while "-style=fusion" stays whole. In
    // the last case "-platform" is the window title, so no platform counts as chosen, and the
    // final "-display" is the value of "--display", replacing ":5".
    const Case cases[] = {
        {{"-style", "fusion"}, {"-style", "fusion"}, "", {}},
        {{"-style=fusion", "-reverse", "Chat.pid"}, {"-style=fusion", "-reverse"}, "Chat.pid", {}},
        {{"--platform", "xcb", "-display", ":5", "--", "-dash.pid"},
         {"--platform", "xcb", "-display", ":5"},
         "-dash.pid",
         {true, ":5"}},
        {{"-qwindowgeometry", "640x480+10+10", "-qwindowtitle", "T", "-session", "s1"},
         {"-qwindowgeometry", "640x480+10+10", "-qwindowtitle", "T", "-session", "s1"},
         "",
         {}},
        {{"-stylesheet", "a.qss", "-platformtheme", "gtk3", "-widgetcount"},
         {"-stylesheet", "a.qss", "-platformtheme", "gtk3", "-widgetcount"},
         "",
         {}},
        {{"-platform=offscreen", "--display=:5", "Chat.pid"},
         {"-platform", "offscreen", "--display", ":5"},
         "Chat.pid",
         {true, ":5"}},
        // Values that read like options are values; the last display counts.
        {{"-qwindowtitle", "-platform", "-display", ":5", "--display", "-display"},
         {"-qwindowtitle", "-platform", "-display", ":5", "--display", "-display"},
         "",
         {false, "-display"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        // A copy, because argv needs writable characters. The pointers stay good since the vector
        // does not change after they are taken.
        std::vector<std::string> arguments = c.arguments;
        std::vector<char*> argv = {const_cast<char*>("morvalen")};
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        int exitCode = -1;
        EXPECT_TRUE(theApp.ParseCommandLine(static_cast<int>(argv.size()), argv.data(), exitCode));
        // The application object is shared by all cases, so this also shows that each parse
        // replaces what the one before it left.
        EXPECT_EQ(theApp.m_toolkitArguments, c.toolkit);
        EXPECT_EQ(theApp.m_strStartProject, c.project);
        EXPECT_EQ(theApp.m_displayOptions.platform, c.display.platform);
        EXPECT_EQ(theApp.m_displayOptions.display, c.display.display);
    }
    // Put back to empty, so that tests run later in this process do not find a start project or
    // options from here.
    theApp.m_strStartProject.clear();
    theApp.m_toolkitArguments.clear();
    theApp.m_displayOptions = {};

    // Before --version and --help too, which still need no display.
    const auto version =
        RunProgram({MORVALEN_PROGRAM, "-style", "fusion", "-reverse", "--version"}, kNoDisplay);
    // "-reverse" takes no value, so the "--version" after it must still be read as an option of
    // the program.
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "morvalen " MORVALEN_VERSION "\n");
    // A chosen platform needs no display; an X display that no server answers says so.
    const auto dead = RunProgram({MORVALEN_PROGRAM, "-display", ":987"}, kNoDisplay);
    EXPECT_EQ(dead.exitCode, 2);
    EXPECT_NE(dead.err.find("no X server answers on -display :987"), std::string::npos) << dead.err;
}

TEST(DesktopHabits, TheSheetAndTheBoxesOpenCentredOnTheirOwner) {
    ProgramSession session;
    CMorvalenDlg& main = session.Main();
    // Away from the middle of the screen, so that centred on the screen is not centred on it.
    const QRect screen = main.screen()->availableGeometry();
    // Near the corner, the middle of the window is far from the middle of the screen, much more
    // than the 2 pixels allowed below.
    main.move(screen.left() + 20, screen.top() + 30);
    Pump();
    session.New();
    ASSERT_NE(session.Sheet(), nullptr);
    const QRect sheet = session.Sheet()->frameGeometry();
    EXPECT_LE(Distance(sheet, main.frameGeometry()), 2)
        << "sheet at " << sheet.x() << "," << sheet.y() << " over the main window at "
        << main.frameGeometry().x() << "," << main.frameGeometry().y();
    // Its Run strip keeps its place and size.
    const QRect client = session.Sheet()->GetClientRect();
    // In a client area of 400 by 300 the button lies at (170, 265), centred, with 10 pixels left
    // below it.
    EXPECT_EQ(session.Sheet()->m_pRunButton->geometry(),
              QRect(client.width() / 2 - 30, client.height() - 35, 60, 25));

    // A message box of the sheet, and the About box of the main window.
    gui::DialogHost real;
    // The session's own dialogs record messages; this puts a host that shows real boxes in their
    // place for the rest of the test. It is declared after the host it points to, so it is undone
    // first.
    platform::Scoped<gui::InstallDialogHost> host(&real);
    QRect box;
    QWidget* boxOwner = nullptr;
    // Runs while the box is open. Frame and owner are noted before Escape closes it, because the
    // box may be gone once the blocking call returns.
    const auto close = [&](QWidget* shown) {
        box = shown->frameGeometry();
        boxOwner = shown->parentWidget();
        QTest::keyClick(shown, Qt::Key_Escape);
    };
    {
        // Must stand before the call: the message box does not return until something has answered
        // it.
        const ModalAnswer answer(close);
        gui::AfxMessageBox("Error: Server name is empty!", session.Sheet());
    }
    EXPECT_EQ(boxOwner, session.Sheet());
    EXPECT_LE(Distance(box, sheet), 2) << "box at " << box.x() << "," << box.y();

    CloseSheet(session);
    {
        const ModalAnswer answer(close);
        main.MenuAction(32771)->trigger();
    }
    // The variable held the sheet from the box before, so this also shows that the About box
    // really opened.
    EXPECT_EQ(boxOwner, &main) << "the About box belongs to the main window";
    EXPECT_LE(Distance(box, main.frameGeometry()), 2) << "About at " << box.x() << "," << box.y();
}
