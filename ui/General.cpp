#include "ui/General.h"

#include "app/Morvalen.h"
#include "app/Resource.h"
#include "model/Wizard.h"
#include "ui/DirDialog.h"
#include "ui/PropertySheetVK.h"

CGeneral::CGeneral() : gui::CPropertyPage(IDD_GENERAL) {
    OnClicked(1003, [this] { OnBrowseInclude(); });
    OnClicked(1004, [this] { OnBrowseSource(); });
    OnClicked(1006, [this] { OnBrowseInterface(); });
}

CGeneral::~CGeneral() = default;

bool CGeneral::OnInitDialog() {
    gui::CPropertyPage::OnInitDialog();
    // Decided by how this sheet was made: a File > New since then must not hide the project.
    auto* sheet = static_cast<CPropertySheetVK*>(GetParentSheet());
    if (sheet && sheet->m_bOpenProject) {
        const CWizard& wizard = *theApp.g_pWizard;
        SetDlgItemText(1000, wizard.Server);
        SetDlgItemText(1001, wizard.FullPathInclude);
        SetDlgItemText(1002, wizard.FullPathSource);
        SetDlgItemText(1005, wizard.FullPathInterface);
    }
    return true;
}

void CGeneral::BrowseInto(const char* prompt, int box) {
    CDirDialog dialog;
    dialog.m_strPrompt = prompt;
    if (dialog.Browse())
        SetDlgItemText(box, dialog.m_strFolderPath);
}

void CGeneral::OnBrowseInclude() {
    BrowseInto("Select Include Directory:", 1001);
}

void CGeneral::OnBrowseSource() {
    BrowseInto("Select Source Directory:", 1002);
}

void CGeneral::OnBrowseInterface() {
    BrowseInto("Select Interface Directory:", 1005);
}
