#pragma once
// The desktop program as start-up leaves it, driven without blocking: the
// main window shown modeless, every modal dialog answered by FakeDialogs.
#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Morvalen.h"
#include "app/MorvalenDlg.h"
#include "model/Wizard.h"
#include "platform/gui/DialogHost.h"
#include "platform/host/Scoped.h"
#include "platform/output/Messages.h"
#include "tests/support/TempDir.h"
#include "ui/PropertySheetVK.h"

class FakeDialogs : public gui::DialogHost {
  public:
    void MessageBox(QWidget* owner, const std::string& title, const std::string& text) override;
    bool OpenFile(QWidget* owner, const gui::OpenFileRequest& request, std::string& path) override;
    bool BrowseFolder(QWidget* owner, const gui::FolderRequest& request,
                      std::string& path) override;

    std::vector<QWidget*> m_owners;
    std::vector<std::string> m_titles;
    std::vector<std::string> m_messages;
    // The next answers; an empty one (or none left) is Cancel.
    std::deque<std::optional<std::string>> m_openAnswers;
    std::deque<std::optional<std::string>> m_folderAnswers;
    std::vector<gui::OpenFileRequest> m_openRequests;
    std::vector<gui::FolderRequest> m_folderRequests;
};

// The program's globals as start-up sets them, around a main window of their
// own; all put back on every way out of a test.
class ProgramGlobals {
  public:
    ProgramGlobals();
    ~ProgramGlobals();
    ProgramGlobals(const ProgramGlobals&) = delete;
    ProgramGlobals& operator=(const ProgramGlobals&) = delete;

    CMorvalenDlg& Main() { return *m_pMain; }

  private:
    std::unique_ptr<CMorvalenDlg> m_pMain;
};

class ProgramSession {
  public:
    ProgramSession();
    ~ProgramSession();
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    CMorvalenDlg& Main() { return m_globals.Main(); }
    CPropertySheetVK* Sheet() const { return theApp.g_pSheet; }
    CWizard& Model() { return *theApp.g_pWizard; }

    // A menu command of the main window.
    void Command(unsigned id);
    void New() { Command(32777); }
    // File > Open, answering the file dialog with path (empty: Cancel).
    void Open(const std::string& path);
    // Makes a page of the shown sheet active, as a click on its tab would.
    template <typename Page>
    Page& ShowPage(int index);

    // The General page filled with a server name and dir's inc, src and ifc.
    void FillGeneral(const std::string& server, const testing_support::TempDir& dir);
    // The sheet's Run, clicked.
    void PressRun();

    // The main window's file list, top to bottom.
    std::vector<std::string> FileList();
    std::string SelectedFile();

    FakeDialogs m_dialogs;

  private:
    platform::Scoped<gui::InstallDialogHost> m_dialogHost{&m_dialogs};
    // Gives back the sink the session found; the program's own is set in between.
    platform::Scoped<platform::InstallErrorSink> m_errorSink{nullptr};
    ProgramGlobals m_globals;
};

template <typename Page>
Page& ProgramSession::ShowPage(int index) {
    Sheet()->SetActivePage(index);
    return *static_cast<Page*>(Sheet()->GetPage(index));
}

// Delivers queued events and deferred deletions.
void Pump();

// What a run of the program is started without, so that it has no display:
// an argument wrongly taken then shows as the missing-display line.
inline const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY",
                                                    "QT_QPA_PLATFORM"};

// What opening a project leaves to be seen.
struct Opened {
    std::vector<std::string> files;
    std::vector<std::string> messages;
    bool sheetShown = false;
    size_t fileDialogs = 0;
    CWizard model;
};
Opened OpenedIn(ProgramSession& session);

// Answers the next modal window from the event loop it runs: answer gets it
// once it is up. It is looked for every 10 ms for a few seconds, so that one
// that comes later is still answered and its loop ends; no longer than the
// object lives.
class ModalAnswer {
  public:
    explicit ModalAnswer(std::function<void(QWidget* box)> answer);
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

  private:
    void LookFor(int triesLeft);

    std::function<void(QWidget* box)> m_answer;
    // The timers go with it.
    QObject m_timers;
};

// Makes a window the active one, as the user's click would; false when the
// window system did not.
bool MakeActive(QWidget* window);
