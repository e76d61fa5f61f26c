#pragma once
// The read-only multi-line edit box: shows a text of any size by its lines,
// drawing only those in view, so that a text can be added to while the user
// already reads and scrolls it.
#include <QAbstractScrollArea>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/TextEncoding.h"

namespace gui {

class CTextViewer : public QAbstractScrollArea {
  public:
    explicit CTextViewer(QWidget* parent);

    // The whole text, lines separated by "\r\n" (a last line may go without).
    void SetText(std::string_view text);
    std::string Text() const;

    void Clear();
    // One more line, given without its line end.
    void AppendLine(std::string_view line);
    // Makes the lines appended so far reachable by the scroll bars.
    void Flush();

    // Every line is shown in one encoding; it may change as lines come in.
    void SetEncoding(TextEncoding encoding);
    TextEncoding Encoding() const { return m_encoding; }

    int LineCount() const { return static_cast<int>(m_lines.size()); }
    std::string_view Line(int index) const;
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

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    int LineHeight() const;
    int VisibleLineCount() const;
    void UpdateScrollBars();
    void MeasureWidest();
    Position PositionAt(const QPoint& point) const;
    // Where a column of a shown line begins, from the line's start.
    int ColumnX(const QString& line, int column) const;

    struct LineRef {
        size_t block;
        size_t start;
        size_t size;
    };
    // The lines' bytes in blocks that never move once filled, so that a large
    // text grows without copying what it already holds.
    std::vector<std::string> m_blocks;
    std::deque<LineRef> m_lines;
    TextEncoding m_encoding = TextEncoding::Utf8;
    size_t m_widestBytes = 0;
    int m_widestLine = -1;
    int m_widestPixels = 0;
    bool m_bLastLineEnded = true;
    Position m_anchor;
    Position m_cursor;
};

}  // namespace gui
