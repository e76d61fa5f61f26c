#include "ui/Structures.h"

#include "app/Morvalen.h"
#include "app/Resource.h"
#include "model/Wizard.h"

CStructures::CStructures() : gui::CPropertyPage(IDD_STRUCTURES) {}

CStructures::~CStructures() = default;

bool CStructures::OnInitDialog() {
    gui::CPropertyPage::OnInitDialog();
    SetDlgItemText(1006, theApp.g_pWizard->Structures);
    // Once shown, the box takes the focus with the caret in its first line and nothing selected.
    GetDlgItem(1006).PostLButtonDown(200, 0);
    return true;
}
