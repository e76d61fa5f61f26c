#pragma once
// Dialogs and property pages built from their templates: the controls are
// made from the table at absolute positions in dialog units, and addressed
// by control id.
#include <QDialog>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/gui/Controls.h"
#include "platform/gui/DialogUnits.h"
#include "platform/gui/Resources.h"

class QAction;
class QMenuBar;

namespace gui {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

// The controls of one template and the message map of the window that holds them.
// What a screen reader calls a control of a template: the static text before
// a field ("Server Name:" gives "Server Name"), or the template's caption for
// a field without one; empty for controls named by their own text.
QString AccessibleNameOf(const DialogTemplate& dialog, const ControlTemplate& control);

class CTemplateWnd : public CCmdTarget {
  public:
    explicit CTemplateWnd(int templateId);
    // A table of its own rather than one of the program's resources.
    explicit CTemplateWnd(const DialogTemplate& table);
    ~CTemplateWnd() override = default;

    int TemplateId() const { return m_nTemplateId; }
    const DialogTemplate& Template() const;
    const DialogUnits& Units() const;
    bool IsCreated() const { return m_bCreated; }

    CWnd GetDlgItem(int id) const;
    std::string GetDlgItemText(int id) const { return GetDlgItem(id).GetWindowText(); }
    void SetDlgItemText(int id, const std::string& text) { GetDlgItem(id).SetWindowText(text); }
    int IsDlgButtonChecked(int id) const;
    void CheckDlgButton(int id, int check);
    CComboBox GetComboBox(int id) const { return CComboBox(GetDlgItem(id).m_hWnd); }
    CListCtrl* GetListCtrl(int id) const;

    // The size of the template in pixels.
    QSize TemplateSize() const;
    // The widget that holds the controls.
    QWidget* Client() const { return m_pClient; }

    bool OnCommand(unsigned wParam) override;
    void OnNotify(int id, int code) override;

  protected:
    // The message map: button clicks and control notifications.
    void OnClicked(int id, std::function<void()> handler) { m_clicked[id] = std::move(handler); }
    void OnNotifyCode(int id, int code, std::function<void()> handler) {
        m_notified[{id, code}] = std::move(handler);
    }
    // Builds the controls into client, once.
    void BuildControls(QWidget* client);
    // The first tab stop takes the focus (what a true result of OnInitDialog asks for).
    void SetDefaultFocus();
    virtual bool OnInitDialog() { return true; }

  private:
    int m_nTemplateId;
    bool m_bCreated = false;
    QWidget* m_pClient = nullptr;
    mutable const DialogTemplate* m_pTemplate = nullptr;
    mutable std::unique_ptr<DialogUnits> m_pUnits;
    std::map<int, QWidget*> m_controls;
    std::map<int, std::function<void()>> m_clicked;
    std::map<std::pair<int, int>, std::function<void()>> m_notified;
};

// A dialog window. DoModal runs it until EndDialog; Create shows it modeless.
class CDialog : public QDialog, public CTemplateWnd {
  public:
    CDialog(int templateId, QWidget* parent);
    CDialog(const DialogTemplate& table, QWidget* parent);
    ~CDialog() override;

    int DoModal();
    bool Create();
    void EndDialog(int result);

    // The menu bar above the client area; the client keeps its size.
    void SetMenu(const MenuTemplate& menu);
    QMenuBar* GetMenu() const { return m_pMenuBar; }
    // The menu item that sends command, or null.
    QAction* MenuAction(unsigned command) const;
    void SetIcon(const QIcon& icon, bool big);

    bool OnCommand(unsigned wParam) override;

  protected:
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void CreateWindow();

    QMenuBar* m_pMenuBar = nullptr;
    std::map<unsigned, QAction*> m_menuActions;
};

class CPropertySheet;

// One page of a property sheet. Its controls exist from the first time it is shown.
class CPropertyPage : public QWidget, public CTemplateWnd {
  public:
    explicit CPropertyPage(int templateId);
    ~CPropertyPage() override;

    // The tab's text: the template's caption.
    std::string Caption() const;
    CPropertySheet* GetParentSheet() const { return m_pSheet; }

    bool OnCommand(unsigned wParam) override;

  private:
    friend class CPropertySheet;
    void CreatePage();

    CPropertySheet* m_pSheet = nullptr;
};

// Enter and Escape as the dialog manager handles them, for any window with controls.
bool HandleDialogKey(QWidget* window, CCmdTarget* target, QKeyEvent* event);

}  // namespace gui
