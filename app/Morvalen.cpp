#include "app/Morvalen.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "app/MorvalenDlg.h"
#include "app/RecentProjects.h"
#include "app/ResourceIds.h"
#include "app/Resources.h"
#include "model/Wizard.h"
#include "platform/gui/DialogHost.h"
#include "platform/gui/TextEncoding.h"
#include "platform/gui/WinApp.h"
#include "platform/host/LocalSocket.h"
#include "platform/host/Paths.h"
#include "platform/host/Scoped.h"
#include "platform/output/Messages.h"

CMorvalenApp theApp;

namespace {

constexpr const char* kUsageLine =
    "usage: morvalen [QT-OPTIONS] [PROJECT.pid | --help | --version]\n";

constexpr const char* kHelp =
    "Usage: morvalen [QT-OPTIONS] [PROJECT.pid]\n"
    "       morvalen --help | --version\n"
    "\n"
    "Opens the wizard's main window. With PROJECT.pid the project is opened as\n"
    "File > Open does: the wizard shows it and the main window lists its files.\n"
    "Qt's standard options (-style NAME, -platform NAME, -reverse, -display D ...)\n"
    "may stand before the program's own.\n"
    "morvalen-gen generates from a project file without a window.\n";

// The toolkit's own options, which may stand before the program's: those that
// take the next argument as their value, and those that take none. A value
// may also follow "=" (-style=fusion); "--style" is "-style".
constexpr std::string_view kToolkitOptionsWithValue[] = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "qwindowicon",
    "qwindowtitle",
    "session",
    "display",
    "geometry",
    "style",
    "stylesheet",
    "name",
    "title",
    "visual",
    "fontengine",
    "dialogs",
};
constexpr std::string_view kToolkitFlags[] = {
    "reverse", "widgetcount", "sync", "nograb", "dograb", "testability", "qmljsdebugger",
};

// The option's name without its dashes and value, or "" when it is none of the toolkit's.
std::string_view ToolkitOptionName(std::string_view argument) {
    if (argument.size() < 2 || argument[0] != '-' || argument == "--")
        return {};
    argument.remove_prefix(argument.rfind("--", 0) == 0 ? 2 : 1);
    return argument.substr(0, argument.find('='));
}

template <std::size_t N>
bool Lists(const std::string_view (&options)[N], std::string_view name) {
    return std::ranges::find(options, name) != std::end(options);
}

}  // namespace

CMorvalenApp::CMorvalenApp() : gui::CWinApp(&MorvalenResources()) {
    // Whether an X server answers is asked before the toolkit starts.
    gui::InstallLocalSocketProbe(platform::LocalSocketAnswers);
}

CMorvalenApp::~CMorvalenApp() {
    delete g_pWizard;
}

void InstallMessageBoxErrorSink() {
    platform::InstallErrorSink([](const std::string& text) { gui::AfxMessageBox(text); });
}

bool CMorvalenApp::ParseCommandLine(int argc, char** argv, int& exitCode) {
    m_toolkitArguments.clear();
    m_displayOptions = {};
    // The toolkit's options first; what follows is the program's own.
    int next = 1;
    while (next < argc) {
        const std::string_view argument = argv[next];
        const std::string_view name = ToolkitOptionName(argument);
        const bool inlineValue = argument.find('=') != std::string_view::npos;
        if (Lists(kToolkitOptionsWithValue, name)) {
            std::string_view value;
            // The toolkit reads "=VALUE" of its style options only: the others
            // are handed over as an option and its value.
            if (inlineValue) {
                const std::size_t equals = argument.find('=');
                value = argument.substr(equals + 1);
                if (name == "style" || name == "stylesheet") {
                    m_toolkitArguments.emplace_back(argument);
                } else {
                    m_toolkitArguments.emplace_back(argument.substr(0, equals));
                    m_toolkitArguments.emplace_back(value);
                }
                next += 1;
            } else {
                if (next + 1 >= argc) {
                    std::fputs(kUsageLine, stderr);
                    exitCode = 2;
                    return false;
                }
                value = argv[next + 1];
                m_toolkitArguments.emplace_back(argument);
                m_toolkitArguments.emplace_back(value);
                next += 2;
            }
            if (name == "platform")
                m_displayOptions.platform = true;
            else if (name == "display")
                m_displayOptions.display = std::string(value);
        } else if (Lists(kToolkitFlags, name) && (!inlineValue || name == "qmljsdebugger")) {
            m_toolkitArguments.emplace_back(argument);
            next += 1;
        } else {
            break;
        }
    }
    // What remains, as if it were the whole command line.
    argv += next - 1;
    argc -= next - 1;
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
    // The file dialog answers with a full path; so does the command line. The
    // working directory and the name keep their bytes, whatever they are; the
    // toolkit's strings tidy "." and ".." only out of a path they keep whole.
    std::string path = m_strStartProject;
    if (!platform::IsRootedHostPath(path))
        path = platform::JoinHostPath(platform::CurrentHostDirectory(), path);
    if (gui::IsValidUtf8(path))
        path =
            QFile::encodeName(QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(path))))
                .toStdString();
    g_pMainDlg->OpenProject(path);
}

bool CMorvalenApp::InitInstance() {
    // Controls have their three-dimensional look, and no ActiveX hosting, on this platform.
    InstallMessageBoxErrorSink();
    g_pWizard = new CWizard;
    auto* dlg = new CMorvalenDlg(nullptr);
    dlg->SetRecentProjects(std::make_unique<CRecentProjects>(CRecentProjects::UserSettings()));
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
