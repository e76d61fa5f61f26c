#include "app/Morvalen.h"

#include <QFileInfo>
#include <QObject>
#include <cstdio>
#include <string_view>

#include "app/MorvalenDlg.h"
#include "app/ResourceIds.h"
#include "app/Resources.h"
#include "model/Wizard.h"
#include "platform/gui/DialogHost.h"
#include "platform/host/Scoped.h"
#include "platform/output/Messages.h"

CMorvalenApp theApp;

namespace {

constexpr const char* kUsageLine = "usage: morvalen [PROJECT.pid | --help | --version]\n";

constexpr const char* kHelp =
    "Usage: morvalen [PROJECT.pid]\n"
    "       morvalen --help | --version\n"
    "\n"
    "Opens the wizard's main window. With PROJECT.pid the project is opened as\n"
    "File > Open does: the wizard shows it and the main window lists its files.\n"
    "morvalen-gen generates from a project file without a window.\n";

// Answers File > Open's file dialog with the command line's project file; the
// other dialogs are the user's.
class CStartProjectAnswer : public gui::DialogHost {
  public:
    CStartProjectAnswer(gui::DialogHost& next, std::string path)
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

}  // namespace

CMorvalenApp::CMorvalenApp() : gui::CWinApp(&MorvalenResources()) {}

CMorvalenApp::~CMorvalenApp() {
    delete g_pWizard;
}

void InstallMessageBoxErrorSink() {
    platform::InstallErrorSink([](const std::string& text) { gui::AfxMessageBox(text); });
}

bool CMorvalenApp::ParseCommandLine(int argc, char** argv, int& exitCode) {
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (argc == 2 && first == "--help") {
        std::fputs(kHelp, stdout);
        exitCode = 0;
        return false;
    }
    if (argc == 2 && first == "--version") {
        std::fputs("morvalen " MORVALEN_VERSION "\n", stdout);
        exitCode = 0;
        return false;
    }
    std::string_view project;
    if (argc == 2 && !first.empty() && first[0] != '-')
        project = first;
    else if (argc == 3 && first == "--" && *argv[2])
        project = argv[2];
    else if (argc != 1) {
        std::fputs(kUsageLine, stderr);
        exitCode = 2;
        return false;
    }
    m_strStartProject = std::string(project);
    return true;
}

void CMorvalenApp::OpenStartProject() {
    // The file dialog answers with a full path; so does the command line.
    const QString path =
        QFileInfo(QString::fromLocal8Bit(m_strStartProject.c_str())).absoluteFilePath();
    CStartProjectAnswer answer(gui::Dialogs(), path.toLocal8Bit().toStdString());
    platform::Scoped<gui::InstallDialogHost> dialogs(&answer);
    g_pMainDlg->OnCommand(ID_FILE_OPEN_VK);
}

bool CMorvalenApp::InitInstance() {
    // Controls have their three-dimensional look, and no ActiveX hosting, on this platform.
    InstallMessageBoxErrorSink();
    g_pWizard = new CWizard;
    auto* dlg = new CMorvalenDlg(nullptr);
    m_pMainWnd = dlg;
    g_pMainDlg = dlg;
    // Once the main window is shown, as if the user had chosen File > Open.
    if (!m_strStartProject.empty())
        QMetaObject::invokeMethod(
            dlg, [this] { OpenStartProject(); }, Qt::QueuedConnection);
    dlg->DoModal();
    delete dlg;
    m_pMainWnd = nullptr;
    g_pMainDlg = nullptr;
    // Ended with the main window: no message loop of our own.
    return false;
}
