// The Methods and Events pages: rows of actions on the real list, the model in step.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "platform/output/Trace.h"
#include "tests/ui/UiSupport.h"

namespace {

// Selected is a check, not an input. Type fills the two fields and stops there, while Add does the
// same and then presses 1013.
enum class Op { Add, Click, ClickBelowRows, CtrlClick, Down, Up, Delete, Update, Type, Selected };

// For Selected, row holds the expected count instead of an index. Steps that need no row leave it
// 0, and only Add and Type read name and parameters.
struct Step {
    Op op;
    int row = 0;
    std::string name;
    std::string parameters;
};

Step Add(const std::string& name, const std::string& parameters) {
    return {Op::Add, 0, name, parameters};
}
Step Click(int row) {
    return {Op::Click, row, "", ""};
}
Step CtrlClick(int row) {
    return {Op::CtrlClick, row, "", ""};
}
// Checks how many rows are selected.
Step Selected(int count) {
    return {Op::Selected, count, "", ""};
}
Step Type(const std::string& name, const std::string& parameters) {
    return {Op::Type, 0, name, parameters};
}
const Step kDown{Op::Down, 0, "", ""};
const Step kUp{Op::Up, 0, "", ""};
const Step kDelete{Op::Delete, 0, "", ""};
const Step kUpdate{Op::Update, 0, "", ""};
const Step kClickBelowRows{Op::ClickBelowRows, 0, "", ""};

using Items = std::vector<CInterfaceItem>;

// One scenario: the list and model must both end equal to after, fields holds the final texts of
// 1016 and 1017, and focusRow is -1 when no row has the focus.
struct Case {
    const char* name;
    Items before;  // in the model when the page is first shown
    std::vector<Step> steps;
    Items after;
    std::pair<std::string, std::string> fields;
    int focusRow;
};

// Plays one step as simulated mouse and key events on the real widgets, so the page's own handlers
// change the model. Only the clearing of the two fields is done by a direct call.
void Perform(CInterfaceListPage& page, const Step& step) {
    gui::CListCtrl* list = page.m_pList;
    auto press = [&](int id) { QTest::mouseClick(page.GetDlgItem(id).m_hWnd, Qt::LeftButton); };
    switch (step.op) {
        case Op::Type:
        case Op::Add:
            // Typed keys are added to what a field already holds, so both are emptied first. After
            // Click(2) has copied "C", typing "D" would otherwise not give plain "D".
            page.SetDlgItemText(1016, "");
            page.SetDlgItemText(1017, "");
            QTest::keyClicks(page.GetDlgItem(1016).m_hWnd, QString::fromStdString(step.name));
            QTest::keyClicks(page.GetDlgItem(1017).m_hWnd, QString::fromStdString(step.parameters));
            if (step.op == Op::Add)
                press(1013);
            break;
        case Op::Click:
        case Op::CtrlClick:
            // The click goes to the viewport, the widget that receives an item view's mouse
            // events. The row has to exist and be in view for its centre to be hit.
            QTest::mouseClick(list->viewport(), Qt::LeftButton,
                              step.op == Op::CtrlClick ? Qt::ControlModifier : Qt::NoModifier,
                              list->GetItemRect(step.row).center());
            break;
        case Op::ClickBelowRows:
            // Three pixels above the bottom edge is below the rows only while they leave part of
            // the view empty, so cases using this step need short lists.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(20, list->viewport()->height() - 3));
            break;
        case Op::Down:
            QTest::keyClick(list, Qt::Key_Down);
            break;
        case Op::Up:
            QTest::keyClick(list, Qt::Key_Up);
            break;
        case Op::Delete:
            press(1014);
            break;
        case Op::Update:
            press(1015);
            break;
        case Op::Selected:
            EXPECT_EQ(list->GetSelectedCount(), step.row);
            break;
    }
    Pump();
}

// Reads both columns back in display order as model items, so one comparison covers row count,
// order and texts.
Items Rows(const gui::CListCtrl& list) {
    Items rows;
    for (int i = 0; i < list.GetItemCount(); ++i)
        rows.push_back({list.GetItemText(i, 0), list.GetItemText(i, 1)});
    return rows;
}

// The page index, Page and the member pointer must all belong to the same page, since nothing here
// ties them together. A failed ASSERT returns from this function and skips the remaining cases
// too, while a failed EXPECT lets them run.
template <typename Page>
void RunCases(int pageIndex, CInterfaceItemArray CWizard::*items, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh session for each case keeps items, focus and field texts from leaking into the
        // next one.
        ProgramSession session;
        session.New();
        // The items go in before the page is shown, so the cases also cover filling the list from
        // an existing model.
        for (const CInterfaceItem& item : c.before)
            (session.Model().*items).Add(item);
        auto& page = session.ShowPage<Page>(pageIndex);
        ASSERT_NE(page.m_pList, nullptr);
        for (const Step& step : c.steps) {
            Perform(page, step);
            // Compared after every step, so a failure stops at the first step where list and model
            // part, even if a later step would bring them together again.
            ASSERT_EQ(Rows(*page.m_pList), (session.Model().*items).Items()) << "list and model";
        }
        EXPECT_EQ((session.Model().*items).Items(), c.after);
        EXPECT_EQ(page.GetDlgItemText(1016), c.fields.first);
        EXPECT_EQ(page.GetDlgItemText(1017), c.fields.second);
        // The search starts before row 0 and gives -1 when no row has the focus.
        EXPECT_EQ(page.m_pList->GetNextItem(-1, gui::LVNI_FOCUSED), c.focusRow);
    }
}

