#include "ui/RunButton.h"

#include "platform/gui/DialogUnits.h"

int RunButtonCellHeight(int logicalDpi) {
    // 8 logical units at the 96 dots per inch that logical units are measured in.
    return (8 * logicalDpi + 48) / 96;
}

CRunButton::~CRunButton() {
    delete m_pFont;
}

int CRunButton::OnCreate() {
    if (gui::CButton::OnCreate() == -1)
        return -1;
    // Asked for by its cell height, 8 logical pixels: as large on the display as
    // the other texts, whose sizes are in points.
    m_pFont =
        new QFont(gui::FindFontByCellHeight("Ms Sans Serif", RunButtonCellHeight(logicalDpiY())));
    setFont(*m_pFont);
    update();
    return 0;
}
