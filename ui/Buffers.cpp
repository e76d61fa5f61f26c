#include "ui/Buffers.h"

#include "model/Wizard.h"
#include "ui/ResourceIds.h"

CBuffers::CBuffers(const CWizard& wizard, bool openProject)
    : gui::CPropertyPage(IDD_BUFFERS), m_wizard(wizard), m_bOpenProject(openProject) {}

CBuffers::~CBuffers() = default;

bool CBuffers::OnInitDialog() {
    gui::CPropertyPage::OnInitDialog();
    // How this sheet was made counts, not the last File command: a File > New
    // while an opened project is shown must not turn its mode into "One Time".
    if (!m_bOpenProject || m_wizard.BufferAllocation == kOneTimeBufferAllocation) {
        CheckDlgButton(IDC_ONE_TIME, gui::BST_CHECKED);
        CheckDlgButton(IDC_EACH_TIME, gui::BST_UNCHECKED);
    } else {
        CheckDlgButton(IDC_ONE_TIME, gui::BST_UNCHECKED);
        CheckDlgButton(IDC_EACH_TIME, gui::BST_CHECKED);
    }
    SetDlgItemText(IDC_INPUT_SIZE, m_wizard.InputBufferSize);
    SetDlgItemText(IDC_OUTPUT_SIZE, m_wizard.OutputBufferSize);
    SetDlgItemText(IDC_SINK_EVENT_SIZE, m_wizard.SinkEventBufferSize);
    SetDlgItemText(IDC_PIPE_TIMEOUT, m_wizard.PipeTimeout);
    return true;
}
