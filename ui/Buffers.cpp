#include "ui/Buffers.h"

#include "app/Morvalen.h"
#include "app/Resource.h"
#include "model/Wizard.h"
#include "ui/PropertySheetVK.h"

CBuffers::CBuffers() : gui::CPropertyPage(IDD_BUFFERS) {}

CBuffers::~CBuffers() = default;

bool CBuffers::OnInitDialog() {
    gui::CPropertyPage::OnInitDialog();
    const CWizard& wizard = *theApp.g_pWizard;
    // How this sheet was made counts, not the last File command: a File > New
    // while an opened project is shown must not turn its mode into "One Time".
    auto* sheet = static_cast<CPropertySheetVK*>(GetParentSheet());
    const bool openProject = sheet && sheet->m_bOpenProject;
    if (!openProject || wizard.BufferAllocation == "ONE_TIME_BUFFER_ALLOCATION") {
        CheckDlgButton(1004, gui::BST_CHECKED);
        CheckDlgButton(1005, gui::BST_UNCHECKED);
    } else {
        CheckDlgButton(1004, gui::BST_UNCHECKED);
        CheckDlgButton(1005, gui::BST_CHECKED);
    }
    SetDlgItemText(1012, wizard.InputBufferSize);
    SetDlgItemText(1007, wizard.OutputBufferSize);
    SetDlgItemText(1008, wizard.SinkEventBufferSize);
    SetDlgItemText(1009, wizard.PipeTimeout);
    return true;
}
