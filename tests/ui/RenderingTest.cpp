// Every template as it is drawn: a font that exists, no stray "&", nothing
// outside its window, no text cut off.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontInfo>
#include <QLabel>

#include "platform/gui/Dialog.h"
#include "platform/gui/Resources.h"

namespace {

// Any template, shown as a dialog of its own.
class TemplateWindow : public gui::CDialog {
  public:
    // Creates the window at once, so Client() and Units() can be used right after construction.
    explicit TemplateWindow(int id) : gui::CDialog(id, nullptr) { Create(); }
};

// What a label shows of its text.
QString Shown(const QString& text) {
    QString shown = text;
    // The order matters. Double ampersands are parked as \x01 first, or removing the single ones
    // would take them too. "&Name:" becomes "Name:" and "Fish && Chips" becomes "Fish & Chips".
    return shown.replace("&&", "\x01").remove('&').replace('\x01', '&');
}

}  // namespace

TEST(Rendering, TemplateFontsAreInstalled) {
    for (const gui::DialogTemplate* dialog : gui::AllDialogs()) {
        SCOPED_TRACE(dialog->id);
        TemplateWindow window(dialog->id);
        const QFont font = window.Client()->font();
        // QFontInfo describes the font that was really matched, where QFont only repeats what was
        // asked for.
        EXPECT_FALSE(QFontInfo(font).family().isEmpty());
        EXPECT_TRUE(QFontMetrics(font).inFont('A'));
        // A dialog unit is a quarter of the base width and an eighth of the base height; below
        // these bounds a unit would shrink to less than a pixel.
        EXPECT_GT(window.Units().BaseWidth(), 3);
        EXPECT_GT(window.Units().BaseHeight(), 8);
    }
}

TEST(Rendering, ControlsLieInsideTheirWindowAndShowTheirWholeText) {
    for (const gui::DialogTemplate* dialog : gui::AllDialogs()) {
        SCOPED_TRACE(dialog->id);
        // Checked twice: here in the template's units, further down in pixels on the created
        // window, where scaling and rounding could still push a control over the edge.
        for (const gui::ControlTemplate& control : dialog->controls) {
            EXPECT_LE(control.x + control.cx, dialog->cx) << control.id << " " << control.text;
            EXPECT_LE(control.y + control.cy, dialog->cy) << control.id << " " << control.text;
        }
        TemplateWindow window(dialog->id);
        const QRect client = window.Client()->rect();
        EXPECT_EQ(client.size(), window.TemplateSize());
        // Direct children only, because geometry() is relative to the parent; a deeper widget's
        // place could not be compared with the client area.
        for (QWidget* control :
             window.Client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_TRUE(client.contains(control->geometry()))
                << gui::ControlId(control) << " at " << control->geometry().x() << ","
                << control->geometry().y();
        }
        for (QLabel* label : window.Client()->findChildren<QLabel*>()) {
            // A picture label has no text to measure.
            if (!label->pixmap().isNull())
                continue;
            // Measured without the mnemonic mark, which takes no room when drawn.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(Shown(label->text())), label->width())
                << label->text().toStdString();
        }
        for (QAbstractButton* button : window.Client()->findChildren<QAbstractButton*>())
            EXPECT_LE(button->fontMetrics().horizontalAdvance(Shown(button->text())),
                      button->width())
                << button->text().toStdString();
    }
}

TEST(Rendering, AMnemonicInALabelShowsNoAmpersand) {
    const gui::DialogTemplate table{
        9999,
        "Mnemonics",
        100,
        40,
        "MS Sans Serif",
        8,
        {
            {-1, gui::ControlKind::Label, "&Name:", 5, 5, 30, 8, 0},
            {-1, gui::ControlKind::Label, "Fish && Chips", 5, 22, 60, 8, 0},
            {1000, gui::ControlKind::Edit, "", 40, 5, 50, 12, gui::kBorder | gui::kTabStop},
        },
    };
    gui::CDialog window(table, nullptr);
    window.Create();
    const QList<QLabel*> labels = window.Client()->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2);
    // QLabel treats "&" as a mnemonic only while it has a buddy and otherwise draws it as it
    // stands. So both labels need one, the second to show "&&" as a single ampersand; each gets
    // the edit field that follows.
    EXPECT_EQ(labels[0]->buddy(), window.GetDlgItem(1000).m_hWnd);
    EXPECT_EQ(labels[1]->buddy(), window.GetDlgItem(1000).m_hWnd);
    // Drawn, "&N" is an underlined N and "&&" one ampersand: compare with the plain texts.
    for (QLabel* label : labels) {
        // This label has no buddy, so its text is drawn letter for letter. Font and size are taken
        // over so that the two images match pixel by pixel.
        QLabel plain(Shown(label->text()));
        plain.setFont(label->font());
        plain.resize(label->size());
        plain.setAttribute(Qt::WA_DontShowOnScreen);
        plain.show();
        const QImage drawn = label->grab().toImage();
        const QImage expected = plain.grab().toImage();
        // Counts the pixels that differ. A stray ampersand would shift the letters after it and go
        // far beyond the limit of one letter's width plus two.
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                differing += drawn.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
        // At most an underline under one letter.
        EXPECT_LT(differing, label->fontMetrics().horizontalAdvance('N') + 2)
            << label->text().toStdString();
    }

    for (const gui::DialogTemplate* dialog : gui::AllDialogs()) {
        TemplateWindow program(dialog->id);
        for (QLabel* label : program.Client()->findChildren<QLabel*>()) {
            // Holds just for texts with an ampersand, which would show up without a buddy; other
            // labels may go without.
            if (Shown(label->text()) != label->text()) {
                EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
            }
        }
    }
}
