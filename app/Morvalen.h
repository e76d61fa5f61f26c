#pragma once
// The application object and the four values the whole program shares.
#include <string>
#include <vector>

#include "platform/gui/WinApp.h"

class CWizard;
class CMorvalenDlg;
class CPropertySheetVK;

class CMorvalenApp : public gui::CWinApp {
  public:
    CMorvalenApp();
    ~CMorvalenApp() override;

    bool InitInstance() override;

    // The toolkit's standard options (-style, -platform, -reverse ...), then
    // nothing or the project file a desktop hands over. False when the
    // program is to end at once with exitCode (--help, --version, bad usage).
    bool ParseCommandLine(int argc, char** argv, int& exitCode);
    // The toolkit's options that ParseCommandLine found, in their order, for the toolkit.
    std::vector<std::string> m_toolkitArguments;
    // What those options chose of where windows go, for the check before the toolkit starts.
    gui::DisplayOptions m_displayOptions;
    // File > Open, with the command line's project file as the dialog's answer.
    void OpenStartProject();
    std::string m_strStartProject;

    CWizard* g_pWizard = nullptr;
    CMorvalenDlg* g_pMainDlg = nullptr;
    CPropertySheetVK* g_pSheet = nullptr;
    // 0: the last File command was New; 1: it was Open.
    int g_bOpenProject = 0;
};

extern CMorvalenApp theApp;

// Every reported error goes to a message box titled with the application's name.
void InstallMessageBoxErrorSink();
