#pragma once
// The Buffers page: allocation mode, buffer sizes and pipe time-out.
#include "platform/gui/Dialog.h"

class CBuffers : public gui::CPropertyPage {
  public:
    CBuffers();
    ~CBuffers() override;

  protected:
    bool OnInitDialog() override;
};
