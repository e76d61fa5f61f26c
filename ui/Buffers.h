#pragma once
// The Buffers page: allocation mode, buffer sizes and pipe time-out.
#include "platform/gui/Dialog.h"

class CWizard;

class CBuffers : public gui::CPropertyPage {
  public:
    // openProject: the sheet was made by File > Open, so the page shows the loaded mode.
    CBuffers(const CWizard& wizard, bool openProject);
    ~CBuffers() override;

  protected:
    bool OnInitDialog() override;

  private:
    const CWizard& m_wizard;
    const bool m_bOpenProject;
};
