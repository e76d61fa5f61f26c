#pragma once
// The editable multi-line edit box, for a text of any size: it keeps the
// bytes it was given, with a 4-byte start per line, draws only the lines in
// view and keeps a line of its own only for each line the user changes; the
// order of the lines is a few runs, so that a change costs little whatever
// the size.
// Lines end at "\n" or "\r\n"; a lone "\r" shows as "\u240D" and goes back as
// "\r".
#include <QBasicTimer>
#include <QKeySequence>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/TextViewer.h"

namespace gui {

class CTextEditor : public CTextViewer {
  public:
    explicit CTextEditor(QWidget* parent);

    // Shows a copy of text, taken at once.
    void SetText(std::string_view text, TextEncoding encoding);
    // The viewer's, for a box reached as a viewer: in the box's encoding; one
    // more line after the last, or in place of an empty box's one empty line,
    // as a change that Undo takes back.
    void SetText(std::string_view text) override;
    void Clear() override;
    void AppendLine(std::string_view line) override;
    // Shows text, taken a part at a time between the user's input; text must
    // stay as it is until the box is filled (FinishFilling, Text).
    void Fill(std::string_view text, TextEncoding encoding);
    bool IsFilling() const { return m_filled < m_source.size() || !m_bSourceEnded; }
    void FinishFilling();

    // A text the user left as it was shown comes back as the bytes given;
    // otherwise each line in the encoding, "\r\n" between. False, with the
    // first character the encoding cannot hold, when there is one; with
    // refused null such a character becomes '?' instead.
    bool Text(std::string& bytes, char32_t* refused);

    int LineCount() const override;
    QString ShownLine(int index) const override;
    bool IsReadOnly() const override { return false; }
    bool ReplaceText(Position from, Position to, const QString& text) override;
    void Undo();
    void Redo();

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool CaretShown() const override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void SelectionChanged() override;
    int ShownLength(int index) const override;
    QString ShownPart(int index, int from, int count) const override;
    bool ShownBytes(int index, std::string_view& bytes) const override;

  private:
    // The encoding is given with the text.
    using CTextViewer::SetEncoding;

    // A line is a line of the text given or, with this bit, one of m_edited.
    static constexpr std::uint32_t kEdited = 0x80000000u;
    // No line: an edited one past any there can be.
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // Lines in the order shown: given lines first, first + 1 and on, or the
    // one edited line first.
    struct Run {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    struct Change {
        int first = 0;
        std::vector<Run> removed;
        std::vector<Run> inserted;
        Position anchorBefore;
        Position cursorBefore;
        Position cursorAfter;
    };

    void Reset(std::string_view text, TextEncoding encoding);
    void FillSome();
    // Takes in the rest of a long line still coming in a part at a time: its
    // parts go to the end of the store's last line, which an edit must not
    // have split or copied before they are in.
    void FinishLineComingIn();
    std::string_view GivenLine(size_t index) const;
    QString GivenShown(size_t index) const;
    bool Unchanged() const;
    void Replace(Position from, Position to, const QString& text, bool typing);
    void TellChange(long long offset, const QString& removed, const QString& inserted);
    // The line shown at an index, as a given line or an edited one.
    std::uint32_t Entry(int index) const;
    size_t RunOf(int index) const;
    // Makes a run start at the line; the run's place.
    size_t SplitAt(int index);
    // Puts runs in place of count lines from first; the runs they were.
    std::vector<Run> Splice(int first, int count, const std::vector<Run>& runs);
    static int CountOf(const std::vector<Run>& runs);
    void MoveTo(Position position, bool select, bool keepColumn = false);
    Position Clamped(Position position) const;
    Position NextChar(Position position) const;
    Position PreviousChar(Position position) const;
    Position NextWord(Position position) const;
    Position PreviousWord(Position position) const;
    bool HandleKey(QKeyEvent* event, bool perform);
    // Undo, Redo, Select All and the clipboard's commands, from a key or the menu.
    void Command(QKeySequence::StandardKey command);
    void RestartBlink();

    std::string_view m_source;
    size_t m_filled = 0;
    // Where a long line coming in a part at a time ends, and whether it is the last.
    size_t m_lineEnd = std::string_view::npos;
    bool m_bLastLineIn = false;
    bool m_bSourceEnded = true;
    // The box's one empty line stands for no line at all (AppendLine).
    bool m_bNoLineYet = false;
    QBasicTimer m_fillTimer;
    // One run of all the lines given until the first change; where each run starts.
    std::vector<Run> m_runs;
    std::vector<int> m_runStarts;
    int m_lineCount = 0;
    // The lines of the store in the runs; those after it are being filled in,
    // shown at the end.
    size_t m_storeCounted = 0;
    // The run of the last line asked for: lines are mostly asked for in order.
    mutable size_t m_lastRun = 0;
    std::vector<QString> m_edited;
    std::vector<Change> m_changes;
    size_t m_done = 0;
    bool m_bTyping = false;
    int m_goalX = -1;
    QBasicTimer m_blink;
    bool m_bCaretOn = true;
};

}  // namespace gui
