/*
 * Runs the desktop program inside a test, with scripted answers in place of a person.
 * ProgramGlobals builds the global state and the main window and takes them down again;
 * ProgramSession adds FakeDialogs, which records each request and answers it from a queue.
 * Commands and clicks go through Pump, so their queued effects are complete before a test looks at
 * the result. ModalAnswer serves the other case, where a real modal window blocks the caller and
 * has to be answered from within its own event loop.
 */
#include "tests/ui/UiSupport.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "ui/General.h"

void FakeDialogs::MessageBox(QWidget* owner, const std::string& title, const std::string& text) {
    m_owners.push_back(owner);
    m_titles.push_back(title);
    m_messages.push_back(text);
}

// The request is recorded before the answer is looked up, so cancelled dialogs count as well. On
// Cancel, path is left as the caller passed it.
bool FakeDialogs::OpenFile(QWidget*, const gui::OpenFileRequest& request, std::string& path) {
    m_openRequests.push_back(request);
    if (m_openAnswers.empty())
        return false;
    std::optional<std::string> answer = m_openAnswers.front();
    m_openAnswers.pop_front();
    if (!answer)
        return false;
    path = *answer;
    return true;
}

bool FakeDialogs::BrowseFolder(QWidget*, const gui::FolderRequest& request, std::string& path) {
    m_folderRequests.push_back(request);
    if (m_folderAnswers.empty())
        return false;
    std::optional<std::string> answer = m_folderAnswers.front();
    m_folderAnswers.pop_front();
    if (!answer)
        return false;
    path = *answer;
    return true;
}

// Handling one event may post others, hence several rounds. Deferred deletions are sent explicitly
// because processEvents() alone does not carry out a deleteLater() made outside a running event
// loop.
void Pump() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

ProgramGlobals::ProgramGlobals() {
    theApp.g_pWizard = new CWizard;
    theApp.g_pSheet = nullptr;
    theApp.g_bOpenProject = 0;
    m_pMain = std::make_unique<CMorvalenDlg>(nullptr);
    theApp.m_pMainWnd = m_pMain.get();
    theApp.g_pMainDlg = m_pMain.get();
}

// The sheet goes first and is pumped away while its parent window and the model still exist; the
// model is deleted last, after the main window.
ProgramGlobals::~ProgramGlobals() {
    if (theApp.g_pSheet)
        theApp.g_pSheet->DestroyWindow();
    Pump();
    m_pMain.reset();
    Pump();
    theApp.g_pMainDlg = nullptr;
    theApp.m_pMainWnd = nullptr;
    delete theApp.g_pWizard;
    theApp.g_pWizard = nullptr;
}

ProgramSession::ProgramSession() {
    InstallMessageBoxErrorSink();
    Main().Create();
    Main().activateWindow();
    Pump();
}

ProgramSession::~ProgramSession() = default;

void ProgramSession::Command(unsigned id) {
    Main().OnCommand(id);
    Pump();
}

// The answer joins the end of the queue, so one left over from an earlier step would be used
// before it.
void ProgramSession::Open(const std::string& path) {
    if (path.empty())
        m_dialogs.m_openAnswers.push_back(std::nullopt);
    else
        m_dialogs.m_openAnswers.push_back(path);
    Command(32778);
}

std::vector<std::string> ProgramSession::FileList() {
    gui::CComboBox list = Main().GetComboBox(1018);
    std::vector<std::string> entries;
    for (int i = 0; i < list.GetCount(); ++i)
        entries.push_back(list.GetLBText(i));
    return entries;
}

std::string ProgramSession::SelectedFile() {
    gui::CComboBox list = Main().GetComboBox(1018);
    return list.GetCurSel() < 0 ? "<none>" : list.GetLBText(list.GetCurSel());
}

void ProgramSession::FillGeneral(const std::string& server, const testing_support::TempDir& dir) {
    auto& general = ShowPage<CGeneral>(0);
    general.SetDlgItemText(1000, server);
    general.SetDlgItemText(1001, dir / "inc");
    general.SetDlgItemText(1002, dir / "src");
    general.SetDlgItemText(1005, dir / "ifc");
}

// Needs a shown sheet. A successful Run ends that sheet, so references to its pages must not be
// used afterwards.
void ProgramSession::PressRun() {
    QTest::mouseClick(Sheet()->m_pRunButton, Qt::LeftButton);
    Pump();
}

Opened OpenedIn(ProgramSession& session) {
    Opened seen;
    seen.files = session.FileList();
    seen.messages = session.m_dialogs.m_messages;
    seen.sheetShown = session.Sheet() && session.Sheet()->isVisible();
    seen.fileDialogs = session.m_dialogs.m_openRequests.size();
    seen.model = session.Model();
    return seen;
}

ModalAnswer::ModalAnswer(std::function<void(QWidget* box)> answer) : m_answer(std::move(answer)) {
    QTimer::singleShot(0, &m_timers, [this] { LookFor(500); });
}

// With 500 tries 10 ms apart the search lasts about 5 seconds. It stops at the first modal window
// found, so the answer is called at most once.
void ModalAnswer::LookFor(int triesLeft) {
    if (QWidget* shown = QApplication::activeModalWidget())
        m_answer(shown);
    else if (triesLeft > 1)
        QTimer::singleShot(10, &m_timers, [this, triesLeft] { LookFor(triesLeft - 1); });
}

bool MakeActive(QWidget* window) {
    window->activateWindow();
    window->raise();
    return QTest::qWaitForWindowActive(window);
}
