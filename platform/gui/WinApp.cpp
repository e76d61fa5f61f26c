#include "platform/gui/WinApp.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gui/DialogUnits.h"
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

bool ConnectsTo(const std::string& socketPath, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    if (socketPath.size() + offset >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path + offset, socketPath.data(), socketPath.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const socklen_t length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + socketPath.size());
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
    close(fd);
    return connected;
}

// A local X display (":N" or "unix:N") that no server answers; remote ones are not probed.
bool LocalDisplayIsDead(const std::string& display) {
    std::string rest;
    if (display.rfind(':', 0) == 0)
        rest = display.substr(1);
    else if (display.rfind("unix:", 0) == 0)
        rest = display.substr(5);
    else
        return false;
    const std::string number = rest.substr(0, rest.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const std::string path = "/tmp/.X11-unix/X" + number;
    return !ConnectsTo(path, false) && !ConnectsTo(path, true);
}

// The menu bar asks for its overflow button's icon when it is made; the
// platform style reads that from an image file, which loads every image-format
// plugin and slows the start noticeably. This one is drawn instead.
class CDrawnIconsStyle : public QProxyStyle {
  public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (which != SP_ToolBarHorizontalExtensionButton &&
            which != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        QPixmap pixmap(8, 8);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setPen(QApplication::palette().color(QPalette::ButtonText));
        for (int i = 0; i < 2; ++i) {
            const int x = 1 + 4 * i;
            if (which == SP_ToolBarHorizontalExtensionButton) {
                painter.drawLine(x, 1, x + 2, 4);
                painter.drawLine(x + 2, 4, x, 7);
            } else {
                painter.drawLine(1, x, 4, x + 2);
                painter.drawLine(4, x + 2, 7, x);
            }
        }
        return QIcon(pixmap);
    }
};

}  // namespace

CWinApp::CWinApp(const ResourceTable* resources, const char* appName)
    : m_pPreviousResources(InstallResources(resources)) {
    m_strAppName = appName && *appName ? appName : Version().internalName;
    TheApp() = this;
}

CWinApp::~CWinApp() {
    if (TheApp() == this)
        TheApp() = nullptr;
    InstallResources(m_pPreviousResources);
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
    if (Set("QT_QPA_PLATFORM") || Set("WAYLAND_DISPLAY"))
        return "";
    if (!Set("DISPLAY"))
        return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    const std::string display = std::getenv("DISPLAY");
    if (LocalDisplayIsDead(display))
        return "no X server answers on DISPLAY " + display;
    return "";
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
    QApplication::setStyle(new CDrawnIconsStyle);
    UseInstalledApplicationFont("MS Sans Serif");
    const VersionInfo& version = Version();
    QApplication::setApplicationName(QString::fromLatin1(version.internalName));
    QApplication::setApplicationVersion(QString::fromLatin1(version.productVersion));
    // Docks match the window to its desktop entry (morvalen.desktop) for grouping and icon.
    QApplication::setDesktopFileName(QString::fromLatin1(version.internalName).toLower());
    QApplication::setWindowIcon(ApplicationIcon());
    app.InitInstance();
    return 0;
}

}  // namespace gui
