#include "app/MorvalenDlg.h"

#include <QMenuBar>

#include "app/Morvalen.h"
#include "app/Resource.h"
#include "model/Wizard.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Trace.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/TextEncoding.h"
#include "ui/PropertySheetVK.h"

CAboutDlg::CAboutDlg() : gui::CDialog(IDD_ABOUTBOX, nullptr) {}

CAboutDlg::~CAboutDlg() = default;

CMorvalenDlg::CMorvalenDlg(QWidget* pParent)
    : gui::CDialog(IDD_MORVALEN_DIALOG, pParent), m_hIcon(gui::LoadIcon(IDR_MAINFRAME)) {
    theApp.g_pSheet = nullptr;
    // An ordinary top-level window with its own task-bar entry; a dialog without
    // an owner would be made transient for a hidden window, which panels hide.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    OnClicked(IDC_OPEN_FILE, [this] { OnOpenFile(); });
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
    GetDlgItem(IDC_FILE_LIST).EnableWindow(false);
    GetDlgItem(IDC_FILE_LABEL).EnableWindow(false);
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
        BringUpSheet(wParam);
    return gui::CDialog::OnCommand(wParam);
}

void CMorvalenDlg::OnOpenFile() {
    gui::CComboBox list = GetComboBox(IDC_FILE_LIST);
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
    // Shown as UTF-8 when the file is, else as Windows-1252.
    gui::SetTextEncoding(GetDlgItem(IDC_VIEWER).m_hWnd, gui::EncodingFor(text));
    SetDlgItemText(IDC_VIEWER, shown);
}

void CMorvalenDlg::BringUpSheet(unsigned nCommand) {
    const bool open = nCommand == ID_FILE_OPEN_VK;
    platform::Trace(open ? "ID_FILE_OPEN_VK\n" : "ID_FILE_NEW_VK\n");
    theApp.g_bOpenProject = open ? 1 : 0;
    if (theApp.g_pSheet)
        return;
    ClearOutputFiles();
    theApp.g_pSheet = new CPropertySheetVK(this, *theApp.g_pWizard, this, open);
    theApp.g_pSheet->m_psh.dwFlags |= gui::PSH_PROPTITLE | gui::PSH_NOAPPLYNOW;
    if (!theApp.g_pSheet->Create(this)) {
        delete theApp.g_pSheet;
        theApp.g_pSheet = nullptr;
    }
}

void CMorvalenDlg::ClearOutputFiles() {
    SetDlgItemText(IDC_VIEWER, "");
    gui::CComboBox list = GetComboBox(IDC_FILE_LIST);
    list.ResetContent();
    list.SetCurSel(-1);
}

void CMorvalenDlg::ShowOutputFiles(const std::vector<std::string>& paths,
                                   gui::TextEncoding encoding) {
    GetDlgItem(IDC_FILE_LIST).EnableWindow(true);
    GetDlgItem(IDC_FILE_LABEL).EnableWindow(true);
    gui::CComboBox list = GetComboBox(IDC_FILE_LIST);
    list.ResetContent();
    gui::SetTextEncoding(list.m_hWnd, encoding);
    // Each one at the top, from the last: the list shows them in their order.
    for (auto path = paths.rbegin(); path != paths.rend(); ++path)
        list.InsertString(0, *path);
    list.SetCurSel(0);
}

void CMorvalenDlg::OnSheetDestroyed(CPropertySheetVK* sheet) {
    if (theApp.g_pSheet == sheet)
        theApp.g_pSheet = nullptr;
}
