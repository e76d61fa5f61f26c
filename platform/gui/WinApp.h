#pragma once
// The application object: one instance in static storage, started by
// RunApplication, which hands over to InitInstance.
#include <optional>
#include <string>

class QWidget;

namespace gui {

struct ResourceTable;

class CWinApp {
  public:
    // Installs the program's resources for the object's lifetime; an empty
    // name takes the program's own from their version record.
    explicit CWinApp(const ResourceTable* resources, const char* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // False: the program ends without a message loop of its own.
    virtual bool InitInstance() = 0;
    // The standard exit command: asks the main window to close.
    virtual void OnAppExit();

    QWidget* m_pMainWnd = nullptr;
    std::string m_strAppName;

  private:
    const ResourceTable* m_pPreviousResources;
};

CWinApp* AfxGetApp();
std::string AfxGetAppName();

// Standard commands of the platform.
constexpr unsigned ID_APP_EXIT = 57665;
constexpr unsigned ID_HELP = 57670;

// Whether something listens at a local socket: at the path, or at that name in
// the abstract namespace. The window layer makes no system call of its own;
// the program hands it the host's.
using LocalSocketProbe = bool (*)(const std::string& path, bool abstractName);
// Without one, a local X display is taken to answer, and the toolkit says
// when it does not.
void InstallLocalSocketProbe(LocalSocketProbe probe);

// What the toolkit's command line chose of where windows go.
struct DisplayOptions {
    // -platform NAME: the plugin named needs no display of ours.
    bool platform = false;
    // The last -display given.
    std::optional<std::string> display;
};

// Why no window can be shown here, or "" when a display is available; what
// the command line chose outweighs the environment.
std::string MissingDisplayReason(const DisplayOptions& options = {});

// Starts the toolkit, with the toolkit's own options in argv, and the
// application object; gives the exit status. options is what argv chose, as
// the caller found it there.
int RunApplication(int argc, char** argv, CWinApp& app, const DisplayOptions& options = {});

}  // namespace gui
