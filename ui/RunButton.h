#pragma once
// The sheet's Run button, with a small font of its own.
#include <QFont>

#include "platform/gui/Controls.h"

class CRunButton : public gui::CButton {
  public:
    CRunButton() = default;
    ~CRunButton() override;

    QFont* m_pFont = nullptr;

  protected:
    int OnCreate() override;
};
