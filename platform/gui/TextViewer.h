#pragma once
// The read-only multi-line edit box: shows a text of any size by its lines,
// drawing only those in view, so that a text can be added to while the user
// already reads and scrolls it. The lines' bytes are all it keeps, with 4
// bytes more per line. The editable box (CTextEditor) draws the same way.
#include <QAbstractScrollArea>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/LineStore.h"
#include "platform/gui/TextEncoding.h"

namespace gui {

class CTextViewer : public QAbstractScrollArea {
  public:
    explicit CTextViewer(QWidget* parent);

    // The whole text, lines separated by "\r\n" (a last line may go without).
    // Virtual, with Clear and AppendLine: the editor keeps its lines otherwise.
    virtual void SetText(std::string_view text);
    std::string Text() const;

    virtual void Clear();
    // One more line, given without its line end.
    virtual void AppendLine(std::string_view line);
    // Makes the lines appended so far reachable by the scroll bars.
    void Flush();

    // Every line is shown in one encoding; it may change as lines come in.
    void SetEncoding(TextEncoding encoding);
    TextEncoding Encoding() const { return m_encoding; }

    virtual int LineCount() const { return static_cast<int>(m_store.Count()); }
    std::string_view Line(int index) const;
    // A line as it is drawn.
    virtual QString ShownLine(int index) const;
    // The lines in view, first and last (last < first when there are none).
    int FirstVisibleLine() const;
    int LastVisibleLine() const;

    // A place in the text: a line and a character in it, as the line is shown.
    struct Position {
        int line = 0;
        int column = 0;
        auto operator<=>(const Position&) const = default;
    };
    // The selection, from the mouse or Ctrl+A; Ctrl+C copies it.
    void SelectAll();
    QString SelectedText() const;
    // The text from one place to another, '\n' between lines.
    QString TextBetween(Position from, Position to) const;
    Position SelectionStart() const { return std::min(m_anchor, m_cursor); }
    Position SelectionEnd() const { return std::max(m_anchor, m_cursor); }
    Position Cursor() const { return m_cursor; }
    void SetSelection(Position anchor, Position cursor);
    virtual bool IsReadOnly() const { return true; }
    // Puts text in place of what lies between two places, where the box can be edited.
    virtual bool ReplaceText(Position, Position, const QString&) { return false; }
    // Where a place is drawn, in the viewport, one line high.
    QRect PositionRect(Position position) const;
    Position PositionAt(const QPoint& point) const;

    // The text as one run of characters, lines ended by one '\n' each but the
    // last: the places that assistive tools count in.
    long long CharacterCount() const;
    long long OffsetOf(Position position) const;
    Position PositionOf(long long offset) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    int LineHeight() const;
    int VisibleLineCount() const;
    void UpdateScrollBars();
    // Scrolls so that a place is in view.
    void EnsureVisible(Position position);
    // A line of so many bytes or characters may be the widest.
    void NoteLineLength(int line, size_t length);
    // Where a column of a shown line begins, from the line's start.
    int ColumnX(const QString& line, int column) const;
    // The column nearest to x in a shown line.
    int ColumnAt(const QString& line, int x) const;
    // Past this many characters a line is laid out as if each were as wide as an x.
    static constexpr int kLongLine = 4096;
    int LongLineAdvance() const;
    // Where a column of a long line of length characters begins.
    int LongLineX(int column, int length) const;
    // Whether the caret is drawn at the cursor now.
    virtual bool CaretShown() const { return false; }
    // The selection changed (by the mouse, keys or SetSelection).
    virtual void SelectionChanged() {}
    // The characters of a shown line.
    virtual int ShownLength(int index) const;
    // ShownLength, kept for the lines lately asked for: a caret on a long line
    // asks at every blink and key.
    int CachedLength(int index) const;
    // ShownPart of a line shown from these bytes, from near the part where it is long.
    QString CachedPart(int index, std::string_view bytes, int from, int count) const;
    // The bytes a shown line is decoded from, where it is one of bytes.
    virtual bool ShownBytes(int index, std::string_view& bytes) const;
    // Where a place begins in its line, from the line's start; a long line is
    // not decoded for it.
    int PositionX(Position position) const;
    // The column nearest to x in a line, as ColumnAt finds it; a long line is
    // not decoded for it.
    int ColumnAtX(int index, int x) const;
    // Where the character at a column ends: after both halves of one outside
    // the basic plane. Only the characters there are decoded.
    int CharacterEnd(int index, int column) const;
    // From a column of a line, where the run of characters that take says yes
    // to ends going right, or begins going left; a long line is decoded a
    // piece at a time.
    int RunEnd(int index, int from, bool (*take)(QChar)) const;
    int RunStart(int index, int from, bool (*take)(QChar)) const;
    // Characters of a shown line, without decoding it whole where that can be helped.
    virtual QString ShownPart(int index, int from, int count) const;
    // Lines from this one on may have changed.
    void TextChangedFrom(int line);
    // A line given in parts: its first, with the room it will take, then the others.
    void AppendLineStart(std::string_view part, size_t room);
    void ExtendLastLine(std::string_view part);

    CLineStore m_store;
    Position m_anchor;
    Position m_cursor;

  private:
    void MeasureWidest();
    // Where each run of kOffsetChunk lines starts, for as many runs as were counted.
    static constexpr int kOffsetChunk = 1024;
    long long ChunkStart(int chunk) const;
    mutable std::vector<long long> m_chunkStarts;
    // Lines' lengths by line modulo the size: the lines of a screen each a place.
    struct KeptLength {
        int line = -1;
        int length = 0;
        DecodeMarks marks;
    };
    mutable std::array<KeptLength, 64> m_lengths;
    void ForgetLengths(int from);

    TextEncoding m_encoding = TextEncoding::Utf8;
    size_t m_widestLength = 0;
    int m_widestLine = -1;
    int m_widestPixels = 0;
    bool m_bLastLineEnded = true;
};

}  // namespace gui
