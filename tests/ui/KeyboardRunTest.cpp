// Run from the keyboard: Alt+R and Ctrl+Return press the sheet's Run button
// from any page, while the button stays out of the Tab order and is not the
// default one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <cstdio>

#include "platform/host/FileSystem.h"
#include "platform/host/Paths.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/ui/UiSupport.h"
#include "ui/RunButton.h"

using testing_support::PathExists;
using testing_support::RunProgram;
using testing_support::TempDir;

namespace {

struct Keys {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const Keys kRunKeys[] = {
    {"Alt+R", Qt::Key_R, Qt::AltModifier},
    {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier},
    {"Ctrl+Enter on the keypad", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier},
};

// Keys as the window system hands them over: to the window, and from there to
// the control with the focus.
void Press(CPropertySheetVK* sheet, const Keys& keys) {
    QTest::keyClick(sheet->windowHandle(), keys.key, keys.modifiers);
    Pump();
}

// The controls of the active page that the Tab key reaches, in their order.
std::vector<QWidget*> TabStops(CPropertySheetVK* sheet) {
    std::vector<QWidget*> stops;
    gui::CPropertyPage* page = sheet->GetPage(sheet->GetActiveIndex());
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() && child->isVisible())
            stops.push_back(child);
    }
    return stops;
}

}  // namespace

TEST(KeyboardRun, RunKeysPressRunFromEveryControlOfEveryPageAndWriteTheNineFiles) {
    // Each control of each page that the Tab key reaches, in turn, with the
    // keys taken in turn too, so that every key is pressed on every page.
    int pressed = 0;
    for (int page = 0; page < 5; ++page) {
        for (int control = 0;; ++control) {
            const Keys& keys = kRunKeys[pressed % 3];
            TempDir dir;
            ProgramSession session;
            session.New();
            CPropertySheetVK* sheet = session.Sheet();
            ASSERT_NE(sheet, nullptr);
            ASSERT_TRUE(MakeActive(sheet));
            session.FillGeneral("Alpha", dir);
            sheet->SetActivePage(page);
            Pump();
            const std::vector<QWidget*> stops = TabStops(sheet);
            if (control >= static_cast<int>(stops.size()))
                break;
            QWidget* focused = stops[static_cast<size_t>(control)];
            SCOPED_TRACE(std::string(keys.name) + " on page " + std::to_string(page) + " in " +
                         focused->metaObject()->className() + " " +
                         std::to_string(gui::ControlId(focused)));
            focused->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), focused);

            Press(sheet, keys);
            ++pressed;
            EXPECT_EQ(session.Sheet(), nullptr) << "the run closed the sheet";
            EXPECT_EQ(session.m_dialogs.m_messages, std::vector<std::string>{});
            const std::vector<std::string> files = session.FileList();
            ASSERT_EQ(files.size(), 9u);
            for (const std::string& file : files)
                EXPECT_TRUE(PathExists(platform::HostPath(platform::HostFileSystem(), file)))
                    << file;
        }
    }
    EXPECT_GE(pressed, 20);
}

TEST(KeyboardRun, RunKeysWithAnEmptyNameShowTheRunsMessageAndTypeNothing) {
    for (const Keys& keys : kRunKeys) {
        SCOPED_TRACE(keys.name);
        TempDir dir;
        ProgramSession session;
        session.New();
        CPropertySheetVK* sheet = session.Sheet();
        ASSERT_TRUE(MakeActive(sheet));
        QWidget* name = sheet->m_General.GetDlgItem(1000).m_hWnd;
        name->setFocus(Qt::TabFocusReason);
        Press(sheet, keys);
        EXPECT_EQ(session.m_dialogs.m_messages,
                  std::vector<std::string>{"Error: Server name is empty!"});
        ASSERT_NE(session.Sheet(), nullptr);
        EXPECT_EQ(sheet->m_General.GetDlgItemText(1000), "") << "no \"r\" typed into the box";
    }
}

TEST(KeyboardRun, TheButtonStaysAsThePartMakesItAndItsTipNamesTheKeys) {
    TempDir dir;
    ProgramSession session;
    session.New();
    CPropertySheetVK* sheet = session.Sheet();
    ASSERT_NE(sheet, nullptr);
    CRunButton* run = sheet->m_pRunButton;
    EXPECT_EQ(run->text(), "Run");
    EXPECT_FALSE(run->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(run->isDefault());
    EXPECT_FALSE(run->autoDefault());
    const QString tip = run->toolTip();
    EXPECT_TRUE(tip.contains("Alt+R")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("Ctrl+Return")) << tip.toStdString();
    // Tab never lands on it: the focus goes round the page's own controls.
    ASSERT_TRUE(MakeActive(sheet));
    sheet->m_General.GetDlgItem(1000).m_hWnd->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(sheet->windowHandle(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), run);
    }
    // Enter in a field neither runs nor closes: the sheet has no default button.
    sheet->m_General.GetDlgItem(1000).m_hWnd->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sheet->windowHandle(), Qt::Key_Return);
    Pump();
    EXPECT_EQ(session.Sheet(), sheet);
    EXPECT_TRUE(session.m_dialogs.m_messages.empty());
}

TEST(KeyboardRun, TheRunLabelIsEightLogicalPixelsHigh) {
    EXPECT_EQ(RunButtonCellHeight(96), 8);
    EXPECT_EQ(RunButtonCellHeight(120), 10);
    EXPECT_EQ(RunButtonCellHeight(144), 12);
    EXPECT_EQ(RunButtonCellHeight(192), 16);
    ProgramSession session;
    session.New();
    CRunButton* run = session.Sheet()->m_pRunButton;
    ASSERT_NE(run->m_pFont, nullptr);
    const int cell = RunButtonCellHeight(run->logicalDpiY());
    std::printf("the run label at %d dpi\n", run->logicalDpiY());
    const int height = QFontMetrics(*run->m_pFont).height();
    EXPECT_LE(height, cell);
    EXPECT_GE(height, cell - cell / 4) << "at " << run->logicalDpiY() << " dpi";
    // The rest of the sheet's texts are sized in points and scale alike: the
    // label keeps its share of the page font.
    const int page = QFontMetrics(session.Sheet()->m_General.Client()->font()).height();
    EXPECT_GT(height * 3, page) << "the label " << height << " beside " << page;
}

TEST(KeyboardRun, AtTwiceTheDisplaysDensityTheRunLabelDoublesToo) {
    // The same check in a run of its own, on a display of 192 logical dots per inch.
    const auto result =
        RunProgram({QCoreApplication::applicationFilePath().toStdString(),
                    "--gtest_filter=KeyboardRun.TheRunLabelIsEightLogicalPixelsHigh"},
                   {"QT_QPA_PLATFORM=offscreen", "QT_ENABLE_HIGHDPI_SCALING=0", "QT_FONT_DPI=192"});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("the run label at 192 dpi"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("[  PASSED  ] 1 test"), std::string::npos) << result.out;
}
