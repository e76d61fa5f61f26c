#pragma once
// The Structures page: the free text of structure declarations.
#include "platform/gui/Dialog.h"

class CStructures : public gui::CPropertyPage {
  public:
    CStructures();
    ~CStructures() override;

  protected:
    bool OnInitDialog() override;
};
