/*
 * Puts window, combo box, list and button classes with Windows-style calls on top of Qt widgets.
 * Text enters and leaves as bytes while the widget shows a decoded QString, so the bytes are kept
 * beside what is shown: as widget properties for a window's text, unless its widget holds bytes
 * itself, and as item data for combo entries and list cells. Reading a window's text back prefers
 * those bytes and encodes the shown text only when it has changed. A button click walks up the
 * parents to the nearest CCmdTarget, which gets the control's id.
 */
#include "platform/gui/Controls.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include "platform/gui/Resources.h"
#include "platform/gui/TextEditor.h"
#include "platform/gui/TextEncoding.h"
#include "platform/gui/TextViewer.h"

namespace gui {

namespace {

const char kIdProperty[] = "controlId";

const char kHeldBytes[] = "heldBytes";
const char kHeldText[] = "heldText";
constexpr int kBytesRole = Qt::UserRole;

// The control's text in the toolkit's form, lines joined by "\r\n".
QString ShownText(const QWidget* widget) {
    // The kinds tested here must match those in CWnd::SetWindowText: Hold reads through this
    // function right after the text is set, so a kind missing here would be remembered by its
    // window title.
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title();
    return widget->windowTitle();
}

// Remembers the bytes a control was given with what it shows for them: as
// long as it shows that (compared as it is, nothing turned back), they are its
// text, whatever the encoding could hold.
void Hold(QWidget* widget, const std::string& bytes) {
    widget->setProperty(kHeldBytes, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // Read back from the control, not taken from the caller, so that a change the control itself
    // makes while the text is set does not count as an edit.
    widget->setProperty(kHeldText, ShownText(widget));
}

bool Held(const QWidget* widget, std::string& bytes) {
    const QVariant held = widget->property(kHeldBytes);
    // Once the user has edited the text the two differ and the bytes no longer apply; typing the
    // old text back makes them valid again.
    if (!held.isValid() || widget->property(kHeldText).toString() != ShownText(widget))
        return false;
    const QByteArray data = held.toByteArray();
    bytes.assign(data.constData(), static_cast<size_t>(data.size()));
    return true;
}

QByteArray AsBytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromBytes(const QVariant& data) {
    const QByteArray bytes = data.toByteArray();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

// Bytes that are not UTF-8 become replacement characters here, so text that must come back
// unchanged keeps its bytes separately.
QString ToQt(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQt(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

int ControlId(const QWidget* widget) {
    if (!widget)
        return -1;
    const QVariant id = widget->property(kIdProperty);
    return id.isValid() ? id.toInt() : -1;
}

void SetControlId(QWidget* widget, int id) {
    widget->setProperty(kIdProperty, id);
}

// Begins with widget itself, so a widget that is a command target is its own; null when no
// ancestor is one either.
CCmdTarget* FindCommandTarget(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* target = dynamic_cast<CCmdTarget*>(w))
            return target;
    }
    return nullptr;
}

void CWnd::SetWindowText(const std::string& text) {
    if (!m_hWnd)
        return;
    if (auto* editor = dynamic_cast<CTextEditor*>(m_hWnd)) {
        // It holds the bytes itself.
        editor->SetText(text, TextEncodingOf(m_hWnd));
        return;
    }
    if (auto* viewer = dynamic_cast<CTextViewer*>(m_hWnd)) {
        // It holds bytes itself, shown as UTF-8 when they are.
        viewer->SetEncoding(EncodingFor(text));
        viewer->SetText(text);
        return;
    }
    const QString shown = Decode(text, TextEncodingOf(m_hWnd));
    if (auto* edit = qobject_cast<QLineEdit*>(m_hWnd)) {
        // The toolkit's limit would cut a long text short.
        edit->setMaxLength(std::max<int>(edit->maxLength(), static_cast<int>(shown.size())));
        edit->setText(shown);
    } else if (auto* combo = qobject_cast<QComboBox*>(m_hWnd)) {
        combo->setEditText(shown);
    } else if (auto* button = qobject_cast<QAbstractButton*>(m_hWnd)) {
        button->setText(shown);
    } else if (auto* label = qobject_cast<QLabel*>(m_hWnd)) {
        label->setText(shown);
    } else if (auto* group = qobject_cast<QGroupBox*>(m_hWnd)) {
        group->setTitle(shown);
    } else {
        m_hWnd->setWindowTitle(shown);
    }
    Hold(m_hWnd, text);
}

// This overload has no way to report a character that the encoding cannot hold; the one with
// refused has.
std::string CWnd::GetWindowText() const {
    std::string bytes;
    if (!m_hWnd)
        return bytes;
    if (auto* editor = dynamic_cast<CTextEditor*>(m_hWnd)) {
        editor->Text(bytes, nullptr);
        return bytes;
    }
    if (auto* viewer = dynamic_cast<const CTextViewer*>(m_hWnd))
        return viewer->Text();
    if (Held(m_hWnd, bytes))
        return bytes;
    return EncodeLossy(ShownText(m_hWnd), TextEncodingOf(m_hWnd));
}

// False comes from the editor or from Encode, with refused as they set it; a null window, a viewer
// and held bytes give true and leave refused alone.
bool CWnd::GetWindowText(std::string& bytes, char32_t& refused) const {
    bytes.clear();
    if (auto* editor = dynamic_cast<CTextEditor*>(m_hWnd))
        return editor->Text(bytes, &refused);
    if (auto* viewer = dynamic_cast<const CTextViewer*>(m_hWnd)) {
        bytes = viewer->Text();
        return true;
    }
    if (!m_hWnd || Held(m_hWnd, bytes))
        return true;
    return Encode(ShownText(m_hWnd), TextEncodingOf(m_hWnd), bytes, refused);
}

void CWnd::EnableWindow(bool enable) {
    if (m_hWnd)
        m_hWnd->setEnabled(enable);
}

bool CWnd::IsWindowEnabled() const {
    return m_hWnd && m_hWnd->isEnabled();
}

void CWnd::PostLButtonDown(int x, int y) {
    if (!m_hWnd)
        return;
    // Tied to the control: when it is gone before the queue gets there, the press is dropped.
    QPointer<QWidget> control = m_hWnd;
    QTimer::singleShot(0, m_hWnd, [control, x, y] {
        if (!control)
            return;
        // A press takes the focus; a queued one is not the system's, so give it here.
        control->setFocus(Qt::MouseFocusReason);
        // The position is in the client area: inside the border, where the text is.
        QWidget* target = control;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(control.data()))
            target = area->viewport();
        const QPointF local(x, y);
        QMouseEvent press(QEvent::MouseButtonPress, local, target->mapToGlobal(local),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        // The toolkit's edit boxes keep a pressed state until the button goes up.
        QMouseEvent release(QEvent::MouseButtonRelease, local, target->mapToGlobal(local),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    });
}

// A widget of another kind becomes null, and the combo box calls below then do nothing or give
// their empty answer.
CComboBox::CComboBox(QWidget* widget) : CWnd(qobject_cast<QComboBox*>(widget)) {}

QComboBox* CComboBox::Combo() const {
    return static_cast<QComboBox*>(m_hWnd);
}

void CComboBox::ResetContent() {
    if (Combo()) {
        Combo()->clear();
        Combo()->setCurrentIndex(-1);
        Combo()->setEditText(QString());
    }
}

int CComboBox::InsertString(int index, const std::string& text) {
    if (!Combo())
        return -1;
    // An index out of range appends, so -1 adds at the end; the return value is where the entry
    // landed.
    if (index < 0 || index > Combo()->count())
        index = Combo()->count();
    const int current = Combo()->currentIndex();
    // The entry's bytes go in as item data, for GetLBText to return unchanged whatever Decode made
    // of them.
    Combo()->insertItem(index, Decode(text, TextEncodingOf(m_hWnd)), AsBytes(text));
    // Inserting an entry changes neither the selection nor the edit field.
    if (current < 0) {
        Combo()->setCurrentIndex(-1);
        Combo()->setEditText(QString());
    }
    return index;
}

int CComboBox::SetCurSel(int index) {
    if (!Combo())
        return -1;
    // An index out of range clears the selection and the edit field; -1 is thus both a way to ask
    // for that and the answer.
    if (index < 0 || index >= Combo()->count()) {
        Combo()->setCurrentIndex(-1);
        Combo()->setEditText(QString());
        return -1;
    }
    Combo()->setCurrentIndex(index);
    return index;
}

int CComboBox::GetCurSel() const {
    return Combo() ? Combo()->currentIndex() : -1;
}

int CComboBox::GetCount() const {
    return Combo() ? Combo()->count() : 0;
}

std::string CComboBox::GetLBText(int index) const {
    if (!Combo() || index < 0 || index >= Combo()->count())
        return "";
    return FromBytes(Combo()->itemData(index));
}

CListCtrl::CListCtrl(QWidget* parent, unsigned style) : QTableWidget(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode((style & kSingleSel) ? QAbstractItemView::SingleSelection
                                          : QAbstractItemView::ExtendedSelection);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(false);
    if (!(style & kShowSelAlways)) {
        // Without the focus the selection is not drawn.
        QPalette colours = palette();
        colours.setColor(QPalette::Inactive, QPalette::Highlight,
                         colours.color(QPalette::Inactive, QPalette::Base));
        colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         colours.color(QPalette::Inactive, QPalette::Text));
        setPalette(colours);
    }
}

// Replaces the whole style, so a caller that adds one flag has to pass the old ones too; the
// constructor's item selection and hidden grid hold until the first call.
unsigned CListCtrl::SetExtendedStyle(unsigned style) {
    const unsigned previous = m_extendedStyle;
    m_extendedStyle = style;
    setSelectionBehavior((style & LVS_EX_FULLROWSELECT) ? QAbstractItemView::SelectRows
                                                        : QAbstractItemView::SelectItems);
    setShowGrid((style & LVS_EX_GRIDLINES) != 0);
    return previous;
}

int CListCtrl::InsertColumn(int column, const std::string& heading, int format, int width) {
    if (column < 0 || column > columnCount())
        column = columnCount();
    insertColumn(column);
    auto* header = new QTableWidgetItem(ToQt(heading));
    // Any format but LVCFMT_LEFT aligns right. This concerns the heading alone; the cells are not
    // touched.
    header->setTextAlignment((format == LVCFMT_LEFT ? Qt::AlignLeft : Qt::AlignRight) |
                             Qt::AlignVCenter);
    setHorizontalHeaderItem(column, header);
    setColumnWidth(column, width);
    return column;
}

TextEncoding CListCtrl::Encoding() const {
    // Looked up at the first cell and then kept: a later change in what TextEncodingOf would give
    // is not seen.
    if (!m_encoding)
        m_encoding = TextEncodingOf(this);
    return *m_encoding;
}

int CListCtrl::InsertItem(int row, const std::string& text) {
    if (row < 0 || row > rowCount())
        row = rowCount();
    insertRow(row);
    // Each cell gets an item, empty ones too, because SetItemText and GetItemText use item(row,
    // column) without testing for null. The columns must therefore be in place before the rows.
    for (int column = 0; column < columnCount(); ++column) {
        auto* cell = new QTableWidgetItem(column == 0 ? Decode(text, Encoding()) : QString());
        cell->setData(kBytesRole, AsBytes(column == 0 ? text : std::string()));
        cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        setItem(row, column, cell);
    }
    return row;
}

bool CListCtrl::SetItemText(int row, int column, const std::string& text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return false;
    // Shown text and bytes change together, since GetItemText reads the bytes alone.
    item(row, column)->setText(Decode(text, Encoding()));
    item(row, column)->setData(kBytesRole, AsBytes(text));
    return true;
}

std::string CListCtrl::GetItemText(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return "";
    return FromBytes(item(row, column)->data(kBytesRole));
}

bool CListCtrl::DeleteItem(int row) {
    if (row < 0 || row >= rowCount())
        return false;
    const bool wasFocus = currentIndex().isValid() && currentIndex().row() == row;
    removeRow(row);
    // The toolkit hands the focus to a neighbour; the list keeps no focus row instead.
    if (wasFocus)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    return true;
}

// mask says which states to change and state gives their new values: state 0 with mask
// LVIS_SELECTED deselects the row, and states outside mask stay as they are.
bool CListCtrl::SetItemState(int row, unsigned state, unsigned mask) {
    if (row < 0 || row >= rowCount())
        return false;
    const QModelIndex index = model()->index(row, 0);
    if (mask & LVIS_SELECTED) {
        // Rows takes in the whole row even when single cells are selectable, as GetItemState
        // counts a row as selected only when all of it is.
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Rows;
        // ClearAndSelect drops the row selected before, which a single-selection list needs;
        // Select adds to the others.
        if (state & LVIS_SELECTED)
            flags |= selectionMode() == SingleSelection ? QItemSelectionModel::ClearAndSelect
                                                        : QItemSelectionModel::Select;
        else
            flags |= QItemSelectionModel::Deselect;
        selectionModel()->select(index, flags);
    }
    if (mask & LVIS_FOCUSED) {
        // NoUpdate moves the focus without touching the selection. Taking the focus from a row
        // that does not have it leaves it where it is.
        if (state & LVIS_FOCUSED)
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        else if (currentIndex().row() == row)
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    return true;
}

unsigned CListCtrl::GetItemState(int row, unsigned mask) const {
    unsigned state = 0;
    if (row < 0 || row >= rowCount())
        return 0;
    if (currentIndex().isValid() && currentIndex().row() == row)
        state |= LVIS_FOCUSED;
    if (selectionModel()->isRowSelected(row, QModelIndex()))
        state |= LVIS_SELECTED;
    return state & mask;
}

// The search begins after start, so -1 starts at row 0. A row must have all the states in flags:
// with LVIS_SELECTED and LVIS_FOCUSED together, a row that is only selected is passed over.
int CListCtrl::GetNextItem(int start, unsigned flags) const {
    for (int row = start + 1; row < rowCount(); ++row) {
        if ((GetItemState(row, flags) & flags) == flags)
            return row;
    }
    return -1;
}

int CListCtrl::GetSelectedCount() const {
    int count = 0;
    for (int row = 0; row < rowCount(); ++row)
        count += selectionModel()->isRowSelected(row, QModelIndex()) ? 1 : 0;
    return count;
}

QRect CListCtrl::GetItemRect(int row) const {
    if (row < 0 || row >= rowCount())
        return QRect();
    // visualRect covers one cell, so the row's cells are joined; the position is relative to the
    // viewport and moves with scrolling.
    QRect rect = visualRect(model()->index(row, 0));
    for (int column = 1; column < columnCount(); ++column)
        rect = rect.united(visualRect(model()->index(row, column)));
    return rect;
}

void CListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    // The base class goes first, so the selection is up to date when the owner hears NM_CLICK. It
    // is sent wherever in the list the button goes up, on a row or not.
    QTableWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_notify)
        m_notify(NM_CLICK);
}

void CListCtrl::focusInEvent(QFocusEvent* event) {
    // Noted before the base class runs, because its handler may make a cell current when none is.
    const bool hadFocusRow = currentIndex().isValid();
    QTableWidget::focusInEvent(event);
    // Taking the keyboard focus gives no row the focus state.
    if (!hadFocusRow && currentIndex().isValid())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

bool CButton::Create(const char* caption, unsigned style, const QRect& rect, QWidget* parent,
                     int id) {
    // Always a plain push button: visibility and focus are set here, not by style.
    (void)style;
    setParent(parent);
    setText(QString::fromLatin1(caption));
    setGeometry(rect);
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::ClickFocus);
    SetControlId(this, id);
    hide();
    // Runs with parent, text and id in place but before the click is connected; -1 makes Create
    // fail and leaves the button without its click handler.
    if (OnCreate() == -1)
        return false;
    connect(this, &QPushButton::clicked, this, [this] {
        // The target and the id are looked up at each click, so a later change of parent or id is
        // followed; with no target above the button the click is dropped.
        if (CCmdTarget* target = FindCommandTarget(parentWidget()))
            target->OnCommand(static_cast<unsigned>(ControlId(this)));
    });
    return true;
}

}  // namespace gui
