#include "platform/gui/PropertySheet.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTabWidget>

#include "platform/gui/Dialog.h"

namespace gui {

namespace {

// Space around the tabs, in pixels.
constexpr int kMargin = 7;

}  // namespace

CPropertySheet::CPropertySheet(const std::string& caption, QWidget* parentWnd, int selectPage)
    : QDialog(parentWnd), m_strCaption(caption), m_nStartPage(selectPage) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(false);
}

CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::AddPage(CPropertyPage* page) {
    page->m_pSheet = this;
    m_pages.push_back(page);
}

void CPropertySheet::DetachPage(CPropertyPage* page) {
    std::erase(m_pages, page);
    if (m_pTabs) {
        // Removing a tab moves the current one, which must not create pages any more.
        const QSignalBlocker blocker(m_pTabs);
        m_pTabs->removeTab(m_pTabs->indexOf(page));
    }
    page->m_pSheet = nullptr;
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return m_pages[static_cast<size_t>(index)];
}

bool CPropertySheet::Create(QWidget* parentWnd) {
    if (m_pages.empty())
        return false;
    if (parentWnd != parentWidget())
        setParent(parentWnd, windowFlags());
    std::string title = m_strCaption;
    if (m_psh.dwFlags & PSH_PROPTITLE)
        title += " Properties";
    setWindowTitle(ToQt(title));
    OnInitDialog();
    // Where the platform puts a new sheet: centred on its owner, whatever
    // OnInitDialog made of its size (it keeps the top left of the window).
    if (parentWidget())
        adjustPosition(parentWidget());
    show();
    return true;
}

bool CPropertySheet::OnInitDialog() {
    m_pTabs = new QTabWidget(this);
    QSize largest;
    for (CPropertyPage* page : m_pages) {
        page->setFixedSize(page->TemplateSize());
        largest = largest.expandedTo(page->TemplateSize());
        m_pTabs->addTab(page, ToQt(page->Caption()));
    }
    m_pTabs->setCurrentIndex(-1);
    m_pTabs->move(kMargin, kMargin);
    m_pTabs->resize(m_pTabs->minimumSizeHint().expandedTo(largest));
    // Pages exist from the first time they are shown.
    connect(m_pTabs, &QTabWidget::currentChanged, this,
            [this](int index) { EnsureCreated(index); });
    setFixedSize(m_pTabs->width() + 2 * kMargin, m_pTabs->height() + 2 * kMargin);
    SetActivePage(m_nStartPage < GetPageCount() ? m_nStartPage : 0);
    return true;
}

void CPropertySheet::EnsureCreated(int index) {
    if (CPropertyPage* page = GetPage(index))
        page->CreatePage();
}

bool CPropertySheet::SetActivePage(int index) {
    if (!m_pTabs || !GetPage(index))
        return false;
    EnsureCreated(index);
    m_pTabs->setCurrentIndex(index);
    return true;
}

int CPropertySheet::GetActiveIndex() const {
    return m_pTabs ? m_pTabs->currentIndex() : -1;
}

QRect CPropertySheet::GetWindowRect() const {
    return frameGeometry();
}

void CPropertySheet::MoveWindow(const QRect& rect, bool repaint) {
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                           frame.right() - inner.right(), frame.bottom() - inner.bottom());
    const QRect client = rect.marginsRemoved(margins);
    setFixedSize(client.size());
    move(rect.topLeft());
    if (repaint)
        update();
}

bool CPropertySheet::DestroyWindow() {
    if (m_bDestroyed)
        return false;
    m_bDestroyed = true;
    hide();
    // The object goes once the window's last notification has been handled.
    deleteLater();
    return true;
}

bool CPropertySheet::OnCommand(unsigned) {
    // A modeless sheet has no standard buttons: nothing to do for their commands.
    return false;
}

void CPropertySheet::keyPressEvent(QKeyEvent* event) {
    if (!HandleDialogKey(this, this, event))
        QDialog::keyPressEvent(event);
}

void CPropertySheet::closeEvent(QCloseEvent* event) {
    event->ignore();
    DestroyWindow();
}

void CPropertySheet::reject() {
    OnCommand(IDCANCEL);
}

}  // namespace gui
