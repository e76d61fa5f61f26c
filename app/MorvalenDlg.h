#pragma once
// The main window (file list, viewer, menu) and the About box.
#include <QIcon>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Dialog.h"
#include "ui/SheetHost.h"

class CViewerLoad;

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

  protected:
    bool OnInitDialog() override;
    // Shows the selected file's text in the viewer.
    void OnOpenFile();
    void OnAbout();
    // File > New and File > Open: brings up a sheet unless one is shown.
    void BringUpSheet(unsigned nCommand);

  private:
    QIcon m_hIcon;
    std::unique_ptr<CViewerLoad> m_pViewerLoad;
};

class CAboutDlg : public gui::CDialog {
  public:
    CAboutDlg();
    ~CAboutDlg() override;
};