const Items kABC = {{"A", "a"}, {"B", "b"}, {"C", "c"}};

// What both pages do alike.
std::vector<Case> SharedCases() {
    // Add leaves the focus on row 0, so a delete after adding A and B removes A. With the arrow
    // keys the focus goes 0, 1, 2, 1, so delete takes B while the fields still show A from the
    // click. With two equal items, deleting row 2 must leave the A in row 0, which shows that rows
    // are found by index and not by text.
    return {
        {"add appends and focuses row 0",
         {},
         {Add("A", "a"), Add("B", "b")},
         {{"A", "a"}, {"B", "b"}},
         {"", ""},
         0},
        {"add with empty fields", {}, {Add("", "")}, {{"", ""}}, {"", ""}, 0},
        {"equal items twice",
         {},
         {Add("A", "a"), Add("A", "a")},
         {{"A", "a"}, {"A", "a"}},
         {"", ""},
         0},
        {"delete after add takes row 0",
         {},
         {Add("A", "a"), Add("B", "b"), kDelete},
         {{"B", "b"}},
         {"", ""},
         -1},
        {"update after add writes empty texts into row 0",
         {},
         {Add("A", "a"), Add("B", "b"), kUpdate},
         {{"", ""}, {"B", "b"}},
         {"", ""},
         0},
        {"click copies the row into the fields", kABC, {Click(1)}, kABC, {"B", "b"}, 1},
        {"click, edit, update",
         kABC,
         {Click(2), Type("D", "d"), kUpdate},
         {{"A", "a"}, {"B", "b"}, {"D", "d"}},
         {"D", "d"},
         2},
        {"arrow keys move the focus without copying",
         kABC,
         {Click(0), kDown, kDown, kUp, kDelete},
         {{"A", "a"}, {"C", "c"}},
         {"A", "a"},
         -1},
        {"delete the later of two equal items",
         {{"A", "a"}, {"B", "b"}, {"A", "a"}},
         {Click(2), kDelete, Click(1), Type("X", "x"), kUpdate},
         {{"A", "a"}, {"X", "x"}},
         {"X", "x"},
         1},
        {"nothing has the focus yet",
         kABC,
         {kDelete, kUpdate, kClickBelowRows},
         kABC,
         {"", ""},
         -1},
        {"nothing has the focus after a delete",
         kABC,
         {Click(1), kDelete, Type("Q", "q"), kUpdate, kDelete},
         {{"A", "a"}, {"C", "c"}},
         {"Q", "q"},
         -1},
        {"empty list", {}, {kDelete, kUpdate, kClickBelowRows}, {}, {"", ""}, -1},
        {"a click below the rows leaves typed texts alone",
         kABC,
         {Type("N", "n"), kClickBelowRows},
         kABC,
         {"N", "n"},
         -1},
    };
}

}  // namespace

