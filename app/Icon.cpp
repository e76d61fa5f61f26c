/*
 * Paints the application icon from filled rectangles and hands it back as a pixmap. DrawAppIcon
 * picks a 16 or 32 pixel grid, has the matching routine paint on a transparent image, then scales
 * if needed. Later rectangles cover earlier ones, so the order of the calls matters.
 */
#include "app/Icon.h"

#include <QImage>
#include <QPainter>

namespace gui {

namespace {

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kGray(128, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);
const QColor kCyan(0, 255, 255);
const QColor kYellow(255, 255, 0);

// A sheet of generated code with a pipe running through it.
void DrawLarge(QPainter& p) {
    p.fillRect(7, 2, 18, 28, kBlack);
    p.fillRect(8, 3, 16, 26, kWhite);
    p.fillRect(19, 2, 6, 6, kSilver);
    p.fillRect(19, 7, 6, 1, kBlack);
    p.fillRect(19, 2, 1, 6, kBlack);
    // The line at y 6 is 8 wide and ends at x 17, short of the folded corner that starts at 19.
    for (int y : {6, 9, 12, 25})
        p.fillRect(10, y, y == 6 ? 8 : 11, 1, kGray);
    p.fillRect(1, 15, 30, 7, kTeal);
    p.fillRect(1, 16, 30, 1, kCyan);
    p.fillRect(1, 13, 3, 11, kNavy);
    p.fillRect(28, 13, 3, 11, kNavy);
    // Columns shrinking from 7 pixels high to 1 form an arrowhead pointing right.
    for (int i = 0; i < 4; ++i)
        p.fillRect(13 + i, 15 + i, 2, 7 - 2 * i, kYellow);
}

void DrawSmall(QPainter& p) {
    p.fillRect(3, 0, 10, 16, kBlack);
    p.fillRect(4, 1, 8, 14, kWhite);
    p.fillRect(10, 0, 3, 3, kSilver);
    p.fillRect(10, 3, 3, 1, kBlack);
    p.fillRect(5, 3, 4, 1, kGray);
    p.fillRect(5, 13, 5, 1, kGray);
    p.fillRect(0, 7, 16, 4, kTeal);
    p.fillRect(0, 7, 16, 1, kCyan);
    p.fillRect(0, 6, 2, 6, kNavy);
    p.fillRect(14, 6, 2, 6, kNavy);
    p.fillRect(7, 7, 1, 4, kYellow);
    p.fillRect(8, 8, 1, 2, kYellow);
}

}  // namespace

// Size 12 shrinks the 16-pixel picture; 48 enlarges the 32-pixel one.
QPixmap DrawAppIcon(int size) {
    const int grid = size <= 16 ? 16 : 32;
    QImage image(grid, grid, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The painter must end before the image is replaced or converted.
        QPainter painter(&image);
        if (grid == 16)
            DrawSmall(painter);
        else
            DrawLarge(painter);
    }
    if (size != grid)
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::FastTransformation);
    return QPixmap::fromImage(image);
}

}  // namespace gui
