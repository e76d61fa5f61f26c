#include "app/MorvalenDlg.h"

#include <QMenuBar>

#include "app/Morvalen.h"
#include "app/Resource.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/gui/Dialogs.h"
#include "ui/PropertySheetVK.h"

CAboutDlg::CAboutDlg() : gui::CDialog(IDD_ABOUTBOX, nullptr) {}

CAboutDlg::~CAboutDlg() = default;

CMorvalenDlg::CMorvalenDlg(QWidget* pParent)
    : gui::CDialog(IDD_MORVALEN_DIALOG, pParent), m_hIcon(gui::LoadIcon(IDR_MAINFRAME)) {
    theApp.g_pSheet = nullptr;
    OnClicked(3, [this] { OnOpenFile(); });
    OnClicked(static_cast<int>(ID_HELP_ABOUT), [this] { OnAbout(); });
}

CMorvalenDlg::~CMorvalenDlg() = default;

bool CMorvalenDlg::OnInitDialog() {
    gui::CDialog::OnInitDialog();
    if (const gui::MenuTemplate* menu = gui::FindMenu(IDR_MENU))
        SetMenu(*menu);
    // The desktop has no window system menu to carry IDS_ABOUTBOX's item;
    // Help > About reaches the box.
    SetIcon(m_hIcon, true);
    SetIcon(m_hIcon, false);
    GetDlgItem(1018).EnableWindow(false);
    GetDlgItem(1019).EnableWindow(false);
    return true;
}

void CMorvalenDlg::OnAbout() {
    CAboutDlg dlgAbout;
    dlgAbout.DoModal();
}

bool CMorvalenDlg::OnCommand(unsigned wParam) {
    if (wParam == ID_FILE_EXIT)
        wParam = gui::ID_APP_EXIT;
    else if (wParam == ID_FILE_NEW_VK || wParam == ID_FILE_OPEN_VK)
        CPropertySheetVK::BringUp(wParam);
    return gui::CDialog::OnCommand(wParam);
}

void CMorvalenDlg::OnOpenFile() {
    gui::CComboBox list = GetComboBox(1018);
    const int index = list.GetCurSel();
    // No entry chosen: there is no path to read.
    const std::string path = index < 0 ? "" : list.GetLBText(index);
    std::string text;
    if (index < 0 || !platform::ReadTextFile(path, text).empty()) {
        gui::AfxMessageBox(platform::Format("Error: file %s is absent", path));
        return;
    }
    std::string shown;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        shown.append(text, start, end - start);
        shown += "\r\n";
        start = end + 1;
    }
    SetDlgItemText(1006, shown);
}
