// The main window: start-up state, the viewer, the ways it ends, the About box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "platform/gui/TextViewer.h"
#include "tests/support/TempDir.h"
#include "tests/ui/UiSupport.h"

using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// Puts entries into the file list as the sheet's output list does.
void ListFiles(CMorvalenDlg& main, const std::vector<std::string>& paths, int selected) {
    // Entry i goes in at index i, so the list keeps the order of paths and selected counts from 0
    // in that order; -1 leaves no entry selected. Emptying the list first lets a test call this
    // again in the same session without adding to the earlier entries.
    gui::CComboBox list = main.GetComboBox(1018);
    list.ResetContent();
    for (size_t i = 0; i < paths.size(); ++i)
        list.InsertString(static_cast<int>(i), paths[i]);
    list.SetCurSel(selected);
}

// Clicks the button instead of calling its handler, so the button's own wiring is tested too. This
// works from the start because control 3 is enabled even while the file list is not.
void PressOpen(CMorvalenDlg& main) {
    QTest::mouseClick(main.GetDlgItem(3).m_hWnd, Qt::LeftButton);
    Pump();
}

}  // namespace

TEST(MainWindow, StartsWithTheFileListAndItsLabelDisabledAndEmpty) {
    ProgramSession session;
    CMorvalenDlg& main = session.Main();
    EXPECT_EQ(main.windowTitle(), "Morvalen");
    // A dialog type would make it transient for a hidden window, left out of task bars.
    EXPECT_EQ(main.windowType(), Qt::Window);
    EXPECT_FALSE(main.GetDlgItem(1018).IsWindowEnabled());
    EXPECT_FALSE(main.GetDlgItem(1019).IsWindowEnabled());
    EXPECT_TRUE(main.GetDlgItem(3).IsWindowEnabled());
    EXPECT_EQ(main.GetComboBox(1018).GetCount(), 0);
    EXPECT_EQ(main.GetDlgItemText(1006), "");
    // Enter still ends the window with result 1 although no such button exists;
    // EndsOnEscapeEnterCancelCloseBoxAndExit checks that.
    EXPECT_FALSE(main.GetDlgItem(1).m_hWnd) << "there is no OK button";
    EXPECT_EQ(main.focusWidget(), main.GetDlgItem(2).m_hWnd) << "the first tab stop";
    EXPECT_FALSE(main.windowIcon().isNull());
    ASSERT_NE(main.GetMenu(), nullptr);
    // Flattened in menu order: each title is followed by its items, and a separator counts as an
    // empty string. Two titles and six items make the eight strings expected. The walk goes one
    // level down, so entries inside Open Recent do not appear.
    QStringList menus;
    for (QAction* menu : main.GetMenu()->actions()) {
        menus << menu->text();
        for (QAction* item : menu->menu()->actions())
            menus << item->text();
    }
    // The menu template's items in its order; File > Open Recent and a
    // separator before Exit are the desktop's additions (DesktopHabitsTest).
    EXPECT_EQ(menus, QStringList({"&File", "&New", "&Open", "Open &Recent", "", "E&xit", "&Help",
                                  "&About"}));
}

TEST(MainWindow, ViewerShowsTheSelectedFileInTextMode) {
    // bytes is what the file holds and shown what control 1006 gives back. Whatever line ends the
    // file has, they come back as \r\n, and a last line without one gains it; an empty file stays
    // empty instead of turning into one blank line.
    struct Case {
        const char* name;
        std::string bytes;
        std::string shown;
    };
    // Longer than a usual line buffer: a viewer that broke or cut the line at some fixed length
    // would give back a different text.
    const std::string longLine(5000, 'x');
    const Case cases[] = {
        {"crlf lines", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
        {"lf lines", "one\ntwo\n", "one\r\ntwo\r\n"},
        {"last line without line end", "one\r\ntwo", "one\r\ntwo\r\n"},
        {"empty file", "", ""},
        {"blank lines kept", "\n\nthree\n", "\r\n\r\nthree\r\n"},
        {"long line whole", longLine + "\nend\n", longLine + "\r\nend\r\n"},
    };
    TempDir dir;
    ProgramSession session;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same path is rewritten for each case while the session lives on, so each click has
        // to read the file anew; text kept from the case before would fail the next one.
        WriteBytes(dir / "shown.txt", c.bytes);
        // Without this the empty-file case could pass on a viewer that was never touched.
        session.Main().SetDlgItemText(1006, "previous");
        // other.txt is never written. Opening entry 0 instead of the selected entry 1 would
        // therefore bring up an error message, which the check after the loop also catches.
        ListFiles(session.Main(), {dir / "other.txt", dir / "shown.txt"}, 1);
        PressOpen(session.Main());
        EXPECT_EQ(session.Main().GetDlgItemText(1006), c.shown);
    }
    EXPECT_TRUE(session.m_dialogs.m_messages.empty());
}

