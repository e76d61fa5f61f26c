/*
 * Shows the server name and directories of an opened project and lets the user browse for each
 * directory. The model is only read here: the sheet's OnRun takes the texts from the boxes and
 * stores them, so a browsed folder reaches the model when Run is pressed. The three browse
 * handlers differ just in prompt and target box and share BrowseInto.
 */
#include "ui/General.h"

#include <QWidget>

#include "model/Wizard.h"
#include "ui/DirDialog.h"
#include "ui/ResourceIds.h"

CGeneral::CGeneral(const CWizard& wizard, bool openProject)
    : gui::CPropertyPage(IDD_GENERAL), m_wizard(wizard), m_bOpenProject(openProject) {
    OnClicked(IDC_BROWSE_INCLUDE, [this] { OnBrowseInclude(); });
    OnClicked(IDC_BROWSE_SOURCE, [this] { OnBrowseSource(); });
    OnClicked(IDC_BROWSE_INTERFACE, [this] { OnBrowseInterface(); });
}

CGeneral::~CGeneral() = default;

bool CGeneral::OnInitDialog() {
    gui::CPropertyPage::OnInitDialog();
    // The three "..." buttons say to a screen reader which directory each picks;
    // their captions stay "...".
    GetDlgItem(IDC_BROWSE_INCLUDE).m_hWnd->setAccessibleName("Browse for the Include directory");
    GetDlgItem(IDC_BROWSE_SOURCE).m_hWnd->setAccessibleName("Browse for the Source directory");
    GetDlgItem(IDC_BROWSE_INTERFACE)
        .m_hWnd->setAccessibleName("Browse for the Interface directory");
    // Decided by how this sheet was made: a File > New since then must not hide the project.
    if (m_bOpenProject) {
        // Skipped for a new project, whose boxes keep the empty texts of their template.
        SetDlgItemText(IDC_SERVER_NAME, m_wizard.Server);
        SetDlgItemText(IDC_INCLUDE_PATH, m_wizard.FullPathInclude);
        SetDlgItemText(IDC_SOURCE_PATH, m_wizard.FullPathSource);
        SetDlgItemText(IDC_INTERFACE_PATH, m_wizard.FullPathInterface);
    }
    return true;
}

void CGeneral::BrowseInto(const char* prompt, int box) {
    CDirDialog dialog;
    dialog.m_strPrompt = prompt;
    // A cancelled browser leaves the box as it was.
    if (dialog.Browse())
        SetDlgItemText(box, dialog.m_strFolderPath);
}

void CGeneral::OnBrowseInclude() {
    BrowseInto("Select Include Directory:", IDC_INCLUDE_PATH);
}

void CGeneral::OnBrowseSource() {
    BrowseInto("Select Source Directory:", IDC_SOURCE_PATH);
}

void CGeneral::OnBrowseInterface() {
    BrowseInto("Select Interface Directory:", IDC_INTERFACE_PATH);
}
