#pragma once
// The main window (file list, viewer, menu) and the About box.
#include <QIcon>
#include <QMimeData>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Dialog.h"
#include "ui/SheetHost.h"

class CRecentProjects;
class CViewerLoad;
class QMenu;

class CMorvalenDlg : public gui::CDialog, public CSheetHost {
  public:
    explicit CMorvalenDlg(QWidget* pParent = nullptr);
    ~CMorvalenDlg() override;

    bool OnCommand(unsigned wParam) override;

    // The file list, enabled with its label, holding paths; the first one selected.
    void ShowOutputFiles(const std::vector<std::string>& paths,
                         gui::TextEncoding encoding) override;
    // Empties the viewer and the file list.
    void ClearOutputFiles();
    void OnSheetDestroyed(CPropertySheetVK* sheet) override;
    // True while the viewer's file is still being read.
    bool IsViewerLoading() const;

    // File > Open with path as the file dialog's answer: the command line's
    // project, a recent project, a file dropped on the window.
    void OpenProject(const std::string& path);
    // Where File > Open Recent keeps its list (none: the submenu stays empty).
    void SetRecentProjects(std::unique_ptr<CRecentProjects> recent);
    CRecentProjects* RecentProjects() const { return m_pRecent.get(); }
    // File > Open Recent, filled as when the File menu opens.
    QMenu* RecentMenu();
    // The project files among dropped URLs (local files named *.pid).
    static std::vector<std::string> DroppedProjects(const QMimeData* data);

  protected:
    bool OnInitDialog() override;
    // Shows the selected file's text in the viewer.
    void OnOpenFile();
    void OnAbout();
    // File > New and File > Open: brings up a sheet unless one is shown.
    void BringUpSheet(unsigned nCommand);
    // Ctrl+N, Ctrl+O and Ctrl+Q, File > Open Recent, drops.
    void AddDesktopHabits();
    void OpenRecent(const std::string& path);
    // The viewer's accessible name: the file it shows (path), or "Viewer".
    void NameViewer(const std::string& path);
    // Drops the missing entries and shows the others, the latest first.
    void FillRecentMenu();

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    QIcon m_hIcon;
    std::unique_ptr<CViewerLoad> m_pViewerLoad;
    std::unique_ptr<CRecentProjects> m_pRecent;
    QMenu* m_pRecentMenu = nullptr;
};

class CAboutDlg : public gui::CDialog {
  public:
    CAboutDlg();
    ~CAboutDlg() override;
};
