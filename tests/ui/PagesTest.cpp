// The General, Buffers and Structures pages on their own.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include "platform/gui/TextEditor.h"
#include "tests/ui/UiSupport.h"
#include "ui/DirDialog.h"

TEST(GeneralPage, BrowseButtonsFillTheirBoxOrLeaveIt) {
    struct Case {
        int button;
        int box;
        const char* prompt;
    };
    // Control ids count per window: 1006 is a browse button on this page but the viewer in the
    // main window. In the third row the box has the lower id, unlike in the first two.
    const Case cases[] = {
        {1003, 1001, "Select Include Directory:"},
        {1004, 1002, "Select Source Directory:"},
        {1006, 1005, "Select Interface Directory:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        // A fresh session for each case, so the boxes of earlier cases are empty again and the
        // check on the other boxes at the end holds.
        ProgramSession session;
        session.New();
        auto& general = session.ShowPage<CGeneral>(0);
        general.SetDlgItemText(c.box, "typed before");

        // No folder stands for a cancelled browser, and the typed text has to survive it. The
        // answer is queued before the click because the request is answered while the click is
        // being handled.
        session.m_dialogs.m_folderAnswers.push_back(std::nullopt);
        QTest::mouseClick(general.GetDlgItem(c.button).m_hWnd, Qt::LeftButton);
        EXPECT_EQ(general.GetDlgItemText(c.box), "typed before");

        session.m_dialogs.m_folderAnswers.push_back("/chosen/folder");
        QTest::mouseClick(general.GetDlgItem(c.button).m_hWnd, Qt::LeftButton);
        EXPECT_EQ(general.GetDlgItemText(c.box), "/chosen/folder");

        // One request for each click, the cancelled one included.
        ASSERT_EQ(session.m_dialogs.m_folderRequests.size(), 2u);
        for (const gui::FolderRequest& request : session.m_dialogs.m_folderRequests) {
            EXPECT_EQ(request.title, c.prompt);
            // The browser starts at the desktop, whatever the box holds.
            EXPECT_EQ(request.rootFolder, "");
        }
        for (int other : {1000, 1001, 1002, 1005}) {
            if (other != c.box) {
                EXPECT_EQ(general.GetDlgItemText(other), "");
            }
        }
    }
}

TEST(GeneralPage, DirDialogWithoutAPromptAsksWithOpen) {
    ProgramSession session;
    CDirDialog dialog;
    // One answer for two calls: the first Browse takes it, the second returns false and must leave
    // the path of the first in place. The root keeps its trailing backslash.
    session.m_dialogs.m_folderAnswers.push_back("D:\\");
    EXPECT_TRUE(dialog.Browse());
    EXPECT_EQ(dialog.m_strFolderPath, "D:\\");
    ASSERT_EQ(session.m_dialogs.m_folderRequests.size(), 1u);
    EXPECT_EQ(session.m_dialogs.m_folderRequests[0].title, "Open");
    EXPECT_FALSE(dialog.Browse());
    EXPECT_EQ(dialog.m_strFolderPath, "D:\\");
}

TEST(BuffersPage, ShowsTheDefaultsAndTheRadioButtonsTakeTheMouseOnly) {
    ProgramSession session;
    session.New();
    auto& buffers = session.ShowPage<CBuffers>(1);
    EXPECT_EQ(buffers.IsDlgButtonChecked(1004), gui::BST_CHECKED);
    EXPECT_EQ(buffers.IsDlgButtonChecked(1005), gui::BST_UNCHECKED);
    for (int id : {1012, 1007, 1008})
        EXPECT_EQ(buffers.GetDlgItemText(id), "10240");
    EXPECT_EQ(buffers.GetDlgItemText(1009), "5000");

    auto* oneTime = static_cast<QRadioButton*>(buffers.GetDlgItem(1004).m_hWnd);
    auto* eachTime = static_cast<QRadioButton*>(buffers.GetDlgItem(1005).m_hWnd);
    // Tests the Tab bit alone, so a policy that accepts clicks still passes.
    for (QRadioButton* radio : {oneTime, eachTime})
        EXPECT_FALSE(radio->focusPolicy() & Qt::TabFocus) << "not in the Tab order";
    // A click on the indicator.
    QStyleOptionButton option;
    // The style works out the indicator's place from the widget's size and state, which initFrom
    // copies into the option. The rectangle comes back in the button's own coordinates, as
    // mouseClick needs it.
    option.initFrom(eachTime);
    const QRect indicator =
        eachTime->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, eachTime);
    QTest::mouseClick(eachTime, Qt::LeftButton, Qt::NoModifier, indicator.center());
    // Both buttons are checked after each click, since choosing one has to clear the other.
    EXPECT_EQ(buffers.IsDlgButtonChecked(1005), gui::BST_CHECKED);
    EXPECT_EQ(buffers.IsDlgButtonChecked(1004), gui::BST_UNCHECKED);
    // And one on the text.
    QTest::mouseClick(oneTime, Qt::LeftButton, Qt::NoModifier,
                      QPoint(oneTime->width() / 2, oneTime->height() / 2));
    EXPECT_EQ(buffers.IsDlgButtonChecked(1004), gui::BST_CHECKED);
    EXPECT_EQ(buffers.IsDlgButtonChecked(1005), gui::BST_UNCHECKED);
}

