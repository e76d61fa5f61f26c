#include "platform/gui/WinApp.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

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

LocalSocketProbe& InstalledProbe() {
    static LocalSocketProbe probe = nullptr;
    return probe;
}

// Something listens at the local socket; without a probe it is taken to.
bool Answers(const std::string& socketPath, bool abstract) {
    return InstalledProbe() == nullptr || InstalledProbe()(socketPath, abstract);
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
    return !Answers(path, false) && !Answers(path, true);
}

// The menu bar asks for its overflow button's icon when it is made; the
// platform style reads that from an image file, which loads every image-format
// plugin and slows the start noticeably. This one is drawn instead.
class CDrawnIconsStyle : public QProxyStyle {
  public:
    // Over the style the toolkit chose (the desktop's, or -style's).
    explicit CDrawnIconsStyle(const QString& base) : QProxyStyle(base) {}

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

void InstallLocalSocketProbe(LocalSocketProbe probe) {
    InstalledProbe() = probe;
}

std::string MissingDisplayReason(const DisplayOptions& options) {
    // The command line's -platform and -display outweigh the environment.
    if (options.platform)
        return "";
    const bool displayOption = options.display.has_value();
    const std::string display = displayOption    ? *options.display
                                : Set("DISPLAY") ? std::string(std::getenv("DISPLAY"))
                                                 : std::string();
    // A chosen platform plugin (offscreen, vnc, ...) needs no display.
    if (Set("QT_QPA_PLATFORM") || (Set("WAYLAND_DISPLAY") && !displayOption))
        return "";
    if (display.empty())
        return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    if (LocalDisplayIsDead(display))
        return std::string(displayOption ? "no X server answers on -display "
                                         : "no X server answers on DISPLAY ") +
               display;
    return "";
}

int RunApplication(int argc, char** argv, CWinApp& app, const DisplayOptions& options) {
    const std::string missing = MissingDisplayReason(options);
    if (!missing.empty()) {
        std::fprintf(stderr,
                     "morvalen: cannot open a window (%s); "
                     "use morvalen-gen to generate without a display\n",
                     missing.c_str());
        return 2;
    }
    QApplication qapp(argc, argv);
    QApplication::setStyle(new CDrawnIconsStyle(QApplication::style()->name()));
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
