#pragma once
// The main window (file list, viewer, menu) and the About box.
#include <QIcon>

#include "platform/gui/Dialog.h"

class CMorvalenDlg : public gui::CDialog {
  public:
    explicit CMorvalenDlg(QWidget* pParent = nullptr);
    ~CMorvalenDlg() override;

    bool OnCommand(unsigned wParam) override;

  protected:
    bool OnInitDialog() override;
    // Shows the selected file's text in the viewer.
    void OnOpenFile();
    void OnAbout();

  private:
    QIcon m_hIcon;
};

class CAboutDlg : public gui::CDialog {
  public:
    CAboutDlg();
    ~CAboutDlg() override;
};
