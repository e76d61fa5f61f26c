#include "ui/RunButton.h"

#include "platform/gui/DialogUnits.h"

CRunButton::~CRunButton() {
    delete m_pFont;
}

int CRunButton::OnCreate() {
    if (gui::CButton::OnCreate() == -1)
        return -1;
    // Asked for by its cell height, 8 pixels.
    m_pFont = new QFont(gui::FindFontByCellHeight("Ms Sans Serif", 8));
    setFont(*m_pFont);
    update();
    return 0;
}
