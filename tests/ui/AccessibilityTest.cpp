// What a screen reader finds in every window, through the toolkit's own
// accessibility interfaces: every control the user can reach has a name, the
// one the window shows beside it, and the role it plays.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/DialogHost.h"
#include "tests/support/TempDir.h"
#include "tests/ui/UiSupport.h"

using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// One control as the accessibility tree shows it.
struct Seen {
    QAccessible::Role role;
    std::string name;
    // The class of the object behind the interface, "?" when it has none; only the message of
    // Unnamed uses it.
    std::string className;
    std::string description;
    bool readOnly = false;
    // The names of the labels that the control says label it.
    std::vector<std::string> labelledBy;
};

// The listed roles count whether or not the control can take the focus at the moment. Any other
// role counts only when its state says focusable, so a static text is passed over while a widget
// of an unlisted kind that takes the focus must have a name.
bool IsInteractive(QAccessibleInterface* iface) {
    switch (iface->role()) {
        case QAccessible::Button:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::List:
        case QAccessible::Table:
        case QAccessible::Tree:
        case QAccessible::PageTab:
        case QAccessible::MenuItem:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
            return true;
        default:
            return iface->state().focusable;
    }
}

std::string Utf8(const QString& text) {
    return text.toUtf8().toStdString();
}

// Walks the shown part of a window's tree; the rows of a table are named by
// their texts, which may be empty, and are not looked at.
void Walk(QAccessibleInterface* iface, std::vector<Seen>& seen, bool evenHidden = false) {
    // Callers pass on what queryAccessibleInterface and child gave them without a check, so a null
    // ends here. Nothing is recorded then, and an empty list also satisfies Unnamed; the tests
    // therefore look for certain controls by name as well.
    if (!iface || !iface->isValid())
        return;
    // The return leaves out the whole subtree, not just this element. Menus that have not been
    // popped up are hidden, so their walk needs evenHidden.
    if (iface->state().invisible && !evenHidden)
        return;
    // These return before the children are visited, so whatever lies inside a cell is left out
    // too. The table itself has another role and is recorded before its rows are reached.
    if (iface->role() == QAccessible::Cell || iface->role() == QAccessible::Row ||
        iface->role() == QAccessible::ColumnHeader || iface->role() == QAccessible::RowHeader ||
        iface->role() == QAccessible::Separator)
        return;
    // An interface need not have an object behind it. The cast then gives null, handsFocusOn is
    // false, and the element is judged by its role and state alone.
    auto* widget = qobject_cast<QWidget*>(iface->object());
    // A widget that hands its focus on (the tab widget to its tab bar) is reached through that one.
    const bool handsFocusOn = widget && widget->focusProxy();
    // Being left out here does not end the walk: the loop below still visits the children, so a
    // tab bar is recorded although its tab widget is not.
    if (IsInteractive(iface) && !handsFocusOn) {
        Seen control{iface->role(),
                     Utf8(iface->text(QAccessible::Name)),
                     iface->object() ? iface->object()->metaObject()->className() : "?",
                     Utf8(iface->text(QAccessible::Description)),
                     iface->state().readOnly != 0,
                     {}};
        // These are the labels' own names, with the colon the window shows: a list named "File" is
        // labelled by "File:".
        for (const auto& [label, relation] : iface->relations(QAccessible::Label))
            control.labelledBy.push_back(Utf8(label->text(QAccessible::Name)));
        // A control is recorded before its children, so the list runs from the outside in,
        // siblings in the order of the tree.
        seen.push_back(control);
    }
    for (int i = 0; i < iface->childCount(); ++i)
        Walk(iface->child(i), seen, evenHidden);
}

// Gives copies taken at this moment. After a click or a change of page the window has to be walked
// again.
std::vector<Seen> WalkWindow(QWidget* window) {
    std::vector<Seen> seen;
    Walk(QAccessible::queryAccessibleInterface(window), seen);
    return seen;
}

// Every interactive control has a name; the message names those that have none.
std::string Unnamed(const std::vector<Seen>& seen) {
    // Stays empty when every control has a name, which is what the tests compare with. A push
    // button without one adds "QPushButton (role 43) ".
    std::string unnamed;
    for (const Seen& control : seen) {
        // A name of nothing but blanks counts as none.
        if (QString::fromStdString(control.name).trimmed().isEmpty())
            unnamed += control.className + " (role " + std::to_string(int(control.role)) + ") ";
    }
    return unnamed;
}

