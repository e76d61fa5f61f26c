#include "ui/PropertySheetVK.h"

#include "generator/OutputFiles.h"
#include "model/Wizard.h"
#include "platform/Messages.h"
#include "platform/Trace.h"
#include "platform/gui/Dialogs.h"
#include "ui/Resource.h"
#include "ui/SheetHost.h"

CPropertySheetVK::CPropertySheetVK(QWidget* pParentWnd, CWizard& wizard, CSheetHost* pHost,
                                   bool openProject)
    : gui::CPropertySheet(gui::LoadString(IDS_PROPSHT_CAPTION), pParentWnd, 0),
      m_General(wizard, openProject),
      m_Buffers(wizard, openProject),
      m_Methods(wizard),
      m_Events(wizard),
      m_Structures(wizard),
      m_wizard(wizard),
      m_pHost(pHost) {
    m_szPidPath = "";
    m_wizard.Reset();
    if (openProject) {
        gui::OpenFileRequest request;
        request.defaultExtension = "*";
        request.initialFileName = "*.Pid";
        request.filterDescription = "Pid files (*.Pid)";
        request.filterPattern = "*.*";
        std::string path;
        if (!gui::Dialogs().OpenFile(pParentWnd, request, path))
            return;  // no page: the sheet cannot be created
        m_szPidPath = path;
        // The reader reports its own errors; the sheet shows whatever the model holds.
        m_wizard.ReadProjectFile(m_szPidPath);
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
    if (m_pHost)
        m_pHost->OnSheetDestroyed(this);
    return gui::CPropertySheet::DestroyWindow();
}

void CPropertySheetVK::ListOutputFiles() {
    if (m_pHost)
        m_pHost->ShowOutputFiles(m_wizard.OutputFileList(m_szPidPath));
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
    CWizard& wizard = m_wizard;
    SetActivePage(0);
    const std::string server = m_General.GetDlgItemText(IDC_SERVER_NAME);
    // The name is part of every file name: it must be able to name files.
    if (std::string error = ServerNameError(server); !error.empty()) {
        gui::AfxMessageBox(error);
        return gui::CPropertySheet::OnCommand(ID_RUN);
    }
    wizard.Server = server;
    wizard.FullPathInclude = m_General.GetDlgItemText(IDC_INCLUDE_PATH);
    wizard.FullPathSource = m_General.GetDlgItemText(IDC_SOURCE_PATH);
    wizard.FullPathInterface = m_General.GetDlgItemText(IDC_INTERFACE_PATH);

    SetActivePage(1);
    wizard.BufferAllocation = m_Buffers.IsDlgButtonChecked(IDC_ONE_TIME)
                                  ? kOneTimeBufferAllocation
                                  : kEachTimeBufferAllocation;
    wizard.InputBufferSize = m_Buffers.GetDlgItemText(IDC_INPUT_SIZE);
    wizard.OutputBufferSize = m_Buffers.GetDlgItemText(IDC_OUTPUT_SIZE);
    wizard.SinkEventBufferSize = m_Buffers.GetDlgItemText(IDC_SINK_EVENT_SIZE);
    wizard.PipeTimeout = m_Buffers.GetDlgItemText(IDC_PIPE_TIMEOUT);

    SetActivePage(2);
    wizard.Structures = m_Structures.GetDlgItemText(IDC_STRUCTURES);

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
        gui::AfxMessageBox(text, parentWidget());
    }
    return true;
}
