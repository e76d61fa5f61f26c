#pragma once
// The Structures page: the free text of structure declarations.
#include "platform/gui/Dialog.h"

class CWizard;

class CStructures : public gui::CPropertyPage {
  public:
    explicit CStructures(const CWizard& wizard);
    ~CStructures() override;

  protected:
    bool OnInitDialog() override;

  private:
    const CWizard& m_wizard;
};