// Gives the first match, or null. The pointer leads into the caller's vector, so that vector must
// be a named variable that outlives it and is not changed meanwhile; the result of WalkWindow
// passed straight in would leave it dangling.
const Seen* Find(const std::vector<Seen>& seen, QAccessible::Role role, const std::string& name) {
    for (const Seen& control : seen) {
        if (control.role == role && control.name == name)
            return &control;
    }
    return nullptr;
}

// A multiset, so that two controls with the same name show up as two and a comparison with the
// expected names fails on a duplicate. The order on the window does not matter.
std::multiset<std::string> NamesOf(const std::vector<Seen>& seen, QAccessible::Role role) {
    std::multiset<std::string> names;
    for (const Seen& control : seen) {
        if (control.role == role)
            names.insert(control.name);
    }
    return names;
}

// The shown sheet with one page active.
std::vector<Seen> WalkPage(ProgramSession& session, int index) {
    // The page has to be active before the walk, because Walk passes over what is hidden. That
    // also keeps pages apart whose fields have the same names, such as "Name" on pages 3 and 4.
    session.Sheet()->SetActivePage(index);
    Pump();
    return WalkWindow(session.Sheet());
}

// The ASSERT leaves only this helper when the field is missing, so the caller goes on to check the
// other fields of the page; SCOPED_TRACE puts the field's name into each failure.
void ExpectField(const std::vector<Seen>& seen, const std::string& name, const std::string& label) {
    SCOPED_TRACE(name);
    const Seen* field = Find(seen, QAccessible::EditableText, name);
    ASSERT_NE(field, nullptr) << "no text field named " << name;
    EXPECT_FALSE(field->readOnly);
    // Compared with a list of one: a field with no label fails, and so does one with a second
    // label besides its own.
    EXPECT_EQ(field->labelledBy, std::vector<std::string>{label}) << "labelled by its static text";
}

}  // namespace

TEST(Accessibility, TheMainWindowNamesEveryControl) {
    TempDir dir;
    WriteBytes(dir / "Alpha.pid", "[General]\nServer=Alpha\n");
    ProgramSession session;
    const std::vector<Seen> start = WalkWindow(&session.Main());
    EXPECT_EQ(Unnamed(start), "");
    EXPECT_NE(Find(start, QAccessible::Button, "Cancel"), nullptr);
    EXPECT_NE(Find(start, QAccessible::Button, "Open"), nullptr);
    // The file list is named by its label, "File:".
    const Seen* list = Find(start, QAccessible::ComboBox, "File");
    // Ends the test here, since the next lines read through the pointer; the same holds for the
    // other null checks made with ASSERT.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->labelledBy, std::vector<std::string>{"File:"});
    // Its field hands the focus to the list, and is named as the list is.
    auto* combo = qobject_cast<QComboBox*>(session.Main().GetDlgItem(1018).m_hWnd);
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(combo->lineEdit(), nullptr);
    // Walk leaves this field out because of its focus proxy, so its name is asked for directly.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(combo->lineEdit())->text(QAccessible::Name),
              "File");
    // The viewer: a read-only text, named after what it shows.
    const Seen* viewer = Find(start, QAccessible::EditableText, "Viewer");
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->readOnly);

    // With a file open, the viewer is named after it.
    session.Main().ShowOutputFiles({dir / "Alpha.pid"}, gui::TextEncoding::Utf8);
    QTest::mouseClick(session.Main().GetDlgItem(3).m_hWnd, Qt::LeftButton);
    Pump();
    // The first walk still holds the viewer under its former name, so the window is walked anew
    // and the viewer looked up again by the file's name.
    const std::vector<Seen> reading = WalkWindow(&session.Main());
    EXPECT_EQ(Unnamed(reading), "");
    viewer = Find(reading, QAccessible::EditableText, "Alpha.pid");
    ASSERT_NE(viewer, nullptr) << "the viewer is named after its file";
    EXPECT_TRUE(viewer->readOnly);
    // The name is the bare file name; the description carries the full path.
    EXPECT_EQ(viewer->description, dir / "Alpha.pid");
    QAccessibleInterface* box =
        QAccessible::queryAccessibleInterface(session.Main().GetDlgItem(1006).m_hWnd);
    ASSERT_NE(box, nullptr);
    QAccessibleTextInterface* text = box->textInterface();
    ASSERT_NE(text, nullptr) << "its text can be read aloud";
    // The range from 0 to characterCount covers the whole text, and indexOf gives -1 when the line
    // is not in it.
    EXPECT_NE(text->text(0, text->characterCount()).indexOf("Server=Alpha"), -1);
}

