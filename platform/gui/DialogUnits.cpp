#include "platform/gui/DialogUnits.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace gui {

namespace {

// Looks the names up in the installed families rather than asking for each
// one: resolving a missing name through the font aliases is slow.
bool Installed(const QString& family) {
    static const QStringList installed = QFontDatabase::families();
    return installed.contains(family, Qt::CaseInsensitive);
}

QString ClosestFamily(const char* face) {
    const QString wanted = QString::fromLatin1(face);
    if (Installed(wanted))
        return wanted;
    for (const char* sans : {"Microsoft Sans Serif", "DejaVu Sans", "Liberation Sans"}) {
        if (Installed(QString::fromLatin1(sans)))
            return QString::fromLatin1(sans);
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

}  // namespace

QFont FindFont(const char* face, int pointSize) {
    QFont font(ClosestFamily(face));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    return font;
}

QFont FindFontByCellHeight(const char* face, int cellHeight) {
    QFont font(ClosestFamily(face));
    font.setStyleHint(QFont::SansSerif);
    int pixels = cellHeight;
    font.setPixelSize(pixels);
    while (pixels > 1 && QFontMetrics(font).height() > cellHeight)
        font.setPixelSize(--pixels);
    return font;
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The rounded mean of the 52 letters.
    m_baseWidth = (letters / 26 + 1) / 2;
    m_baseHeight = metrics.height();
}

}  // namespace gui
