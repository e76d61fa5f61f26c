#pragma once
// The application object and the four values the whole program shares.
#include "platform/gui/WinApp.h"

class CWizard;
class CMorvalenDlg;
class CPropertySheetVK;

class CMorvalenApp : public gui::CWinApp {
  public:
    CMorvalenApp();
    ~CMorvalenApp() override;

    bool InitInstance() override;

    CWizard* g_pWizard = nullptr;
    CMorvalenDlg* g_pMainDlg = nullptr;
    CPropertySheetVK* g_pSheet = nullptr;
    // 0: the last File command was New; 1: it was Open.
    int g_bOpenProject = 0;
};

extern CMorvalenApp theApp;

// Every reported error goes to a message box titled with the application's name.
void InstallMessageBoxErrorSink();
