#include "app/MorvalenDlg.h"

#include <QMenuBar>
#include <QTimer>
#include <memory>

#include "app/Morvalen.h"
#include "app/ResourceIds.h"
#include "model/Wizard.h"
#include "platform/gui/DialogHost.h"
#include "platform/gui/TextEncoding.h"
#include "platform/gui/TextViewer.h"
#include "platform/host/TextReader.h"
#include "platform/output/Format.h"
#include "platform/output/RunContext.h"
#include "platform/output/Trace.h"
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

// Reads the viewer's file a part at a time: the first part at once, the
// rest between the user's input, so that a file of any size neither holds up
// the window nor has to be read before its first lines show.
class CViewerLoad : public QObject {
  public:
    CViewerLoad(gui::CTextViewer* viewer, std::string path,
                std::unique_ptr<platform::TextReader> reader)
        : m_pViewer(viewer), m_path(std::move(path)), m_pReader(std::move(reader)) {}

    // Bytes read at once, enough for the first screen of any file.
    static constexpr size_t kFirstPart = size_t{256} << 10;
    // Bytes read per turn of the event loop afterwards: a few milliseconds.
    static constexpr size_t kPart = size_t{2} << 20;

    bool Done() const { return m_bDone; }

    void Continue(size_t budget) {
        std::string_view line;
        bool hadLineEnd = false;
        size_t taken = 0;
        while (taken < budget) {
            if (!m_pReader->NextLine(line, hadLineEnd)) {
                m_bDone = true;
                break;
            }
            // UTF-8 when the whole file is; a line end never falls inside a character.
            if (m_pViewer->Encoding() == gui::TextEncoding::Utf8 && !gui::IsValidUtf8(line))
                m_pViewer->SetEncoding(gui::TextEncoding::Windows1252);
            m_pViewer->AppendLine(line);
            taken += line.size() + 1;
        }
        m_pViewer->Flush();
        if (!m_bDone) {
            QTimer::singleShot(0, this, [this] { Continue(kPart); });
            return;
        }
        if (!m_pReader->Failure().empty())
            gui::AfxMessageBox(platform::Format("Error: file %s could not be read whole: %s",
                                                m_path, m_pReader->Failure()));
        m_pReader.reset();
    }

  private:
    gui::CTextViewer* m_pViewer;
    std::string m_path;
    std::unique_ptr<platform::TextReader> m_pReader;
    bool m_bDone = false;
};

CMorvalenDlg::~CMorvalenDlg() = default;

void CMorvalenDlg::OnOpenFile() {
    gui::CComboBox list = GetComboBox(IDC_FILE_LIST);
    const int index = list.GetCurSel();
    // No entry chosen: there is no path to read.
    const std::string path = index < 0 ? "" : list.GetLBText(index);
    auto reader = std::make_unique<platform::TextReader>(platform::InstalledContext().Files());
    if (index < 0 || !reader->Open(path).empty()) {
        gui::AfxMessageBox(platform::Format("Error: file %s is absent", path));
        return;
    }
    auto* viewer = dynamic_cast<gui::CTextViewer*>(GetDlgItem(IDC_VIEWER).m_hWnd);
    if (!viewer)
        return;
    // A file still coming in gives way to this one.
    m_pViewerLoad.reset();
    viewer->Clear();
    viewer->SetEncoding(gui::TextEncoding::Utf8);
    m_pViewerLoad = std::make_unique<CViewerLoad>(viewer, path, std::move(reader));
    m_pViewerLoad->Continue(CViewerLoad::kFirstPart);
}

bool CMorvalenDlg::IsViewerLoading() const {
    return m_pViewerLoad && !m_pViewerLoad->Done();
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
    m_pViewerLoad.reset();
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
