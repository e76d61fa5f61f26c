#pragma once
// Controls addressed the way the dialogs address them: any control through
// CWnd, which wraps its widget (text, enabled state), the combo box, the
// report-view list and the push button that code creates itself.
#include <QPushButton>
#include <QTableWidget>

#include <functional>
#include <optional>
#include <string>

#include "platform/gui/TextEncoding.h"

class QComboBox;

namespace gui {

// Notification codes and states of the report-view list.
constexpr int NM_CLICK = -2;
constexpr unsigned LVIS_FOCUSED = 0x1;
constexpr unsigned LVIS_SELECTED = 0x2;
constexpr unsigned LVNI_FOCUSED = 0x1;
constexpr unsigned LVNI_SELECTED = 0x2;
constexpr unsigned LVS_EX_GRIDLINES = 0x1;
constexpr unsigned LVS_EX_FULLROWSELECT = 0x20;
constexpr int LVCFMT_LEFT = 0;

// The program's own texts (captions, headings), which are plain ASCII. The
// model's texts go through the window's text encoding instead.
QString ToQt(const std::string& text);
std::string FromQt(const QString& text);

// The control id a widget was built with, or -1.
int ControlId(const QWidget* widget);
void SetControlId(QWidget* widget, int id);

// Who receives the commands and notifications of the controls inside it.
class CCmdTarget {
  public:
    virtual ~CCmdTarget() = default;
    // The command word: control id in the low half, notification code in the high half.
    virtual bool OnCommand(unsigned wParam) = 0;
    virtual void OnNotify(int id, int code) = 0;
};

// The nearest window that takes commands, from widget upwards.
CCmdTarget* FindCommandTarget(QWidget* widget);

class CWnd {
  public:
    CWnd(QWidget* widget = nullptr) : m_hWnd(widget) {}

    QWidget* m_hWnd;
    explicit operator bool() const { return m_hWnd != nullptr; }

    // Texts are bytes, shown in the window's text encoding; a text the control
    // still shows as it was given comes back byte for byte. Multi-line edit
    // boxes take and give their lines separated by "\r\n".
    void SetWindowText(const std::string& text);
    // A character the encoding cannot hold comes back as '?'.
    std::string GetWindowText() const;
    // False, with the first such character, instead.
    bool GetWindowText(std::string& bytes, char32_t& refused) const;
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const;
    int GetDlgCtrlID() const { return ControlId(m_hWnd); }
    // Queues a left-button press at (x, y) of the control, as a mouse would.
    void PostLButtonDown(int x, int y);
};

class CComboBox : public CWnd {
  public:
    explicit CComboBox(QWidget* widget = nullptr);

    void ResetContent();
    int InsertString(int index, const std::string& text);
    int SetCurSel(int index);
    int GetCurSel() const;
    int GetCount() const;
    std::string GetLBText(int index) const;

  private:
    QComboBox* Combo() const;
};

// The report-view list. Its focus row (at most one; moved by a mouse click and
// the arrow keys) is not the same thing as its selection.
class CListCtrl : public QTableWidget {
  public:
    CListCtrl(QWidget* parent, unsigned style);

    unsigned SetExtendedStyle(unsigned style);
    int InsertColumn(int column, const std::string& heading, int format, int width);
    int InsertItem(int row, const std::string& text);
    bool SetItemText(int row, int column, const std::string& text);
    std::string GetItemText(int row, int column) const;
    bool DeleteItem(int row);
    int GetItemCount() const { return rowCount(); }
    bool SetItemState(int row, unsigned state, unsigned mask);
    unsigned GetItemState(int row, unsigned mask) const;
    // From start + 1 onwards (start -1: from the first row), the first row in the given state.
    int GetNextItem(int start, unsigned flags) const;
    int GetSelectedCount() const;
    // The rectangle of a row in the list's viewport.
    QRect GetItemRect(int row) const;

    std::function<void(int code)> m_notify;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    // The window's encoding, found once: a list is made inside its window.
    TextEncoding Encoding() const;

    unsigned m_extendedStyle = 0;
    mutable std::optional<TextEncoding> m_encoding;
};

// A push button made by code rather than from a template.
class CButton : public QPushButton {
  public:
    CButton() = default;
    // Creates the button's window (hidden) as a child of parent, and runs OnCreate.
    bool Create(const char* caption, unsigned style, const QRect& rect, QWidget* parent, int id);

  protected:
    // The window-creation event: 0 goes on, -1 fails the creation.
    virtual int OnCreate() { return 0; }
};

}  // namespace gui
