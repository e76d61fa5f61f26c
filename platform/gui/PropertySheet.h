#pragma once
// A modeless property sheet: tabbed pages, each created the first time it is
// shown, and no standard buttons (a modeless sheet has none).
#include <QDialog>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"

class QTabWidget;

namespace gui {

class CPropertyPage;

// Header flags.
constexpr unsigned PSH_PROPTITLE = 0x1;
constexpr unsigned PSH_NOAPPLYNOW = 0x80;

struct PROPSHEETHEADER {
    unsigned dwFlags = 0;
};

class CPropertySheet : public QDialog, public CCmdTarget {
  public:
    CPropertySheet(const std::string& caption, QWidget* parentWnd, int selectPage);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    // Takes a page that is being destroyed out of the sheet.
    void DetachPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;

    // Creates the window modeless; false when it has no page.
    bool Create(QWidget* parentWnd);
    // Shows a page, creating it first if it was never shown.
    bool SetActivePage(int index);
    int GetActiveIndex() const;

    QRect GetWindowRect() const;
    void MoveWindow(const QRect& rect, bool repaint);
    QRect GetClientRect() const { return rect(); }

    virtual bool DestroyWindow();

    bool OnCommand(unsigned wParam) override;
    void OnNotify(int, int) override {}

    PROPSHEETHEADER m_psh;

  protected:
    // Lays out the tabs and the largest page, and shows the first page.
    virtual bool OnInitDialog();

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void EnsureCreated(int index);

    std::string m_strCaption;
    int m_nStartPage;
    std::vector<CPropertyPage*> m_pages;
    QTabWidget* m_pTabs = nullptr;
    bool m_bDestroyed = false;
};

}  // namespace gui
