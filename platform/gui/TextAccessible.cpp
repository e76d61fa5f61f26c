/*
 * Answers assistive tools that read, select or edit the text of a box. The toolkit speaks in
 * character offsets and the box in lines and columns, so the calls on the text turn offsets into
 * positions, ask the box and turn the result back. A line end counts as one character in these
 * offsets. The calls for the text before and after an offset are built on textAtOffset, which
 * marks a range it cannot give with -1 for start and end.
 */
#include "platform/gui/TextAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <climits>

#include "platform/gui/TextViewer.h"

namespace gui {

namespace {

using Position = CTextViewer::Position;

// Offsets are the toolkit's ints: a text past that many characters is read up to there.
int Clamp(long long offset) {
    return static_cast<int>(std::clamp<long long>(offset, 0, INT_MAX));
}

class CTextAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
  public:
    explicit CTextAccessible(CTextViewer* box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    // The cast holds because the constructor takes nothing but a CTextViewer.
    CTextViewer* Box() const { return static_cast<CTextViewer*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        // A read-only box does not hand out the editing interface, so a tool that asks for it
        // finds a text it can read and select but not change.
        if (type == QAccessible::EditableTextInterface && !Box()->IsReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiLine = true;
        state.readOnly = Box()->IsReadOnly();
        state.editable = !Box()->IsReadOnly();
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text type) const override {
        // The value of a whole file would be too much to hand over: the text interface reads it.
        if (type == QAccessible::Value)
            return {};
        return QAccessibleWidget::text(type);
    }

    // Selection and cursor.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || selectionCount() == 0)
            return;
        *start = Clamp(Box()->OffsetOf(Box()->SelectionStart()));
        *end = Clamp(Box()->OffsetOf(Box()->SelectionEnd()));
    }
    int selectionCount() const override {
        return Box()->SelectionStart() == Box()->SelectionEnd() ? 0 : 1;
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { Box()->SetSelection(Box()->Cursor(), Box()->Cursor()); }
    void setSelection(int, int start, int end) override {
        Box()->SetSelection(Box()->PositionOf(start), Box()->PositionOf(end));
    }
    int cursorPosition() const override { return Clamp(Box()->OffsetOf(Box()->Cursor())); }
    void setCursorPosition(int offset) override {
        const Position at = Box()->PositionOf(offset);
        Box()->SetSelection(at, at);
    }

    // Text.
    QString text(int start, int end) const override {
        return Box()->TextBetween(Box()->PositionOf(start),
                                  Box()->PositionOf(std::max(start, end)));
    }
    int characterCount() const override { return Clamp(Box()->CharacterCount()); }

    // Only the line around an offset is looked at, never the whole text.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        *start = *end = -1;
        const int count = characterCount();
        if (type == QAccessible::NoBoundary) {
            *start = 0;
            *end = count;
            return text(0, count);
        }
        // An offset equal to the count is let through: it is the caret's place after the last
        // character.
        if (offset < 0 || offset > count)
            return {};
        const Position at = Box()->PositionOf(offset);
        const QString line = Box()->ShownLine(at.line);
        // The column is the distance from the line's start, so this needs no walk over the lines
        // before it.
        const int lineStart = offset - at.column;
        if (type == QAccessible::CharBoundary) {
            if (offset == count)
                return {};
            // A surrogate pair is handed over whole as two units. At the line's end the column
            // equals the line's size, and the length of 1 then covers the line end.
            const int length = at.column < line.size() && line[at.column].isHighSurrogate() ? 2 : 1;
            *start = offset;
            *end = offset + length;
            return text(*start, *end);
        }
        if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
            *start = lineStart;
            *end = std::min(count, lineStart + static_cast<int>(line.size()) + 1);
            return text(*start, *end);
        }
        // Words and sentences: within the line.
        QTextBoundaryFinder finder(type == QAccessible::WordBoundary
                                       ? QTextBoundaryFinder::Word
                                       : QTextBoundaryFinder::Sentence,
                                   line);
        finder.setPosition(at.column);
        // An offset on a boundary belongs to the segment that starts there, not to the one before
        // it.
        int from = finder.isAtBoundary() ? at.column : finder.toPreviousBoundary();
        // Looking backwards may have moved the finder, so it is put back at the column before the
        // search forwards.
        int to = (finder.setPosition(at.column), finder.toNextBoundary());
        // The finder gives -1 when there is no boundary that way; the segment then runs to the
        // start or end of the line.
        if (from < 0)
            from = 0;
        if (to < 0)
            to = static_cast<int>(line.size());
        *start = lineStart + from;
        *end = lineStart + to;
        return text(*start, *end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        // Finds the segment at the offset, then asks for the one that holds the character just
        // before its start. For "ab" and "cd" by lines, offset 4 lies in 3 to 5, so offset 2 is
        // asked for and gives 0 to 3. A start of 0 or -1 has nothing before it.
        int atStart = 0;
        int atEnd = 0;
        textAtOffset(offset, type, &atStart, &atEnd);
        if (atStart <= 0) {
            *start = *end = -1;
            return {};
        }
        return textAtOffset(atStart - 1, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        int atStart = 0;
        int atEnd = 0;
        textAtOffset(offset, type, &atStart, &atEnd);
        // An end of -1 comes from an offset that has no segment; an end at the count leaves
        // nothing to follow.
        if (atEnd < 0 || atEnd >= characterCount()) {
            *start = *end = -1;
            return {};
        }
        return textAtOffset(atEnd, type, start, end);
    }

    // Geometry.
    QRect characterRect(int offset) const override {
        const Position at = Box()->PositionOf(offset);
        const QRect caret = Box()->PositionRect(at);
        // The width is the distance to the next column, and at least 1 so that the rectangle is
        // not empty where both columns share a place.
        const QRect next = Box()->PositionRect(Position{at.line, at.column + 1});
        const QRect local(caret.topLeft(),
                          QSize(std::max(1, next.x() - caret.x()), caret.height()));
        // The box measures in viewport coordinates, while the toolkit wants screen coordinates.
        return QRect(Box()->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = Box()->viewport()->mapFromGlobal(point);
        if (!Box()->viewport()->rect().contains(local))
            return -1;
        return Clamp(Box()->OffsetOf(Box()->PositionAt(local)));
    }
    void scrollToSubstring(int start, int end) override {
        Box()->SetSelection(Box()->PositionOf(start), Box()->PositionOf(end));
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

    // Editing, for the editor.
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    // Deleting and inserting come through here too, as an empty text and as an empty range. An end
    // before the start is raised to the start, which makes the call an insertion.
    void replaceText(int start, int end, const QString& text) override {
        Box()->ReplaceText(Box()->PositionOf(start), Box()->PositionOf(std::max(start, end)), text);
    }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    // Null for other objects leaves them to the toolkit's other factories.
    if (auto* box = dynamic_cast<CTextViewer*>(object))
        return new CTextAccessible(box);
    return nullptr;
}

}  // namespace

void InstallTextAccessible() {
    // The static runs its initializer on the first call, so later calls install nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

}  // namespace gui
