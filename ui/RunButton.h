#pragma once
// The sheet's Run button, with a small font of its own.
#include <QFont>

#include "platform/gui/Controls.h"

// The cell height of the button's font in pixels: 8 logical units on a
// display of logicalDpi dots per inch (8 at 96, 16 at 192).
int RunButtonCellHeight(int logicalDpi);

class CRunButton : public gui::CButton {
  public:
    CRunButton() = default;
    ~CRunButton() override;

    QFont* m_pFont = nullptr;

  protected:
    int OnCreate() override;
};