TEST(StructuresPage, FirstShowingPutsTheCaretIntoTheFirstLine) {
    ProgramSession session;
    session.New();
    // Sixty wide letters carry the first line well past x = 200, where the caret is expected; on a
    // short line it could only stand at the line's end.
    const std::string first(60, 'w');
    // Set before the page is shown, because the page takes its text from the model.
    session.Model().Structures = first + "\r\nsecond line\r\nthird";
    session.Sheet()->activateWindow();
    auto& page = session.ShowPage<CStructures>(2);
    Pump();
    auto* box = dynamic_cast<gui::CTextEditor*>(page.GetDlgItem(1006).m_hWnd);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(page.GetDlgItemText(1006), session.Model().Structures);
    EXPECT_EQ(session.Sheet()->focusWidget(), box);
    // Equal ends mean a bare caret: the text is not selected, so the first key typed does not
    // replace it.
    EXPECT_EQ(box->SelectionStart(), box->SelectionEnd());
    EXPECT_EQ(box->Cursor().line, 0);
    const int x = box->PositionRect(box->Cursor()).center().x();
    // The caret can only stand between two letters, so it may miss 200 by up to one letter's
    // width.
    EXPECT_NEAR(x, 200, box->fontMetrics().horizontalAdvance('w'));
}

TEST(StructuresPage, EnterStartsALineAndLongTextsComeBackWhole) {
    ProgramSession session;
    session.New();
    auto& page = session.ShowPage<CStructures>(2);
    Pump();
    QWidget* box = page.GetDlgItem(1006).m_hWnd;
    QTest::keyClicks(box, "struct A;");
    // Has to reach the edit box and not a button of the sheet: the sheet must still be there
    // afterwards, and the text must have gained one \r\n.
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "struct B;");
    Pump();
    EXPECT_NE(session.Sheet(), nullptr);
    EXPECT_EQ(page.GetDlgItemText(1006), "struct A;\r\nstruct B;");

    std::string text;
    // Lines of 36 to 40 bytes, 7780 in all. The assertion below keeps the text long should the
    // loop be changed.
    for (int i = 0; i < 200; ++i)
        text += "typedef struct { int field" + std::to_string(i) + "; } T" + std::to_string(i) +
                ";\r\n";
    ASSERT_GT(text.size(), 1000u);
    page.SetDlgItemText(1006, text);
    EXPECT_EQ(page.GetDlgItemText(1006), text);
}
