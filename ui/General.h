#pragma once
// The General page: server name and the three output directories.
#include "platform/gui/Dialog.h"

class CWizard;

class CGeneral : public gui::CPropertyPage {
  public:
    // openProject: the sheet was made by File > Open, so the page shows the loaded project.
    CGeneral(const CWizard& wizard, bool openProject);
    ~CGeneral() override;

  protected:
    bool OnInitDialog() override;
    void OnBrowseInclude();
    void OnBrowseSource();
    void OnBrowseInterface();

  private:
    void BrowseInto(const char* prompt, int box);

    const CWizard& m_wizard;
    const bool m_bOpenProject;
};
