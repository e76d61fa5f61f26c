#include "platform/gui/DialogUnits.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <map>
#include <string>

namespace gui {

namespace {

// Asks for each name alone: listing every installed family costs time that
// grows with the fonts of the desktop, and a name that is not a family (an
// alias like "Sans Serif") sends the toolkit through its whole fallback list.
// A family has styles only when it is installed under exactly that name; the
// check that also resolves aliases runs the whole font configuration each time.
QString ClosestFamily(const char* face) {
    static std::map<std::string, QString> found;
    auto known = found.find(face);
    if (known != found.end())
        return known->second;
    QString family;
    for (const char* name : {face, "Microsoft Sans Serif", "DejaVu Sans", "Liberation Sans"}) {
        if (!QFontDatabase::styles(QString::fromLatin1(name)).isEmpty()) {
            family = QString::fromLatin1(name);
            break;
        }
    }
    // None of them: the family the desktop's own font comes out as.
    if (family.isEmpty())
        family = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
    found.emplace(face, family);
    return family;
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

void UseInstalledApplicationFont(const char* face) {
    QFont font = QApplication::font();
    font.setFamilies({ClosestFamily(face)});
    QApplication::setFont(font);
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
