#include "ui/PropertySheetVK.h"

#include "app/Morvalen.h"
#include "app/MorvalenDlg.h"
#include "app/Resource.h"
#include "model/Wizard.h"
#include "platform/Messages.h"
#include "platform/Trace.h"
#include "platform/gui/Dialogs.h"

namespace {

const std::string kOneTime = "ONE_TIME_BUFFER_ALLOCATION";
const std::string kEachTime = "EACH_TIME_BUFFER_ALLOCATION";

}  // namespace

void CPropertySheetVK::BringUp(unsigned nCommand) {
    const bool open = nCommand == ID_FILE_OPEN_VK;
    platform::Trace(open ? "ID_FILE_OPEN_VK\n" : "ID_FILE_NEW_VK\n");
    theApp.g_bOpenProject = open ? 1 : 0;
    if (theApp.g_pSheet)
        return;
    CMorvalenDlg* main = theApp.g_pMainDlg;
    main->SetDlgItemText(1006, "");
    gui::CComboBox list = main->GetComboBox(1018);
    list.ResetContent();
    list.SetCurSel(-1);
    theApp.g_pSheet = new CPropertySheetVK(main);
    theApp.g_pSheet->m_psh.dwFlags |= gui::PSH_PROPTITLE | gui::PSH_NOAPPLYNOW;
    if (!theApp.g_pSheet->Create(main)) {
        delete theApp.g_pSheet;
        theApp.g_pSheet = nullptr;
    }
}

CPropertySheetVK::CPropertySheetVK(QWidget* pParentWnd)
    : gui::CPropertySheet(gui::LoadString(IDS_PROPSHT_CAPTION), pParentWnd, 0) {
    m_szPidPath = "";
    theApp.g_pWizard->Reset();
    m_bOpenProject = theApp.g_bOpenProject == 1;
    if (m_bOpenProject) {
        gui::OpenFileRequest request;
        request.defaultExtension = "*";
        request.initialFileName = "*.Pid";
        request.filterDescription = "Pid files (*.Pid)";
        request.filterPattern = "*.*";
        std::string path;
        if (!gui::Dialogs().OpenFile(theApp.g_pMainDlg, request, path))
            return;  // no page: the sheet cannot be created
        m_szPidPath = path;
        // The reader reports its own errors; the sheet shows whatever the model holds.
        theApp.g_pWizard->ReadProjectFile(m_szPidPath);
        ListOutputFiles();
    }
    AddPage(&m_General);
    AddPage(&m_Buffers);
    AddPage(&m_Structures);
    AddPage(&m_Methods);
    AddPage(&m_Events);
}

CPropertySheetVK::~CPropertySheetVK() = default;

bool CPropertySheetVK::OnInitDialog() {
    const bool result = gui::CPropertySheet::OnInitDialog();
    // A strip of 50 pixels below the pages for the Run button.
    const QRect window = GetWindowRect();
    MoveWindow(QRect(window.left(), window.top(), window.width(), window.height() + 50), true);
    const QRect client = GetClientRect();
    const int left = client.width() / 2 - 30;
    const int bottom = client.height() - 10;
    const QRect run(left, bottom - 25, 60, 25);
    m_pRunButton = new CRunButton;
    m_pRunButton->Create("Run", 0, run, this, static_cast<int>(ID_RUN));
    m_pRunButton->show();
    return result;
}

bool CPropertySheetVK::DestroyWindow() {
    if (m_pRunButton) {
        // Its own click may be what ends the sheet, so it goes once that is handled.
        m_pRunButton->hide();
        m_pRunButton->deleteLater();
        m_pRunButton = nullptr;
    }
    if (theApp.g_pSheet == this)
        theApp.g_pSheet = nullptr;
    return gui::CPropertySheet::DestroyWindow();
}

void CPropertySheetVK::ListOutputFiles() {
    const std::vector<std::string> paths = theApp.g_pWizard->OutputFileList(m_szPidPath);
    CMorvalenDlg* main = theApp.g_pMainDlg;
    main->GetDlgItem(1018).EnableWindow(true);
    main->GetDlgItem(1019).EnableWindow(true);
    gui::CComboBox list = main->GetComboBox(1018);
    list.ResetContent();
    for (auto path = paths.rbegin(); path != paths.rend(); ++path)
        list.InsertString(0, *path);
    list.SetCurSel(0);
}

bool CPropertySheetVK::OnCommand(unsigned wParam) {
    if (wParam == gui::IDCANCEL) {
        platform::Trace("Cancel\n");
        return gui::CPropertySheet::OnCommand(wParam);
    }
    if (wParam == ID_RUN)
        return OnRun();
    return gui::CPropertySheet::OnCommand(wParam);
}

bool CPropertySheetVK::OnRun() {
    CWizard& wizard = *theApp.g_pWizard;
    SetActivePage(0);
    const std::string server = m_General.GetDlgItemText(1000);
    if (server.empty()) {
        gui::AfxMessageBox("Error: Server name is empty!");
        return gui::CPropertySheet::OnCommand(ID_RUN);
    }
    wizard.Server = server;
    wizard.FullPathInclude = m_General.GetDlgItemText(1001);
    wizard.FullPathSource = m_General.GetDlgItemText(1002);
    wizard.FullPathInterface = m_General.GetDlgItemText(1005);

    SetActivePage(1);
    wizard.BufferAllocation = m_Buffers.IsDlgButtonChecked(1004) ? kOneTime : kEachTime;
    wizard.InputBufferSize = m_Buffers.GetDlgItemText(1012);
    wizard.OutputBufferSize = m_Buffers.GetDlgItemText(1007);
    wizard.SinkEventBufferSize = m_Buffers.GetDlgItemText(1008);
    wizard.PipeTimeout = m_Buffers.GetDlgItemText(1009);

    SetActivePage(2);
    wizard.Structures = m_Structures.GetDlgItemText(1006);

    std::vector<std::string> failures;
    {
        platform::ErrorCollector errors;
        wizard.GenerateAll();
        failures = errors.Messages();
    }
    m_szPidPath = wizard.ProjectFilePath();
    ListOutputFiles();
    DestroyWindow();
    // The files that could not be written, all in one box once the sheet is gone.
    if (!failures.empty()) {
        std::string text;
        for (const std::string& failure : failures)
            text += (text.empty() ? "" : "\n") + failure;
        gui::AfxMessageBox(text, theApp.g_pMainDlg);
    }
    return true;
}
