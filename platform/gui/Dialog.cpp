/*
 * Turns dialog templates into Qt windows and carries their clicks, keys and menu choices to
 * handlers kept by control id. CTemplateWnd is the shared half: it finds the template, scales it
 * with the template's font, builds the widgets and keeps the id maps that lookups and dispatch go
 * through. CDialog adds a top-level window, a menu and the OK, Cancel and exit commands, while
 * CPropertyPage is its own client area. Controls are built before OnInitDialog runs, so that hook
 * can look them up. User input ends in OnCommand or OnNotify with an id, which is why a button
 * click, the Escape key and the close box can share a handler.
 */
#include "platform/gui/Dialog.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/gui/PropertySheet.h"
#include "platform/gui/TextEditor.h"
#include "platform/gui/TextViewer.h"
#include "platform/gui/WinApp.h"

namespace gui {

namespace {

// A command word packs two numbers: 0x00020005 gives control id 5 here and notification code 2
// from HighWord.
unsigned LowWord(unsigned value) {
    return value & 0xFFFFu;
}

unsigned HighWord(unsigned value) {
    return value >> 16;
}

// Without the tab-stop style a control still takes the focus from a mouse click, but the Tab key
// and SetDefaultFocus pass it by.
Qt::FocusPolicy Focus(const ControlTemplate& control) {
    return (control.style & kTabStop) ? Qt::StrongFocus : Qt::ClickFocus;
}

// Builds the widget for one template entry as a child of client, placed in pixels. The caller must
// have set the client's font already, because the combo box case measures itself with the font it
// inherits.
QWidget* MakeControl(const ControlTemplate& control, QWidget* client, const DialogUnits& units) {
    const QString text = QString::fromLatin1(control.text ? control.text : "");
    const QRect rect = units.Rect(control.x, control.y, control.cx, control.cy);
    QWidget* widget = nullptr;
    switch (control.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* button = new QPushButton(text, client);
            // Enter is the dialog's business (HandleDialogKey), not the button's own.
            button->setAutoDefault(false);
            button->setDefault(control.kind == ControlKind::DefPushButton);
            button->setFocusPolicy(Focus(control));
            widget = button;
            break;
        }
        case ControlKind::AutoRadioButton: {
            auto* radio = new QRadioButton(text, client);
            // The control group (a QButtonGroup, BuildControls) decides what a
            // check clears; exclusive, the button is also exposed as a radio
            // button rather than a check box to assistive technologies.
            radio->setAutoExclusive(true);
            radio->setFocusPolicy(Focus(control));
            widget = radio;
            break;
        }
        case ControlKind::GroupBox: {
            auto* group = new QGroupBox(text, client);
            group->setFocusPolicy(Qt::NoFocus);
            // The controls a group box surrounds are its siblings, not its children, so the frame
            // must let mouse events through to whatever lies under it.
            group->setAttribute(Qt::WA_TransparentForMouseEvents);
            widget = group;
            break;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(text, client);
            // Left to itself, a QLabel guesses from the text whether it is markup; template texts
            // are to be shown as written.
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setFocusPolicy(Qt::NoFocus);
            widget = label;
            break;
        }
        case ControlKind::Edit:
            if ((control.style & kMultiLine) && (control.style & kReadOnly)) {
                auto* viewer = new CTextViewer(client);
                viewer->setVerticalScrollBarPolicy(
                    (control.style & kVScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
                viewer->setHorizontalScrollBarPolicy(
                    (control.style & kHScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
                viewer->setFrameShape((control.style & kBorder) ? QFrame::StyledPanel
                                                                : QFrame::NoFrame);
                viewer->setFocusPolicy(Focus(control));
                widget = viewer;
            } else if (control.style & kMultiLine) {
                auto* box = new CTextEditor(client);
                box->setVerticalScrollBarPolicy((control.style & kVScroll) ? Qt::ScrollBarAlwaysOn
                                                                           : Qt::ScrollBarAsNeeded);
                box->setHorizontalScrollBarPolicy(
                    (control.style & kHScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
                box->setFrameShape((control.style & kBorder) ? QFrame::StyledPanel
                                                             : QFrame::NoFrame);
                box->setFocusPolicy(Focus(control));
                widget = box;
            } else {
                auto* edit = new QLineEdit(client);
                edit->setFrame((control.style & kBorder) != 0);
                edit->setReadOnly((control.style & kReadOnly) != 0);
                edit->setFocusPolicy(Focus(control));
                widget = edit;
            }
            break;
        case ControlKind::ComboBox: {
            auto* combo = new QComboBox(client);
            combo->setEditable((control.style & kDropDown) != 0);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setFocusPolicy(Focus(control));
            // The template's height includes the drop-down list.
            const int fieldHeight = combo->sizeHint().height();
            // What remains of the template's height after the closed field is divided into rows.
            // With a rectangle 100 pixels high, a field of 22 and a font height of 13, a row is 15
            // and 78 / 15 gives 5 visible items. A rectangle no taller than the field still gives
            // 1.
            const int rowHeight = combo->fontMetrics().height() + 2;
            combo->setMaxVisibleItems(std::max(1, (rect.height() - fieldHeight) / rowHeight));
            combo->setGeometry(rect.x(), rect.y(), rect.width(), fieldHeight);
            combo->setCurrentIndex(-1);
            combo->setEditText(QString());
            widget = combo;
            break;
        }
        case ControlKind::ListView: {
            auto* list = new CListCtrl(client, control.style);
            list->setFocusPolicy(Focus(control));
            widget = list;
            break;
        }
        case ControlKind::Icon: {
            auto* picture = new QLabel(client);
            // An icon entry's text holds the icon's number in decimal; text that is not a number
            // becomes 0.
            picture->setPixmap(LoadIcon(text.toInt()).pixmap(32, 32));
            picture->setFocusPolicy(Qt::NoFocus);
            // A picture control takes the size of its icon.
            picture->setGeometry(rect.x(), rect.y(), 32, 32);
            widget = picture;
            break;
        }
    }
    // The combo box and the icon set their own geometry above, since their template rectangle is
    // not the size they show at.
    if (control.kind != ControlKind::ComboBox && control.kind != ControlKind::Icon)
        widget->setGeometry(rect);
    if (control.style & kGroup)
        widget->setProperty("startsGroup", true);
    return widget;
}

// A static text as a name: mnemonic marks and the trailing colon dropped.
QString NameOfLabel(const char* text) {
    QString name = QString::fromLatin1(text ? text : "");
    // A doubled mark stands for a real ampersand, so it is parked as character 1 while the single
    // marks are removed, then put back. "Save && &Close:" becomes "Save & Close:" here and loses
    // its colon below.
    name.replace("&&", QString(QChar(1))).remove('&').replace(QChar(1), '&');
    name = name.trimmed();
    while (name.endsWith(':'))
        name.chop(1);
    return name.trimmed();
}

// Tells which kinds need a name from elsewhere. Buttons, group boxes and labels show a text of
// their own, which already serves as their accessible name.
bool NamedByLabel(const ControlTemplate& control) {
    switch (control.kind) {
        case ControlKind::Edit:
            // The viewer (read-only, multi-line) names itself after its file.
            return !((control.style & kMultiLine) && (control.style & kReadOnly));
        case ControlKind::ComboBox:
        case ControlKind::ListView:
            return true;
        default:
            return false;
    }
}

// The static text a reader of the template sees before a field: the nearest
// label to its left on its row, else one just above it; null when none.
const ControlTemplate* LabelBefore(const DialogTemplate& dialog, const ControlTemplate& field) {
    const ControlTemplate* left = nullptr;
    const ControlTemplate* above = nullptr;
    for (const ControlTemplate& label : dialog.controls) {
        if (label.kind != ControlKind::Label || !label.text || !*label.text)
            continue;
        // The two vertical spans must truly overlap. A field at y 20, 12 high, shares its row with
        // a label at y 22, 8 high; a label at y 10, 10 high, ends exactly at 20 and does not, so
        // it is tried as a label above with gap 0.
        const bool sameRow = label.y < field.y + field.cy && field.y < label.y + label.cy;
        if (sameRow && label.x < field.x) {
            // The greatest x among the labels to the left is the nearest one; with equal x the
            // earlier entry stays.
            if (!left || label.x > left->x)
                left = &label;
            continue;
        }
        const int gap = field.y - (label.y + label.cy);
        const bool overlapsAcross = label.x < field.x + field.cx && field.x < label.x + label.cx;
        // A label counts as just above when the gap is at most its own height: one 8 high ending
        // at y 18 serves a field at y 24 (gap 6) but not one at y 30 (gap 12). A label on the
        // field's row but not to its left has a negative gap and drops out here.
        if (gap >= 0 && gap <= label.cy && overlapsAcross) {
            if (!above || label.y > above->y)
                above = &label;
        }
    }
    // A label on the row wins over one above, however near the latter is.
    return left ? left : above;
}

// The name of a labelled field whose label is `label` (LabelBefore).
QString NameFromLabel(const DialogTemplate& dialog, const ControlTemplate* label) {
    if (label)
        return NameOfLabel(label->text);
    // A field alone on its page (the structures text, a page's list) is what the page is.
    return NameOfLabel(dialog.caption);
}

}  // namespace

// Works from the template alone, so it needs no built window. It shares its steps with
// NameControls, so both arrive at the same name; the result is empty for kinds that are not named
// by a label.
QString AccessibleNameOf(const DialogTemplate& dialog, const ControlTemplate& control) {
    if (!NamedByLabel(control))
        return QString();
    return NameFromLabel(dialog, LabelBefore(dialog, control));
}

namespace {

// Accessible names and labelled-by relations from the template (AccessibleNameOf).
void NameControls(const DialogTemplate& dialog, const std::vector<QWidget*>& built) {
    // Relies on built running parallel to dialog.controls, one widget per entry in the same order;
    // BuildControls pushes a widget for each entry to keep it so.
    for (size_t i = 0; i < built.size(); ++i) {
        const ControlTemplate& control = dialog.controls[i];
        if (!NamedByLabel(control))
            continue;
        const ControlTemplate* label = LabelBefore(dialog, control);
        const QString name = NameFromLabel(dialog, label);
        if (name.isEmpty())
            continue;
        QWidget* field = built[i];
        field->setAccessibleName(name);
        // In an editable combo box the typing goes on in an inner line edit, which needs the name
        // as well.
        if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
            combo->lineEdit()->setAccessibleName(name);
        // The label names the field for a screen reader too (its labelled-by
        // relation); a label without a mnemonic takes no key for it.
        if (label) {
            // LabelBefore returns a pointer into dialog.controls, so the subtraction yields the
            // label's index: a label at controls[3] is the widget built[3]. A copy of the entry
            // would break this.
            auto* shown =
                qobject_cast<QLabel*>(built[static_cast<size_t>(label - dialog.controls.data())]);
            // When two fields share a label, the first one keeps it as buddy. Labels with a
            // mnemonic are left to BuildControls, which ties them to the next control that can
            // take the focus.
            if (shown && !shown->buddy() && !shown->text().contains('&'))
                shown->setBuddy(field);
        }
    }
}

}  // namespace

CTemplateWnd::CTemplateWnd(int templateId) : m_nTemplateId(templateId) {}

// Keeps a pointer to the table rather than a copy, so the table must outlive the window.
CTemplateWnd::CTemplateWnd(const DialogTemplate& table)
    : m_nTemplateId(table.id), m_pTemplate(&table) {}

// Looks the template up on first use and remembers it. An unknown id yields an empty template with
// no controls and zero size, so callers always get a valid reference. The fallback is static
// because the window keeps pointing at it.
const DialogTemplate& CTemplateWnd::Template() const {
    if (!m_pTemplate) {
        m_pTemplate = FindDialog(m_nTemplateId);
        if (!m_pTemplate) {
            static const DialogTemplate empty{0, "", 0, 0, "MS Sans Serif", 8, {}};
            m_pTemplate = &empty;
        }
    }
    return *m_pTemplate;
}

// Made on first use from the template's font, so positions and sizes scale with the font the
// controls are drawn in.
const DialogUnits& CTemplateWnd::Units() const {
    if (!m_pUnits)
        m_pUnits =
            std::make_unique<DialogUnits>(FindFont(Template().fontFace, Template().pointSize));
    return *m_pUnits;
}

QSize CTemplateWnd::TemplateSize() const {
    return QSize(Units().X(Template().cx), Units().Y(Template().cy));
}

// Fills client from the template, once; later calls return at the flag. The first pass creates and
// connects the widgets in template order. The naming and the second pass come after it because
// they look ahead to, or back at, other entries' widgets.
void CTemplateWnd::BuildControls(QWidget* client) {
    if (m_bCreated)
        return;
    m_bCreated = true;
    m_pClient = client;
    const DialogTemplate& dialog = Template();
    // Set before any control is made: the children inherit this font, and both the combo box
    // height and the label widths are measured with it.
    client->setFont(FindFont(dialog.fontFace, dialog.pointSize));
    std::vector<QWidget*> built;
    QButtonGroup* radios = nullptr;
    for (const ControlTemplate& control : dialog.controls) {
        QWidget* widget = MakeControl(control, client, Units());
        built.push_back(widget);
        SetControlId(widget, control.id);
        // Entries with id -1 cannot be looked up by GetDlgItem. If an id occurs twice, the later
        // control replaces the earlier one in the map.
        if (control.id != -1)
            m_controls[control.id] = widget;
        // Automatic radio buttons of one control group clear each other.
        if (control.style & kGroup)
            radios = nullptr;
        // A group-start style on any kind of control closes the current radio group. Radios A
        // (start), B, C, D (start), E thus form the groups A-B-C and D-E.
        if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            if (!radios)
                radios = new QButtonGroup(client);
            radios->addButton(radio);
        }
        const int id = control.id;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // The clicked signal comes from the user or from click(), not from setChecked(), so
            // CheckDlgButton does not run a handler. The virtual OnCommand is called, which lets
            // CDialog add its own defaults. The id doubles as the command word, with notification
            // code 0.
            QObject::connect(button, &QAbstractButton::clicked, button,
                             [this, id] { OnCommand(static_cast<unsigned>(id)); });
        } else if (auto* list = dynamic_cast<CListCtrl*>(widget)) {
            // The list reports through a plain callback rather than a signal. The cast above is
            // dynamic_cast because CListCtrl declares no Q_OBJECT of its own for qobject_cast to
            // use.
            list->m_notify = [this, id](int code) { OnNotify(id, code); };
        }
    }
    NameControls(dialog, built);
    for (size_t i = 0; i < built.size(); ++i) {
        // A mnemonic in a label moves the focus to the control after it.
        auto* label = qobject_cast<QLabel*>(built[i]);
        if (label && label->text().contains('&')) {
            for (size_t j = i + 1; j < built.size(); ++j) {
                // Other labels, group boxes and icons take no focus and are skipped.
                if (built[j]->focusPolicy() != Qt::NoFocus) {
                    label->setBuddy(built[j]);
                    break;
                }
            }
        }
        // Icon controls are QLabels too; the pixmap test keeps them at their fixed size.
        if (label && label->pixmap().isNull()) {
            // The substitute font is wider than the one the template was laid out for:
            // a label grows to show its whole text, as far as the window allows.
            const int needed =
                label->fontMetrics().horizontalAdvance(label->text().remove('&')) + 1;
            // For a label at x 100, 60 wide, in a window 300 wide, the room is 200: a text needing
            // 90 gets 90, one needing 250 is held to 200.
            const int room = TemplateSize().width() - label->x();
            if (needed > label->width())
                label->resize(std::min(needed, room), label->height());
        }
        // Puts the frame at the bottom of the stacking order, so it does not cover the controls
        // inside it.
        if (qobject_cast<QGroupBox*>(built[i]))
            built[i]->lower();
        built[i]->show();
    }
}

// Focuses the first enabled child with a tab stop. Does nothing before BuildControls has set the
// client, and leaves the focus alone when no child qualifies.
void CTemplateWnd::SetDefaultFocus() {
    if (!m_pClient)
        return;
    for (QWidget* child : m_pClient->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->focusPolicy() & Qt::TabFocus && child->isEnabled()) {
            child->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// An unknown id gives a CWnd without a widget, which tests false. The checks and casts built on
// this method handle that null themselves.
CWnd CTemplateWnd::GetDlgItem(int id) const {
    auto found = m_controls.find(id);
    return CWnd(found == m_controls.end() ? nullptr : found->second);
}

int CTemplateWnd::IsDlgButtonChecked(int id) const {
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id).m_hWnd);
    return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CTemplateWnd::CheckDlgButton(int id, int check) {
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id).m_hWnd);
    if (!button)
        return;
    // Setting a state leaves the other buttons of the group alone, so the
    // group's own exclusiveness must not step in.
    QButtonGroup* group = button->group();
    const bool exclusive = group && group->exclusive();
    // An exclusive group would clear the other buttons on a check and refuse to clear its checked
    // button. With this off, checking B while A is checked leaves both checked, so a caller moving
    // the choice must also clear A.
    if (exclusive)
        group->setExclusive(false);
    button->setChecked(check == BST_CHECKED);
    if (exclusive)
        group->setExclusive(true);
}

CListCtrl* CTemplateWnd::GetListCtrl(int id) const {
    return dynamic_cast<CListCtrl*>(GetDlgItem(id).m_hWnd);
}

// Runs the handler registered for a control id. A command word with a notification code in its
// high half is not a click and is refused. The result says whether a handler was found, which
// CDialog uses to decide on its defaults.
bool CTemplateWnd::OnCommand(unsigned wParam) {
    if (HighWord(wParam) != 0)
        return false;
    auto found = m_clicked.find(static_cast<int>(LowWord(wParam)));
    if (found == m_clicked.end())
        return false;
    found->second();
    return true;
}

void CTemplateWnd::OnNotify(int id, int code) {
    // Handlers are kept by id and code together, so one list can have separate handlers for
    // different codes; a pair without a handler is ignored.
    auto found = m_notified.find({id, code});
    if (found != m_notified.end())
        found->second();
}

// Returns true when the key has been used up, false when the caller should pass it on. Escape
// sends Cancel. Enter tries the focused push button, then the visible default button, and failing
// both sends OK. Keys with modifiers are left alone, except the keypad's Enter, which Qt marks
// with a modifier of its own.
bool HandleDialogKey(QWidget* window, CCmdTarget* target, QKeyEvent* event) {
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (!plain)
        return false;
    if (event->key() == Qt::Key_Escape) {
        target->OnCommand(IDCANCEL);
        return true;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // A push button with the focus is the default one while it has it.
    auto* focused = qobject_cast<QPushButton*>(window->focusWidget());
    if (focused) {
        focused->click();
        return true;
    }
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        // A disabled default button still uses up the key; otherwise Enter would fall through to
        // the OK command that the disabled button is holding back.
        if (button->isDefault() && button->isVisible()) {
            if (button->isEnabled())
                button->click();
            return true;
        }
    }
    target->OnCommand(IDOK);
    return true;
}

CDialog::CDialog(int templateId, QWidget* parent) : QDialog(parent), CTemplateWnd(templateId) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
}

CDialog::CDialog(const DialogTemplate& table, QWidget* parent)
    : QDialog(parent), CTemplateWnd(table) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
}

CDialog::~CDialog() = default;

// Builds the window once, on the first DoModal or Create, and leaves it hidden. The fixed-size
// constraint makes the dialog follow its layout, so a menu bar added later enlarges the window
// instead of squeezing the client area.
void CDialog::CreateWindow() {
    if (IsCreated())
        return;
    setWindowTitle(QString::fromLatin1(Template().caption));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* client = new QWidget(this);
    client->setFixedSize(TemplateSize());
    layout->addWidget(client);
    BuildControls(client);
    // A true result asks for the default focus; an OnInitDialog that has placed the focus itself
    // returns false to keep it.
    if (OnInitDialog())
        SetDefaultFocus();
}

int CDialog::DoModal() {
    // A dialog made without a parent belongs to the application's main window,
    // as the platform's dialogs do: it opens centred on that window and stays above it.
    CWinApp* app = AfxGetApp();
    QWidget* main = app ? app->m_pMainWnd : nullptr;
    // The current flags are passed along because setParent() with a parent alone would clear them
    // and embed the dialog in the main window as a plain child.
    if (!parentWidget() && main && main != this && main->isVisible())
        setParent(main, windowFlags());
    CreateWindow();
    return exec();
}

bool CDialog::Create() {
    CreateWindow();
    show();
    return true;
}

void CDialog::EndDialog(int result) {
    // Windows owned by this one end with it.
    for (QObject* child : children()) {
        // The isWindow() test separates owned windows from the client area and menu bar, which are
        // children too.
        auto* owned = qobject_cast<QWidget*>(child);
        if (owned && owned->isWindow() && owned->isVisible())
            owned->close();
    }
    // Hides the dialog and makes result the value that exec(), and so DoModal, returns.
    done(result);
}

// Replaces the whole menu; the bar itself is reused. CreateWindow must have run first, since it
// makes the layout the bar is placed in. Choices go through OnCommand like button clicks, so a
// menu item and a button with the same number share a handler.
void CDialog::SetMenu(const MenuTemplate& menu) {
    if (!m_pMenuBar) {
        m_pMenuBar = new QMenuBar(this);
        layout()->setMenuBar(m_pMenuBar);
    }
    m_pMenuBar->clear();
    m_menuActions.clear();
    for (const MenuPopup& popup : menu.popups) {
        QMenu* items = m_pMenuBar->addMenu(QString::fromLatin1(popup.text));
        for (const MenuItem& item : popup.items) {
            const unsigned command = static_cast<unsigned>(item.command);
            QAction* action = items->addAction(QString::fromLatin1(item.text));
            connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
            // If a command appears in several places of the menu, MenuAction finds the last one
            // added.
            m_menuActions[command] = action;
        }
    }
}

QAction* CDialog::MenuAction(unsigned command) const {
    auto found = m_menuActions.find(command);
    return found == m_menuActions.end() ? nullptr : found->second;
}

void CDialog::SetIcon(const QIcon& icon, bool) {
    setWindowIcon(icon);
}

// Registered handlers come first, so a dialog can replace what OK, Cancel or exit does by
// registering that id. The switch compares the whole word, so a word with a notification code does
// not pass for OK or Cancel.
bool CDialog::OnCommand(unsigned wParam) {
    if (CTemplateWnd::OnCommand(wParam))
        return true;
    switch (wParam) {
        case IDOK:
            OnOK();
            return true;
        case IDCANCEL:
            OnCancel();
            return true;
        case ID_APP_EXIT:
            if (AfxGetApp())
                AfxGetApp()->OnAppExit();
            return true;
        default:
            return false;
    }
}

void CDialog::keyPressEvent(QKeyEvent* event) {
    if (!HandleDialogKey(this, this, event))
        QDialog::keyPressEvent(event);
}

void CDialog::closeEvent(QCloseEvent* event) {
    // The close box is the Cancel command.
    event->ignore();
    // With the event ignored, Qt leaves the window open; it closes when the Cancel handling ends
    // the dialog.
    OnCommand(IDCANCEL);
}

// Qt's own way of dismissing a dialog is turned into the Cancel command as well. Cancel handling
// must therefore finish through EndDialog: calling reject() from it would lead straight back here.
void CDialog::reject() {
    OnCommand(IDCANCEL);
}

CPropertyPage::CPropertyPage(int templateId) : CTemplateWnd(templateId) {}

CPropertyPage::~CPropertyPage() {
    // Pages may die before their sheet's window (they are members of the sheet).
    if (m_pSheet)
        m_pSheet->DetachPage(this);
}

std::string CPropertyPage::Caption() const {
    return Template().caption;
}

// The page is its own client area, so it needs no inner widget or layout. As in CDialog, the
// controls exist before OnInitDialog runs, and a repeated call does nothing.
void CPropertyPage::CreatePage() {
    if (IsCreated())
        return;
    BuildControls(this);
    if (OnInitDialog())
        SetDefaultFocus();
}

// Registered handlers are all a page has: OK and Cancel have no default here, and an unhandled
// command returns false.
bool CPropertyPage::OnCommand(unsigned wParam) {
    return CTemplateWnd::OnCommand(wParam);
}

}  // namespace gui
