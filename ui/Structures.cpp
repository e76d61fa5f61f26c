#include "ui/Structures.h"

#include "model/Wizard.h"
#include "ui/ResourceIds.h"

CStructures::CStructures(const CWizard& wizard)
    : gui::CPropertyPage(IDD_STRUCTURES), m_wizard(wizard) {}

CStructures::~CStructures() = default;

bool CStructures::OnInitDialog() {
    gui::CPropertyPage::OnInitDialog();
    SetDlgItemText(IDC_STRUCTURES, m_wizard.Structures);
    // Once shown, the box takes the focus with the caret in its first line and nothing selected.
    GetDlgItem(IDC_STRUCTURES).PostLButtonDown(200, 0);
    return true;
}
