#include "platform/gui/WinApp.h"

#include <QApplication>
#include <QIcon>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "platform/gui/Resources.h"

namespace gui {

namespace {

CWinApp*& TheApp() {
    static CWinApp* app = nullptr;
    return app;
}

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

CWinApp::CWinApp(const char* appName)
    : m_strAppName(appName && *appName ? appName : Version().internalName) {
    TheApp() = this;
}

CWinApp::~CWinApp() {
    if (TheApp() == this)
        TheApp() = nullptr;
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd)
        m_pMainWnd->close();
}

CWinApp* AfxGetApp() {
    return TheApp();
}

std::string AfxGetAppName() {
    return TheApp() ? TheApp()->m_strAppName : std::string(Version().internalName);
}

std::string MissingDisplayReason() {
    // A chosen platform plugin (offscreen, vnc, ...) needs no display.
    if (Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY"))
        return "";
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
}

int RunApplication(int argc, char** argv, CWinApp& app) {
    const std::string missing = MissingDisplayReason();
    if (!missing.empty()) {
        std::fprintf(stderr,
                     "morvalen: cannot open a window (%s); "
                     "use morvalen-gen to generate without a display\n",
                     missing.c_str());
        return 2;
    }
    QApplication qapp(argc, argv);
    const VersionInfo& version = Version();
    QApplication::setApplicationName(QString::fromLatin1(version.internalName));
    QApplication::setApplicationVersion(QString::fromLatin1(version.productVersion));
    QApplication::setWindowIcon(LoadIcon(128));
    app.InitInstance();
    return 0;
}

}  // namespace gui
