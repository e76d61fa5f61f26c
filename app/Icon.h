#pragma once
#include <QPixmap>

namespace gui {

// The application icon, drawn in the 16 colours of the classic palette;
// size is 16 or 32 (other sizes scale the 32-pixel picture).
QPixmap DrawAppIcon(int size);

}  // namespace gui
