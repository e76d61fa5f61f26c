/*
 * Lets the user add, delete, update and pick name and parameter pairs, for whichever model list
 * the derived page names. OnInitDialog copies the model into the rows once, so the project must be
 * loaded before that. From then on the handlers change list control and model together, at the
 * same index and without waiting for Run.
 */
#include "ui/InterfaceListPage.h"

#include "platform/output/Trace.h"
#include "ui/PropertySheetVK.h"
#include "ui/ResourceIds.h"

CInterfaceListPage::CInterfaceListPage(int templateId, CWizard& wizard,
                                       CInterfaceItemArray CWizard::*items)
    : gui::CPropertyPage(templateId), m_wizard(wizard), m_pItems(items) {
    OnClicked(IDC_ADD, [this] { OnAdd(); });
    OnClicked(IDC_DELETE, [this] { OnDelete(); });
    OnClicked(IDC_UPDATE, [this] { OnUpdate(); });
    OnNotifyCode(IDC_ITEM_LIST, gui::NM_CLICK, [this] { OnClickList(); });
}

CInterfaceListPage::~CInterfaceListPage() = default;

// The member pointer selects the list inside the wizard, so the same handlers serve
// CWizard::Methods and CWizard::Events.
CInterfaceItemArray& CInterfaceListPage::Items() const {
    return m_wizard.*m_pItems;
}

bool CInterfaceListPage::OnInitDialog() {
    gui::CPropertyPage::OnInitDialog();
    m_pList = GetListCtrl(IDC_ITEM_LIST);
    const int width = m_pList->frameGeometry().width();
    m_pList->SetExtendedStyle(gui::LVS_EX_FULLROWSELECT | gui::LVS_EX_GRIDLINES);
    m_pList->InsertColumn(0, "Name", gui::LVCFMT_LEFT, 100);
    // The second column takes what the first leaves: a list 300 wide gets 100 and 200.
    m_pList->InsertColumn(1, "Parameters", gui::LVCFMT_LEFT, width - 100);
    const CInterfaceItemArray& items = Items();
    for (int i = 0; i < items.GetSize(); ++i) {
        const CInterfaceItem item = items.GetAt(i);
        m_pList->InsertItem(i, item.Name);
        m_pList->SetItemText(i, 1, item.Parameters);
    }
    return true;
}

// Stops at the first refused text, so the user sees one message. The name may already be filled in
// by then; callers drop the item on false.
bool CInterfaceListPage::TakeFields(CInterfaceItem& item) const {
    return TakeText(*this, IDC_ITEM_NAME, "Name", item.Name) &&
           TakeText(*this, IDC_ITEM_PARAMETERS, "Parameters", item.Parameters);
}

void CInterfaceListPage::OnAdd() {
    CInterfaceItem item;
    if (!TakeFields(item))
        return;
    Items().Add(item);
    // Counted after the Add, so the new item's row is n - 1: the third item goes to row 2.
    const int n = Items().GetSize();
    m_pList->InsertItem(n - 1, item.Name);
    m_pList->SetItemText(n - 1, 1, item.Parameters);
    // Focus goes to the first row, and Delete and Update act on the focused row.
    m_pList->SetItemState(0, gui::LVIS_SELECTED | gui::LVIS_FOCUSED,
                          gui::LVIS_SELECTED | gui::LVIS_FOCUSED);
    SetDlgItemText(IDC_ITEM_NAME, "");
    SetDlgItemText(IDC_ITEM_PARAMETERS, "");
}

void CInterfaceListPage::OnDelete() {
    const int k = m_pList->GetNextItem(-1, gui::LVNI_FOCUSED);
    if (k < 0)
        return;
    m_pList->DeleteItem(k);
    platform::Trace("index = %d\n", k);
    // Row k and item k are the same entry, also when equal items precede it.
    Items().RemoveAt(k, 1);
}

void CInterfaceListPage::OnUpdate() {
    const int k = m_pList->GetNextItem(-1, gui::LVNI_FOCUSED);
    if (k < 0 || k >= Items().GetSize())
        return;
    CInterfaceItem item;
    if (!TakeFields(item))
        return;
    // Reached once both texts are accepted, so a refused one leaves row and item unchanged.
    m_pList->SetItemText(k, 0, item.Name);
    m_pList->SetItemText(k, 1, item.Parameters);
    Items().SetAt(k, item);
}

void CInterfaceListPage::OnClickList() {
    const int k = m_pList->GetNextItem(-1, gui::LVNI_FOCUSED);
    if (k < 0)
        return;
    SetDlgItemText(IDC_ITEM_NAME, m_pList->GetItemText(k, 0));
    SetDlgItemText(IDC_ITEM_PARAMETERS, m_pList->GetItemText(k, 1));
}