TEST(Accessibility, TheMenusNameEveryItemAndShowTheirKeys) {
    ProgramSession session;
    std::vector<Seen> seen;
    // Starts at each popup menu instead of the menu bar, with evenHidden set because none of them
    // has been opened.
    for (QAction* menu : session.Main().GetMenu()->actions())
        Walk(QAccessible::queryAccessibleInterface(menu->menu()), seen, true);
    EXPECT_EQ(Unnamed(seen), "");
    const std::multiset<std::string> items = NamesOf(seen, QAccessible::MenuItem);
    // Whole names are compared, so "Open Recent" does not count as a second "Open".
    for (const char* item : {"New", "Open", "Open Recent", "Exit", "About"})
        EXPECT_EQ(items.count(item), 1u) << item;
}

TEST(Accessibility, EveryPageOfTheSheetNamesEveryControl) {
    ProgramSession session;
    session.New();
    // WalkPage reads through the sheet's pointer, so the test cannot go on without it.
    ASSERT_NE(session.Sheet(), nullptr);

    const std::vector<Seen> general = WalkPage(session, 0);
    EXPECT_EQ(Unnamed(general), "");
    ExpectField(general, "Server Name", "Server Name:");
    ExpectField(general, "Include path", "Include path:");
    ExpectField(general, "Source path", "Source path:");
    ExpectField(general, "Interface path", "Interface path:");
    for (const char* which : {"Include", "Source", "Interface"}) {
        const std::string name = std::string("Browse for the ") + which + " directory";
        EXPECT_NE(Find(general, QAccessible::Button, name), nullptr) << name;
    }
    // Their captions stay what the template says.
    for (int id : {1003, 1004, 1006}) {
        auto* button = qobject_cast<QPushButton*>(session.Sheet()->m_General.GetDlgItem(id).m_hWnd);
        ASSERT_NE(button, nullptr);
        // All three captions read the same, so only the accessible names checked above tell these
        // buttons apart.
        EXPECT_EQ(button->text(), "...");
    }
    // All five tabs are expected although only one page is shown: the tabs stay visible when their
    // pages are hidden.
    EXPECT_EQ(
        NamesOf(general, QAccessible::PageTab),
        (std::multiset<std::string>{"General", "Buffers", "Structures", "Methods", "Events"}));
    const Seen* run = Find(general, QAccessible::Button, "Run");
    ASSERT_NE(run, nullptr);
    // Looks for the key within the description, which may say more than that.
    EXPECT_NE(run->description.find("Alt+R"), std::string::npos) << run->description;

    const std::vector<Seen> buffers = WalkPage(session, 1);
    EXPECT_EQ(Unnamed(buffers), "");
    // Radio buttons, not check boxes.
    EXPECT_EQ(NamesOf(buffers, QAccessible::RadioButton),
              (std::multiset<std::string>{"One Time", "Each Time"}));
    EXPECT_TRUE(NamesOf(buffers, QAccessible::CheckBox).empty());
    ExpectField(buffers, "Input", "Input:");
    ExpectField(buffers, "Output", "Output:");
    ExpectField(buffers, "Sink-Event", "Sink-Event:");
    ExpectField(buffers, "PipeTimeOut", "PipeTimeOut:");

    const std::vector<Seen> structures = WalkPage(session, 2);
    EXPECT_EQ(Unnamed(structures), "");
    // Alone on its page, the text is named after the page.
    const Seen* text = Find(structures, QAccessible::EditableText, "Structures");
    ASSERT_NE(text, nullptr);
    // The viewer of the main window has the same role but is read-only; this text is for editing.
    EXPECT_FALSE(text->readOnly);

    // Both pages have the same fields and buttons, so one loop serves them; only the table is
    // named after its page.
    for (int index : {3, 4}) {
        const std::vector<Seen> list = WalkPage(session, index);
        const std::string page = index == 3 ? "Methods" : "Events";
        SCOPED_TRACE(page);
        EXPECT_EQ(Unnamed(list), "");
        ExpectField(list, "Name", "Name:");
        ExpectField(list, "Parameters", "Parameters:");
        EXPECT_NE(Find(list, QAccessible::Table, page), nullptr);
        for (const char* button : {"Add", "Delete", "Update"})
            EXPECT_NE(Find(list, QAccessible::Button, button), nullptr) << button;
    }
    // With rows in the lists, nothing changes but the rows.
    session.ShowPage<CMethods>(3).SetDlgItemText(1016, "Ping");
    QTest::mouseClick(session.Sheet()->m_Methods.GetDlgItem(1013).m_hWnd, Qt::LeftButton);
    // Only a name was typed, so a row may hold an empty text. Walk stops at rows and cells, so
    // such a text does not count as a control without a name.
    EXPECT_EQ(Unnamed(WalkPage(session, 3)), "");
}