TEST(MainWindow, ALargeFileShowsAtOnceAndTheRestComesWhileTheWindowTakesInput) {
    // Far more than is read at once; a long line, a byte that is not UTF-8
    // near the end, and a last line without its line end.
    std::string bytes;
    std::string shown;
    // Lines of 30 to 35 bytes with their line ends, about 5.1 million bytes in all. The number in
    // each line makes a lost, doubled or swapped line show up in the comparison.
    for (int i = 0; i < 150000; ++i) {
        const std::string line = "line " + std::to_string(i) + " of the generated file";
        bytes += line + "\r\n";
        shown += line + "\r\n";
    }
    const std::string longLine(70000, 'x');
    // In UTF-8, 0xE9 opens a three-byte sequence, so the line feed after it makes the text
    // invalid. That is found only after millions of valid bytes, when the first lines are already
    // on screen. The expected text keeps the byte as it is: Text() gives the file's bytes, not a
    // conversion.
    bytes += longLine + "\n" + "caf\xE9\n" + "the last line";
    shown += longLine + "\r\n" + "caf\xE9\r\n" + "the last line\r\n";
    TempDir dir;
    WriteBytes(dir / "large.cpp", bytes);
    ProgramSession session;
    session.Main().ShowOutputFiles({dir / "large.cpp"}, gui::TextEncoding::Utf8);
    auto* viewer = dynamic_cast<gui::CTextViewer*>(session.Main().GetDlgItem(1006).m_hWnd);
    ASSERT_NE(viewer, nullptr);

    // Not PressOpen: the checks below are about the state right after the click, before Pump has
    // run.
    QTest::mouseClick(session.Main().GetDlgItem(3).m_hWnd, Qt::LeftButton);
    ASSERT_TRUE(session.Main().IsViewerLoading());
    EXPECT_EQ(viewer->Line(0), "line 0 of the generated file");
    EXPECT_GT(viewer->LastVisibleLine(), 5) << "the first screen is there";
    // Typing while the rest comes in.
    QLineEdit* field =
        qobject_cast<QComboBox*>(session.Main().GetComboBox(1018).m_hWnd)->lineEdit();
    field->clear();
    QTest::keyClicks(field, "typed");
    // One turn of the event loop must not finish the file. A load that ran to its end in a single
    // turn would hold up input, and the loading check below would fail.
    QApplication::processEvents();
    EXPECT_EQ(field->text(), "typed");
    EXPECT_TRUE(session.Main().IsViewerLoading());

    // Each turn lets the load go on. The limit turns a load that never ends into a failed
    // assertion instead of a hanging test.
    for (int turns = 0; session.Main().IsViewerLoading() && turns < 10000; ++turns)
        QApplication::processEvents();
    ASSERT_FALSE(session.Main().IsViewerLoading());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, millions of bytes
    // each, on a failure.
    EXPECT_TRUE(viewer->Text() == shown) << "every line whole";
    // Loading was started as UTF-8; the one invalid byte near the end changes the encoding for the
    // file.
    EXPECT_EQ(viewer->Encoding(), gui::TextEncoding::Windows1252);
    QTest::keyClick(viewer, Qt::Key_End, Qt::ControlModifier);
    // The final line end opens no further empty line, so the last index belongs to the text "the
    // last line".
    EXPECT_EQ(viewer->LastVisibleLine(), viewer->LineCount() - 1);
    EXPECT_EQ(viewer->Line(viewer->LastVisibleLine()), "the last line");
    EXPECT_TRUE(session.m_dialogs.m_messages.empty());
}