TEST(ListPages, MethodsFollowTheFocusRow) {
    std::vector<Case> cases = SharedCases();
    // The Ctrl+click on row 2 replaces the selection of row 0, moves the focus and copies C into
    // the fields, so delete removes C.
    cases.push_back({"one selected row at most",
                     kABC,
                     {Click(0), CtrlClick(2), Selected(1), kDelete},
                     {{"A", "a"}, {"B", "b"}},
                     {"C", "c"},
                     -1});
    RunCases<CMethods>(3, &CWizard::Methods, cases);
}

TEST(ListPages, EventsFollowTheFocusRow) {
    std::vector<Case> cases = SharedCases();
    // Here rows 0 and 2 are both selected with the focus on 2. Delete removes only C, and row 0
    // stays selected, hence the final count of 1.
    cases.push_back({"several selected, delete takes only the focus row",
                     kABC,
                     {Click(0), CtrlClick(2), Selected(2), kDelete, Selected(1)},
                     {{"A", "a"}, {"B", "b"}},
                     {"C", "c"},
                     -1});
    RunCases<CEvents>(4, &CWizard::Events, cases);
}

namespace {

// The colour drawn in a row of the list, away from its text and grid lines.
QColor RowColour(gui::CListCtrl& list, int row) {
    const QRect rect = list.GetItemRect(row);
    const QImage image = list.viewport()->grab().toImage();
    // Six pixels in from the right edge at mid height. The row must be in view, or the point falls
    // outside the image.
    return image.pixelColor(rect.right() - 6, rect.center().y());
}

}  // namespace

TEST(ListPages, TheEventsSelectionShowsOnlyWhileTheListHasTheFocus) {
    // Hides the outer Case inside this test. shownWithoutFocus says whether the selected row still
    // stands out once the list loses the focus.
    struct Case {
        const char* name;
        int page;
        bool shownWithoutFocus;
    };
    const Case cases[] = {{"Methods", 3, true}, {"Events", 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramSession session;
        session.New();
        for (const CInterfaceItem& item : kABC) {
            session.Model().Methods.Add(item);
            session.Model().Events.Add(item);
        }
        auto& page = session.ShowPage<CInterfaceListPage>(c.page);
        // A widget can hold the keyboard focus only in the active window, so the hasFocus checks
        // below depend on this.
        session.Sheet()->activateWindow();
        Pump();
        Perform(page, Click(1));
        ASSERT_TRUE(page.m_pList->hasFocus());
        // Row 0 is never selected here, so its colour serves as the reference and no fixed colour
        // is needed.
        const QColor plain = RowColour(*page.m_pList, 0);
        EXPECT_NE(RowColour(*page.m_pList, 1), plain) << "selected, with the focus";

        QTest::mouseClick(page.GetDlgItem(1016).m_hWnd, Qt::LeftButton);
        Pump();
        ASSERT_FALSE(page.m_pList->hasFocus());
        // The row stays selected on both pages, so a colour difference below comes from drawing
        // alone.
        EXPECT_EQ(page.m_pList->GetSelectedCount(), 1);
        EXPECT_EQ(RowColour(*page.m_pList, 1) != plain, c.shownWithoutFocus)
            << "selected, without the focus";
    }
}

TEST(ListPages, DeleteTracesTheRowIndex) {
    ProgramSession session;
    session.New();
    for (const CInterfaceItem& item : kABC)
        session.Model().Methods.Add(item);
    auto& page = session.ShowPage<CMethods>(3);
    platform::TraceRecorder trace;
    Perform(page, Click(2));
    Perform(page, kDelete);
    // The first delete left no row with the focus, so this one must trace nothing. The comparison
    // covers the whole trace and would catch an extra line.
    Perform(page, kDelete);
    EXPECT_EQ(trace.Lines(), std::vector<std::string>{"index = 2\n"});
}
