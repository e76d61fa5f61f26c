#include "app/Morvalen.h"

#include "app/MorvalenDlg.h"
#include "app/Resources.h"
#include "model/Wizard.h"
#include "platform/Messages.h"
#include "platform/gui/Dialogs.h"

CMorvalenApp theApp;

CMorvalenApp::CMorvalenApp() : gui::CWinApp(&MorvalenResources()) {}

CMorvalenApp::~CMorvalenApp() {
    delete g_pWizard;
}

void InstallMessageBoxErrorSink() {
    platform::SetErrorSink([](const std::string& text) { gui::AfxMessageBox(text); });
}

bool CMorvalenApp::InitInstance() {
    // Controls have their three-dimensional look, and no ActiveX hosting, on this platform.
    InstallMessageBoxErrorSink();
    g_pWizard = new CWizard;
    auto* dlg = new CMorvalenDlg(nullptr);
    m_pMainWnd = dlg;
    g_pMainDlg = dlg;
    dlg->DoModal();
    delete dlg;
    m_pMainWnd = nullptr;
    g_pMainDlg = nullptr;
    // Ended with the main window: no message loop of our own.
    return false;
}