TEST(MainWindow, TheViewersTextCanBeSelectedAndCopied) {
    TempDir dir;
    WriteBytes(dir / "shown.txt", "first line\ncaf\xE9\nlast\n");
    ProgramSession session;
    ListFiles(session.Main(), {dir / "shown.txt"}, 0);
    PressOpen(session.Main());
    auto* viewer = dynamic_cast<gui::CTextViewer*>(session.Main().GetDlgItem(1006).m_hWnd);
    ASSERT_NE(viewer, nullptr);
    // Text left on the clipboard from before must not pass for a copy.
    QApplication::clipboard()->clear();
    QTest::keyClick(viewer, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(viewer, Qt::Key_C, Qt::ControlModifier);
    // The clipboard gets Unicode text: the file's single byte 0xE9 arrives as U+00E9, written here
    // as C3 A9. Lines are joined by a plain line feed, and the line end after "last" is not
    // copied.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString::fromUtf8("first line\ncaf\xC3\xA9\nlast"));

    // With the mouse: from the start of the first line to the start of the last.
    const QPoint start(4, 4);
    // Two line heights down at the same x lies at the start of the third line, so the selection
    // takes the first two lines with both their line ends and nothing of "last".
    const QPoint end(4, 4 + 2 * viewer->fontMetrics().lineSpacing());
    QTest::mousePress(viewer->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    // A move with the button held, which the toolkit's test helper does not send.
    QMouseEvent move(QEvent::MouseMove, QPointF(end), viewer->viewport()->mapToGlobal(QPointF(end)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so an event on the stack will do,
    // and the selection has grown before the button is released.
    QApplication::sendEvent(viewer->viewport(), &move);
    QTest::mouseRelease(viewer->viewport(), Qt::LeftButton, Qt::NoModifier, end);
    EXPECT_EQ(viewer->SelectedText(), QString::fromUtf8("first line\ncaf\xC3\xA9\n"));
}

TEST(MainWindow, ViewerWithoutAReadableFileSaysSoAndKeepsItsText) {
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        int selected;
        std::string message;
    };
    TempDir dir;
    // A directory counts as absent although it exists. Without a selection the name in the message
    // is empty, which leaves two spaces in a row; a.txt exists in that case, so the message comes
    // from the missing selection and not from a missing file.
    const Case cases[] = {
        {"missing file", {dir / "missing.h"}, 0, "Error: file " + dir / "missing.h" + " is absent"},
        {"a directory", {dir.Path()}, 0, "Error: file " + dir.Path() + " is absent"},
        {"empty list", {}, -1, "Error: file  is absent"},
        {"no entry selected", {dir / "a.txt"}, -1, "Error: file  is absent"},
    };
    WriteBytes(dir / "a.txt", "text\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session for each case keeps the recorded messages apart. Comparing the whole
        // vectors then also proves that one click brings exactly one message.
        ProgramSession session;
        ListFiles(session.Main(), c.entries, c.selected);
        session.Main().SetDlgItemText(1006, "previous");
        PressOpen(session.Main());
        EXPECT_EQ(session.m_dialogs.m_messages, std::vector<std::string>{c.message});
        EXPECT_EQ(session.m_dialogs.m_titles, std::vector<std::string>{"Morvalen"});
        EXPECT_EQ(session.Main().GetDlgItemText(1006), "previous");
    }
}

TEST(MainWindow, TextTypedIntoTheFileListIsNotWhatOpens) {
    // Both files exist and hold different words, so the viewer's text tells which of them was
    // opened.
    TempDir dir;
    WriteBytes(dir / "listed.txt", "listed\n");
    WriteBytes(dir / "typed.txt", "typed\n");
    ProgramSession session;
    ListFiles(session.Main(), {dir / "listed.txt"}, 0);
    // The list starts disabled, and a disabled control takes no keys.
    session.Main().GetDlgItem(1018).EnableWindow(true);
    auto* combo = session.Main().GetDlgItem(1018).m_hWnd;
    combo->setFocus();
    // Selects the listed path so that the typed one replaces it instead of being added to it.
    // Typing changes the text of the field, not the selected entry, and the entry is what Open
    // uses.
    QTest::keyClick(combo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(combo, QString::fromStdString(dir / "typed.txt"));
    PressOpen(session.Main());
    EXPECT_EQ(session.Main().GetDlgItemText(1006), "listed\r\n");
}

TEST(MainWindow, EndsOnEscapeEnterCancelCloseBoxAndExit) {
    struct Case {
        const char* name;
        std::function<void(ProgramSession&)> act;
        int result;
    };
    const Case cases[] = {
        {"Esc", [](ProgramSession& s) { QTest::keyClick(&s.Main(), Qt::Key_Escape); }, 2},
        {"Enter in the viewer",
         [](ProgramSession& s) {
             QWidget* viewer = s.Main().GetDlgItem(1006).m_hWnd;
             // The viewer does not use Enter itself, so the key ends the window with 1. The same
             // key on the focused Cancel button presses that button and gives 2.
             viewer->setFocus();
             QTest::keyClick(viewer, Qt::Key_Return);
         },
         1},
        {"Cancel button",
         [](ProgramSession& s) {
             QTest::mouseClick(s.Main().GetDlgItem(2).m_hWnd, Qt::LeftButton);
         },
         2},
        {"Enter on the Cancel button",
         [](ProgramSession& s) {
             QWidget* cancel = s.Main().GetDlgItem(2).m_hWnd;
             cancel->setFocus();
             QTest::keyClick(cancel, Qt::Key_Return);
         },
         2},
        {"close box", [](ProgramSession& s) { s.Main().close(); }, 2},
        {"File > Exit", [](ProgramSession& s) { s.Command(32776); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramSession session;
        // Opens the sheet first, so that each way of ending is also checked for taking the sheet
        // along.
        session.New();
        ASSERT_NE(session.Sheet(), nullptr);
        // QPointer turns null when its widget is destroyed. That shows the sheet is really gone,
        // beyond Sheet() no longer returning it.
        QPointer<QWidget> sheet = session.Sheet();
        c.act(session);
        Pump();
        EXPECT_FALSE(session.Main().isVisible());
        EXPECT_EQ(session.Main().result(), c.result);
        // A shown sheet closes with its owner.
        EXPECT_EQ(session.Sheet(), nullptr);
        EXPECT_TRUE(sheet.isNull());
    }
}

TEST(MainWindow, EnterInTheOpenButtonShowsTheFileRatherThanEnding) {
    TempDir dir;
    WriteBytes(dir / "a.txt", "a\n");
    ProgramSession session;
    ListFiles(session.Main(), {dir / "a.txt"}, 0);
    QWidget* open = session.Main().GetDlgItem(3).m_hWnd;
    // Focus decides what Enter does: here it presses Open, while from the viewer it would end the
    // window.
    open->setFocus();
    QTest::keyClick(open, Qt::Key_Return);
    Pump();
    EXPECT_TRUE(session.Main().isVisible());
    EXPECT_EQ(session.Main().GetDlgItemText(1006), "a\r\n");
}

TEST(MainWindow, HelpAboutShowsTheAboutBoxModally) {
    ProgramSession session;
    QString title;
    QString text;
    bool modal = false;
    // The box runs modally: answer it from the event loop it runs.
    const ModalAnswer answer([&](QWidget* box) {
        title = box->windowTitle();
        modal = box->isModal();
        // Each text gets a closing bar, so the search for "1.0|" also proves that the version ends
        // there; "1.01" would not match.
        for (QLabel* label : box->findChildren<QLabel*>())
            text += label->text() + "|";
        // Closes the box. Until then trigger() below does not return, so the values noted here are
        // complete when the checks read them.
        QTest::keyClick(box, Qt::Key_Return);
    });
    // The second menu is Help and its first item About, in the order the start-up test pins down.
    QAction* about = session.Main().GetMenu()->actions().at(1)->menu()->actions().at(0);
    about->trigger();
    EXPECT_EQ(title, "About Morvalen");
    EXPECT_TRUE(modal);
    EXPECT_TRUE(text.contains("Morvalen Version 1.0|")) << text.toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(session.Main().isVisible());
}

TEST(MainWindow, TheSheetTakesInputWhileTheMainWindowRunsModally) {
    FakeDialogs dialogs;
    // Declared before the globals and so destroyed after them: the fake host is still in place
    // while the program's windows go.
    platform::Scoped<gui::InstallDialogHost> host(&dialogs);
    ProgramGlobals globals;
    CMorvalenDlg* main = &globals.Main();
    bool sheetShown = false;
    // Queued before DoModal because that call blocks; the function runs from the modal loop
    // itself.
    QTimer::singleShot(0, [&] {
        main->OnCommand(32777);
        CPropertySheetVK* sheet = theApp.g_pSheet;
        // Ends the modal loop when no sheet came up, or the test would hang. The result is then 2,
        // just as after Esc, so sheetShown is what tells the two apart.
        if (!sheet)
            return main->EndDialog(2);
        sheetShown = true;
        QWindow* window = sheet->windowHandle();
        // Through the window system, where input to blocked windows is dropped.
        const QPoint run = sheet->m_pRunButton->geometry().center();
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, run);
        QTest::keyClick(main->windowHandle(), Qt::Key_Escape);
    });
    const int result = main->DoModal();
    EXPECT_TRUE(sheetShown);
    EXPECT_EQ(result, 2);
    // The click on Run got through: with nothing filled in, it is answered by this message. Had
    // the modal main window blocked the sheet, the list would be empty.
    EXPECT_EQ(dialogs.m_messages, std::vector<std::string>{"Error: Server name is empty!"});
    EXPECT_EQ(theApp.g_pSheet, nullptr);
}
