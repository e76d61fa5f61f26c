#include "app/MorvalenDlg.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "app/Morvalen.h"
#include "app/RecentProjects.h"
#include "app/ResourceIds.h"
#include "model/Wizard.h"
#include "platform/gui/DialogHost.h"
#include "platform/gui/TextEncoding.h"
#include "platform/gui/TextViewer.h"
#include "platform/host/Scoped.h"
#include "platform/host/TextReader.h"
#include "platform/output/Format.h"
#include "platform/output/RunContext.h"
#include "platform/output/Trace.h"
#include "ui/PropertySheetVK.h"

namespace {

// Answers File > Open's file dialog with a path known beforehand; the other
// dialogs are the user's.
class CKnownProjectAnswer : public gui::DialogHost {
  public:
    CKnownProjectAnswer(gui::DialogHost& next, std::string path)
        : m_next(next), m_path(std::move(path)) {}

    void MessageBox(QWidget* owner, const std::string& title, const std::string& text) override {
        m_next.MessageBox(owner, title, text);
    }
    bool OpenFile(QWidget*, const gui::OpenFileRequest&, std::string& path) override {
        path = m_path;
        return true;
    }
    bool BrowseFolder(QWidget* owner, const gui::FolderRequest& request,
                      std::string& path) override {
        return m_next.BrowseFolder(owner, request, path);
    }

  private:
    gui::DialogHost& m_next;
    std::string m_path;
};

// A menu entry's text shows "&" as itself; the number before it is the entry's key.
QString RecentEntryText(size_t index, const std::string& path) {
    QString shown = QFile::decodeName(QByteArray::fromStdString(path));
    shown.replace('&', "&&");
    return index < 9 ? QString("&%1 %2").arg(index + 1).arg(shown)
                     : QString("%1 %2").arg(index + 1).arg(shown);
}

}  // namespace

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
    // A project file dropped on the window opens as File > Open of it does.
    setAcceptDrops(true);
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
    AddDesktopHabits();
    NameViewer("");
    return true;
}

void CMorvalenDlg::NameViewer(const std::string& path) {
    QWidget* viewer = GetDlgItem(IDC_VIEWER).m_hWnd;
    if (!viewer)
        return;
    // A screen reader names the viewer after the file it shows (the whole path
    // is its description), and before any file as what it is.
    const size_t slash = path.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const gui::TextEncoding encoding = gui::EncodingFor(path);
    viewer->setAccessibleName(name.empty() ? QStringLiteral("Viewer")
                                           : gui::Decode(name, encoding));
    viewer->setAccessibleDescription(gui::Decode(path, encoding));
}

void CMorvalenDlg::AddDesktopHabits() {
    // The keys a desktop's programs answer, shown beside the items; the
    // commands stay those of the menu.
    const std::pair<unsigned, QKeySequence> keys[] = {
        {ID_FILE_NEW_VK, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {ID_FILE_OPEN_VK, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {ID_FILE_EXIT, QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    for (const auto& [command, sequence] : keys) {
        if (QAction* action = MenuAction(command))
            action->setShortcut(sequence);
    }
    // File > Open Recent, between Open and Exit.
    QAction* exit = MenuAction(ID_FILE_EXIT);
    auto* file = exit ? qobject_cast<QMenu*>(exit->parent()) : nullptr;
    if (file) {
        m_pRecentMenu = new QMenu(QStringLiteral("Open &Recent"), file);
        file->insertMenu(exit, m_pRecentMenu);
        file->insertSeparator(exit);
        // Filled as the File menu opens: nothing shows it before, and the start
        // looks at no file for it.
        connect(file, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
    }
    // The file list's field would take a dropped file's name as text: the window takes the file.
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(IDC_FILE_LIST).m_hWnd);
        list && list->lineEdit())
        list->lineEdit()->setAcceptDrops(false);
}

void CMorvalenDlg::SetRecentProjects(std::unique_ptr<CRecentProjects> recent) {
    m_pRecent = std::move(recent);
}

QMenu* CMorvalenDlg::RecentMenu() {
    FillRecentMenu();
    return m_pRecentMenu;
}

void CMorvalenDlg::FillRecentMenu() {
    if (!m_pRecentMenu)
        return;
    m_pRecentMenu->clear();
    const std::vector<std::string> paths =
        m_pRecent ? m_pRecent->DropMissing() : std::vector<std::string>{};
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string path = paths[i];
        QAction* entry = m_pRecentMenu->addAction(RecentEntryText(i, path));
        connect(entry, &QAction::triggered, this, [this, path] { OpenRecent(path); });
    }
    m_pRecentMenu->menuAction()->setEnabled(!paths.empty());
}

void CMorvalenDlg::OpenRecent(const std::string& path) {
    // Gone since the menu was filled: it leaves the list, and nothing opens.
    if (!CRecentProjects::Exists(path)) {
        if (m_pRecent)
            m_pRecent->Remove(path);
        FillRecentMenu();
        gui::AfxMessageBox(platform::Format("Error: file %s is absent", path), this);
        return;
    }
    OpenProject(path);
}

void CMorvalenDlg::OpenProject(const std::string& path) {
    CKnownProjectAnswer answer(gui::Dialogs(), path);
    platform::Scoped<gui::InstallDialogHost> dialogs(&answer);
    OnCommand(ID_FILE_OPEN_VK);
}

std::vector<std::string> CMorvalenDlg::DroppedProjects(const QMimeData* data) {
    std::vector<std::string> projects;
    if (!data || !data->hasUrls())
        return projects;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        // The path's own bytes: a name that is no UTF-8 comes percent-encoded.
        if (url.toLocalFile().endsWith(QStringLiteral(".pid"), Qt::CaseInsensitive))
            projects.push_back(
                QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())
                    .toStdString());
    }
    return projects;
}

void CMorvalenDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedProjects(event->mimeData()).empty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CMorvalenDlg::dragMoveEvent(QDragMoveEvent* event) {
    if (!DroppedProjects(event->mimeData()).empty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CMorvalenDlg::dropEvent(QDropEvent* event) {
    const std::vector<std::string> projects = DroppedProjects(event->mimeData());
    if (projects.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // After the drop has been answered: the source of the drag is not kept waiting
    // while the project is read. One project at a time, as File > Open takes one.
    const std::string path = projects.front();
    QTimer::singleShot(0, this, [this, path] { OpenProject(path); });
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
    NameViewer(path);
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
    NameViewer("");
    gui::CComboBox list = GetComboBox(IDC_FILE_LIST);
    list.ResetContent();
    list.SetCurSel(-1);
}

void CMorvalenDlg::ShowOutputFiles(const std::vector<std::string>& paths,
                                   gui::TextEncoding encoding) {
    // The project file, opened or just written, is the latest recent project.
    if (m_pRecent && !paths.empty())
        m_pRecent->Add(paths.front());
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
