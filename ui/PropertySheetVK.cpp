#include "ui/PropertySheetVK.h"

#include <algorithm>
#include <memory>
#include <new>

#include <QShortcut>

#include "generator/GenerationRun.h"
#include "generator/OutputFiles.h"
#include "model/Wizard.h"
#include "platform/gui/DialogHost.h"
#include "platform/gui/TextEncoding.h"
#include "platform/host/TextReader.h"
#include "platform/output/Format.h"
#include "platform/output/Messages.h"
#include "platform/output/RunContext.h"
#include "platform/output/Trace.h"
#include "ui/ResourceIds.h"
#include "ui/SheetHost.h"

namespace {

// UTF-8 when every line of the file is; encoding stays as it was when the file
// cannot be read. Line by line: the file is never held whole. A line end is
// ASCII, so no UTF-8 sequence spans one.
void EncodingOfFile(const std::string& path, gui::TextEncoding& encoding) {
    platform::TextReader reader(platform::InstalledContext().Files());
    if (!reader.Open(path).empty())
        return;
    bool utf8 = true;
    std::string_view line;
    bool hadLineEnd = false;
    while (utf8 && reader.NextLine(line, hadLineEnd))
        utf8 = gui::IsValidUtf8(line);
    if (reader.Failure().empty())
        encoding = utf8 ? gui::TextEncoding::Utf8 : gui::TextEncoding::Windows1252;
}

}  // namespace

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
    gui::SetTextEncoding(this, m_encoding);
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
        try {
            // The reader reports its own errors; the sheet shows whatever the model holds.
            m_wizard.ReadProjectFile(m_szPidPath);
            // The project's bytes decide how its texts are shown.
            EncodingOfFile(m_szPidPath, m_encoding);
        } catch (const std::bad_alloc&) {
            // A model read in part is no project: no sheet, and the file as it was.
            m_wizard.Reset();
            m_szPidPath = "";
            gui::AfxMessageBox("Error: out of memory while reading the project file " + path,
                               pParentWnd);
            return;
        }
        gui::SetTextEncoding(this, m_encoding);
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
    AddRunShortcuts();
    return result;
}

std::vector<QKeySequence> RunShortcuts() {
    return {QKeySequence(Qt::ALT | Qt::Key_R), QKeySequence(Qt::CTRL | Qt::Key_Return),
            QKeySequence(Qt::CTRL | Qt::Key_Enter)};
}

void CPropertySheetVK::AddRunShortcuts() {
    // Keys that press Run from any page, while the button itself stays out of
    // the Tab order and is not the default one (Enter in a field does nothing).
    const std::vector<QKeySequence> keys = RunShortcuts();
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(false);
        QObject::connect(shortcut, &QShortcut::activated, this, [this] {
            if (m_pRunButton && m_pRunButton->isVisible() && m_pRunButton->isEnabled())
                m_pRunButton->click();
        });
    }
    // The keypad's Enter is the same key to a user: the tip names the two others.
    m_pRunButton->setToolTip(QString("Run (%1 or %2)")
                                 .arg(keys[0].toString(QKeySequence::NativeText),
                                      keys[1].toString(QKeySequence::NativeText)));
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
        m_pHost->ShowOutputFiles(m_wizard.OutputFileList(m_szPidPath), m_encoding);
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

bool TakeText(const gui::CTemplateWnd& page, int id, const char* field, std::string& text) {
    const gui::CWnd control = page.GetDlgItem(id);
    char32_t refused = 0;
    if (control.GetWindowText(text, refused))
        return true;
    const gui::TextEncoding encoding = gui::TextEncodingOf(control.m_hWnd);
    gui::AfxMessageBox(
        platform::Format("Error: %s holds %s, a character that this project's text encoding, "
                         "%s, cannot hold",
                         field, gui::DescribeCharacter(refused), gui::EncodingName(encoding)),
        control.m_hWnd);
    return false;
}

bool CPropertySheetVK::OnRun() {
    CWizard& wizard = m_wizard;
    // Every text is taken before anything changes: a refused one leaves all as it was.
    SetActivePage(0);
    std::string server, include, source, interface;
    if (!TakeText(m_General, IDC_SERVER_NAME, "Server Name", server))
        return true;
    // The name is part of every file name: it must be able to name files.
    if (std::string error = ServerNameError(server); !error.empty()) {
        // The sheet's own message: afterwards the sheet takes the keys again.
        gui::AfxMessageBox(error, this);
        return gui::CPropertySheet::OnCommand(ID_RUN);
    }
    if (!TakeText(m_General, IDC_INCLUDE_PATH, "Include path", include) ||
        !TakeText(m_General, IDC_SOURCE_PATH, "Source path", source) ||
        !TakeText(m_General, IDC_INTERFACE_PATH, "Interface path", interface))
        return true;

    SetActivePage(1);
    std::string input, output, sinkEvent, timeout;
    if (!TakeText(m_Buffers, IDC_INPUT_SIZE, "Input", input) ||
        !TakeText(m_Buffers, IDC_OUTPUT_SIZE, "Output", output) ||
        !TakeText(m_Buffers, IDC_SINK_EVENT_SIZE, "Sink-Event", sinkEvent) ||
        !TakeText(m_Buffers, IDC_PIPE_TIMEOUT, "PipeTimeOut", timeout))
        return true;

    SetActivePage(2);
    std::string structures;
    if (!TakeText(m_Structures, IDC_STRUCTURES, "Structures", structures))
        return true;

    wizard.Server = server;
    wizard.FullPathInclude = include;
    wizard.FullPathSource = source;
    wizard.FullPathInterface = interface;
    wizard.BufferAllocation = m_Buffers.IsDlgButtonChecked(IDC_ONE_TIME)
                                  ? kOneTimeBufferAllocation
                                  : kEachTimeBufferAllocation;
    wizard.InputBufferSize = input;
    wizard.OutputBufferSize = output;
    wizard.SinkEventBufferSize = sinkEvent;
    wizard.PipeTimeout = timeout;
    wizard.Structures = structures;

    std::vector<std::string> failures;
    bool projectFileWritten = true;
    {
        platform::ErrorCollector errors;
        bool outOfMemory = false;
        CRunResult result;
        try {
            result = GenerateAll(wizard, platform::InstalledContext().WithErrors(errors.Sink()));
        } catch (const std::bad_alloc&) {
            // The unwinding dropped the file being written; the others are whole.
            outOfMemory = true;
        }
        failures = errors.Messages();
        projectFileWritten = !outOfMemory && !result.Failed(wizard.ProjectFilePath());
        if (outOfMemory)
            failures.push_back("Error: out of memory while generating the files of " +
                               wizard.ProjectFilePath());
    }
    m_szPidPath = wizard.ProjectFilePath();
    ListOutputFiles();
    // Without its project file nothing typed could be opened again: the
    // sheet stays, so that a directory can be corrected and Run pressed again.
    if (projectFileWritten)
        DestroyWindow();
    // The files that could not be written, all in one box.
    if (!failures.empty()) {
        std::string text;
        for (const std::string& failure : failures)
            text += (text.empty() ? "" : "\n") + failure;
        gui::AfxMessageBox(text, projectFileWritten ? parentWidget() : this);
    }
    return true;
}