TEST(Accessibility, TheAboutBoxAndTheMessageBoxesNameEveryControl) {
    ProgramSession session;
    CAboutDlg about;
    // Create returns while the box is up, so the test can walk it and close it afterwards with
    // EndDialog.
    about.Create();
    Pump();
    const std::vector<Seen> box = WalkWindow(&about);
    EXPECT_EQ(Unnamed(box), "");
    EXPECT_NE(Find(box, QAccessible::Button, "OK"), nullptr);
    about.EndDialog(1);

    // The test owns the box. Declared after the session, it is destroyed before the main window
    // that was passed for it.
    std::unique_ptr<QMessageBox> message(
        gui::MakeMessageBox(&session.Main(), "Morvalen", "Error: Server name is empty!"));
    // show returns at once, where exec would wait for an answer.
    message->show();
    Pump();
    const std::vector<Seen> seen = WalkWindow(message.get());
    EXPECT_EQ(Unnamed(seen), "");
    EXPECT_NE(Find(seen, QAccessible::Button, "OK"), nullptr);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(message.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->text(QAccessible::Name), "Morvalen");
    bool textShown = false;
    // The message is a static text, which IsInteractive passes over, so it is looked for among the
    // window's direct children instead of in the list. One match is enough.
    for (int i = 0; i < window->childCount(); ++i)
        textShown |= window->child(i)->text(QAccessible::Name) == "Error: Server name is empty!";
    EXPECT_TRUE(textShown) << "the message is read as the box's text";
}

TEST(Accessibility, NamesComeFromTheStaticTextBeforeAField) {
    const gui::DialogTemplate table{
        9998,
        "Alone",
        200,
        100,
        "MS Sans Serif",
        8,
        {
            {-1, gui::ControlKind::Label, "&Left of it:", 5, 5, 40, 8, 0},
            {1000, gui::ControlKind::Edit, "", 50, 4, 50, 12, gui::kBorder | gui::kTabStop},
            {-1, gui::ControlKind::Label, "Above it:", 5, 25, 40, 8, 0},
            {1001, gui::ControlKind::Edit, "", 5, 36, 50, 12, gui::kBorder | gui::kTabStop},
            {1002, gui::ControlKind::Edit, "", 5, 70, 50, 12, gui::kBorder | gui::kTabStop},
        },
    };
    // The label stands at x 5, y 5 and comes just before the field at x 50, y 4. "&Left of it:"
    // loses its mnemonic sign and its colon.
    EXPECT_EQ(gui::AccessibleNameOf(table, table.controls[1]), "Left of it");
    // Here the label stands at y 25 and its field below it at y 36, both at x 5.
    EXPECT_EQ(gui::AccessibleNameOf(table, table.controls[3]), "Above it");
    // The control before this one is a field and not a label, so no text is left for it and the
    // template's caption steps in.
    EXPECT_EQ(gui::AccessibleNameOf(table, table.controls[4]), "Alone") << "the caption";
    EXPECT_EQ(gui::AccessibleNameOf(table, table.controls[0]), "") << "a label names itself";
}
