#pragma once
// Dialog units follow the template's font: a horizontal unit is a quarter of
// the font's average letter width, a vertical one an eighth of its height.
#include <QFont>
#include <QRect>

namespace gui {

// The installed font closest to the named face: the face itself when it is
// installed, else the desktop's sans font (DejaVu Sans on Debian).
QFont FindFont(const char* face, int pointSize);

// The same, sized so that its cell height (ascent plus descent) is at most
// cellHeight pixels, the way a font asked for by its cell height is matched.
QFont FindFontByCellHeight(const char* face, int cellHeight);

// Makes the application's default font (the one windows without a font of
// their own use) a family that is installed, in its own size.
void UseInstalledApplicationFont(const char* face);

class DialogUnits {
  public:
    explicit DialogUnits(const QFont& font);

    int BaseWidth() const { return m_baseWidth; }
    int BaseHeight() const { return m_baseHeight; }
    int X(int dluX) const { return (dluX * m_baseWidth + 2) / 4; }
    int Y(int dluY) const { return (dluY * m_baseHeight + 4) / 8; }
    QRect Rect(int x, int y, int cx, int cy) const { return QRect(X(x), Y(y), X(cx), Y(cy)); }

  private:
    int m_baseWidth;
    int m_baseHeight;
};

}  // namespace gui
