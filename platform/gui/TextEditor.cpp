/*
 * Edits a text as a list of runs laid over the lines it was given. A run names either consecutive
 * lines of the store or one line of m_edited, so an edit swaps runs and leaves the given lines as
 * they were. FillSome brings the source in by slices and adds its lines to the last runs. Edits
 * from keys, menu, clipboard and input method meet in Replace, which has Splice swap the runs and
 * records both sides in a Change for Undo and Redo. The history names lines of m_edited by index,
 * so entries stay there until Reset.
 */
#include "platform/gui/TextEditor.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStyleHints>
#include <algorithm>

namespace gui {

namespace {

bool IsNoWordCharacter(QChar c) {
    return !IsWordCharacter(c);
}

// A lone CR inside a line: shown as a character of its own.
constexpr char16_t kLoneCr = 0x240D;
// Characters that the toolkit's box took as line ends inside a line: the
// paragraph separator and its two frame marks.
constexpr char16_t kLineEnds[] = {0x2029, 0xFDD0, 0xFDD1};
// Filling takes about this long at a time, so that input waits little.
constexpr int kFillMilliseconds = 8;
// Lines looked for between two looks at the clock.
constexpr size_t kFillBytes = size_t{256} << 10;

// The lines of a text given to the box as the toolkit gives it: CR LF, CR,
// LF and the paragraph separator each end one.
std::vector<QString> SplitLines(const QString& text) {
    // The result has at least one entry, and a text that ends with a line end has an empty last
    // one: "a\r\nb" gives "a" and "b", while "\n" gives two empty strings. Replace counts on both.
    std::vector<QString> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QChar('\n') && c != QChar('\r') && c != QChar(QChar::ParagraphSeparator))
            continue;
        lines.push_back(text.mid(start, i - start));
        // The LF of a CR LF is stepped over, or the pair would end two lines.
        if (c == QChar('\r') && i + 1 < text.size() && text[i + 1] == QChar('\n'))
            ++i;
        start = i + 1;
    }
    lines.push_back(text.mid(start));
    return lines;
}

}  // namespace

CTextEditor::CTextEditor(QWidget* parent) : CTextViewer(parent) {
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    Reset({}, TextEncoding::Utf8);
    // Even an empty text fills in one empty line, so the caret has a line to stand on from the
    // start.
    FinishFilling();
}

// Puts the box back to no lines at all and sets up the source; a caller has to fill afterwards.
// Runs, edited lines and history go together, since the runs and changes hold indexes that mean
// nothing without the lines they name.
void CTextEditor::Reset(std::string_view text, TextEncoding encoding) {
    m_fillTimer.stop();
    // Named with its class because the editor's own Clear calls SetText, which would come back
    // here.
    CTextViewer::Clear();
    SetEncoding(encoding);
    m_runs.clear();
    m_runStarts.clear();
    m_lineCount = 0;
    m_storeCounted = 0;
    m_lastRun = 0;
    m_edited.clear();
    m_changes.clear();
    m_done = 0;
    m_bTyping = false;
    m_goalX = -1;
    // A view, not a copy: the caller's bytes must stay in place until filling has ended.
    m_source = text;
    m_filled = 0;
    m_lineEnd = std::string_view::npos;
    m_bLastLineIn = false;
    m_bSourceEnded = false;
    // Remembers that the single line of an empty text is a placeholder, which AppendLine may fill
    // instead of adding a line below it.
    m_bNoLineYet = text.empty();
}

void CTextEditor::SetText(std::string_view text, TextEncoding encoding) {
    Reset(text, encoding);
    FinishFilling();
}

void CTextEditor::SetText(std::string_view text) {
    SetText(text, Encoding());
}

void CTextEditor::Clear() {
    SetText({}, Encoding());
}

void CTextEditor::AppendLine(std::string_view line) {
    // The end of the text has to be final before anything is put there, or lines still coming in
    // would land after the new one.
    FinishFilling();
    const int last = LineCount() - 1;
    const Position end{last, CachedLength(last)};
    QString shown = Decode(line, Encoding());
    // Done before Replace, whose SplitLines would otherwise end a line at each CR.
    shown.replace(QChar('\r'), QChar(kLoneCr));
    // The placeholder line of an empty box takes the first text itself. After Clear, appending "a"
    // gives one line, and appending "b" then goes in as a line end and "b", which makes two.
    if (!m_bNoLineYet || end != Position{})
        shown.prepend(QChar('\n'));
    // An edit like the user's, that Undo takes back; the selection stays.
    const Position anchor = m_anchor;
    const Position cursor = m_cursor;
    Replace(end, end, shown, false);
    SetSelection(anchor, cursor);
}

void CTextEditor::FinishLineComingIn() {
    // m_lineEnd is set while a long line is partly in. A pass may go on to further lines once this
    // one is whole.
    while (m_lineEnd != std::string_view::npos)
        FillSome();
}

void CTextEditor::Fill(std::string_view text, TextEncoding encoding) {
    Reset(text, encoding);
    // The first screen at once.
    FillSome();
    // A timer of 0 brings the next slice after the events that wait, so the window keeps answering
    // while a large text comes in.
    if (IsFilling())
        m_fillTimer.start(0, this);
}

void CTextEditor::FinishFilling() {
    while (IsFilling())
        FillSome();
}

// Takes in source lines for one slice of time, then adds what the store gained to the runs. The
// body runs once before the clock is read, so each call moves forward however slow the machine is.
void CTextEditor::FillSome() {
    QElapsedTimer clock;
    clock.start();
    // Whether the rest, from m_filled, is the last line.
    bool last = false;
    do {
        const size_t stop = std::min(m_source.size(), m_filled + kFillBytes);
        while (m_filled < stop) {
            // While m_lineEnd is set, m_filled stands inside a line whose start is already in the
            // store, so these bytes extend that line instead of starting another.
            if (m_lineEnd != std::string_view::npos) {
                // The rest of a long line, a part at a time.
                const size_t part = std::min(m_lineEnd, stop) - m_filled;
                ExtendLastLine(m_source.substr(m_filled, part));
                m_filled += part;
                if (m_filled == m_lineEnd)
                    m_lineEnd = std::string_view::npos;
                continue;
            }
            const size_t end = m_source.find('\n', m_filled);
            const size_t lineEnd = end == std::string_view::npos ? m_source.size() : end + 1;
            // Such a line goes in by parts, and the store is told how many bytes are still to
            // come. A line of 600 KiB at the start of the source arrives as 256, 256 and 88 KiB,
            // with the clock read in between.
            if (lineEnd - m_filled > kFillBytes) {
                // Too long to copy at once.
                AppendLineStart(m_source.substr(m_filled, kFillBytes), lineEnd - m_filled);
                m_filled += kFillBytes;
                m_lineEnd = lineEnd;
                // A long line without a line end is the text's last one. The flag keeps the end of
                // filling from adding an empty line after it.
                m_bLastLineIn = end == std::string_view::npos;
                continue;
            }
            // What remains is short and has no line end. It is left for the code after the loop,
            // which adds the last line in one place for all texts.
            if (end == std::string_view::npos) {
                last = true;
                break;
            }
            CTextViewer::AppendLine(m_source.substr(m_filled, end + 1 - m_filled));
            m_filled = end + 1;
        }
    } while (!last && m_filled < m_source.size() && clock.elapsed() < kFillMilliseconds);
    if (last || m_filled == m_source.size()) {
        // Empty when the text ends with a line end.
        if (!m_bLastLineIn)
            CTextViewer::AppendLine(m_source.substr(m_filled));
        m_bSourceEnded = true;
        // Filling is over, so the view of the caller's bytes is let go.
        m_source = {};
        m_filled = 0;
        m_fillTimer.stop();
    }
    // Lines coming in go on at the end, after any change.
    const auto added = static_cast<std::uint32_t>(m_store.Count() - m_storeCounted);
    if (added > 0) {
        // New store lines join the last run when that run holds given lines and ends just where
        // they begin: with 100 lines counted, a run from 90 with 10 lines grows to 30 when 20
        // arrive. After an edit at the end of the text the last run no longer fits, and a new one
        // is started.
        if (!m_runs.empty() && !(m_runs.back().first & kEdited) &&
            m_runs.back().first + m_runs.back().count == m_storeCounted) {
            m_runs.back().count += added;
        } else {
            m_runs.push_back({static_cast<std::uint32_t>(m_storeCounted), added});
            m_runStarts.push_back(m_lineCount);
        }
        // This count and m_storeCounted move together, which leaves LineCount() the same before
        // and after.
        m_lineCount += static_cast<int>(added);
        m_storeCounted = m_store.Count();
    }
    Flush();
}

void CTextEditor::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_fillTimer.timerId()) {
        FillSome();
        return;
    }
    if (event->timerId() == m_blink.timerId()) {
        m_bCaretOn = !m_bCaretOn;
        // Just the caret's own strip is painted again, one pixel wider on each side, not the whole
        // view.
        viewport()->update(PositionRect(m_cursor).adjusted(-1, 0, 1, 0));
        return;
    }
    CTextViewer::timerEvent(event);
}

// Strips an LF and one CR before it. A CR without an LF after it stays: "a\r\r\n" gives "a\r",
// whose CR is then shown as a mark.
std::string_view CTextEditor::GivenLine(size_t index) const {
    std::string_view line = m_store.Line(index);
    if (!line.empty() && line.back() == '\n') {
        line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
    }
    return line;
}

QString CTextEditor::GivenShown(size_t index) const {
    QString line = Decode(GivenLine(index), Encoding());
    line.replace(QChar('\r'), QChar(kLoneCr));
    return line;
}

int CTextEditor::LineCount() const {
    // Lines being filled in count as they come: the viewer notes each by its place.
    return m_lineCount + static_cast<int>(m_store.Count() - m_storeCounted);
}

// Finds the run that holds a line, trying the last one found first because lookups tend to stay
// near each other. The index must lie within the lines counted in the runs.
size_t CTextEditor::RunOf(int index) const {
    if (m_lastRun >= m_runs.size() || index < m_runStarts[m_lastRun] ||
        index >= m_runStarts[m_lastRun] + static_cast<int>(m_runs[m_lastRun].count)) {
        // The first run that starts past the index comes just after the one wanted. With starts 0,
        // 10 and 11, index 10 finds the third run and steps back to the second.
        const auto after = std::upper_bound(m_runStarts.begin(), m_runStarts.end(), index);
        m_lastRun = static_cast<size_t>(after - m_runStarts.begin()) - 1;
    }
    return m_lastRun;
}

std::uint32_t CTextEditor::Entry(int index) const {
    const size_t run = RunOf(index);
    const Run& lines = m_runs[run];
    return (lines.first & kEdited)
               ? lines.first
               : lines.first + static_cast<std::uint32_t>(index - m_runStarts[run]);
}

int CTextEditor::CountOf(const std::vector<Run>& runs) {
    int count = 0;
    for (const Run& run : runs)
        count += static_cast<int>(run.count);
    return count;
}

// Makes sure that a run begins at the line and returns its place, so that whole runs can be taken
// out or put in there. Past the last line that place is the end of the list.
size_t CTextEditor::SplitAt(int index) {
    if (index >= m_lineCount)
        return m_runs.size();
    const size_t run = RunOf(index);
    const int offset = index - m_runStarts[run];
    if (offset == 0)
        return run;
    // Only runs of given lines hold more than one line.
    const Run whole = m_runs[run];
    m_runs[run].count = static_cast<std::uint32_t>(offset);
    m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(run) + 1,
                  Run{whole.first + static_cast<std::uint32_t>(offset),
                      whole.count - static_cast<std::uint32_t>(offset)});
    m_runStarts.insert(m_runStarts.begin() + static_cast<std::ptrdiff_t>(run) + 1, index);
    return run + 1;
}

QString CTextEditor::ShownLine(int index) const {
    if (index < 0 || index >= LineCount())
        return {};
    const std::uint32_t line = Entry(index);
    return (line & kEdited) ? m_edited[line & ~kEdited] : GivenShown(line);
}

int CTextEditor::ShownLength(int index) const {
    if (index < 0 || index >= LineCount())
        return 0;
    // Must agree with the size of ShownLine, since columns are clamped against it.
    const std::uint32_t line = Entry(index);
    if (line & kEdited)
        return static_cast<int>(m_edited[line & ~kEdited].size());
    // A lone CR shows as one character too.
    return static_cast<int>(DecodedLength(GivenLine(line), Encoding()));
}

bool CTextEditor::ShownBytes(int index, std::string_view& bytes) const {
    // An edited line has no bytes in the store to point at, so it is refused and has to be read
    // through ShownLine or ShownPart.
    if (index < 0 || index >= LineCount() || (Entry(index) & kEdited))
        return false;
    bytes = GivenLine(Entry(index));
    return true;
}

QString CTextEditor::ShownPart(int index, int from, int count) const {
    if (index < 0 || index >= LineCount())
        return {};
    const std::uint32_t line = Entry(index);
    if (line & kEdited)
        return m_edited[line & ~kEdited].mid(from, count);
    QString part = CachedPart(index, GivenLine(line), from, count);
    part.replace(QChar('\r'), QChar(kLoneCr));
    return part;
}

// Compares contents, not history: a character typed and then deleted leaves the text unchanged.
// Each given line must stand at its own number, and each edited line must read like the given line
// of that number.
bool CTextEditor::Unchanged() const {
    const int given = static_cast<int>(m_store.Count());
    int line = 0;
    for (const Run& run : m_runs) {
        if (run.first & kEdited) {
            // The bound is tested first, because lines past the given ones have nothing to be
            // compared with.
            if (line >= given || m_edited[run.first & ~kEdited] != GivenShown(line))
                return false;
        } else if (static_cast<int>(run.first) != line) {
            return false;
        }
        line += static_cast<int>(run.count);
    }
    // Catches lines taken off the end: with the last of 5 gone, every run matches but the walk
    // stops at 4.
    return line == given;
}

bool CTextEditor::Text(std::string& bytes, char32_t* refused) {
    FinishFilling();
    bytes.clear();
    // An unchanged text goes back byte for byte, with its own line ends and any bytes that
    // decoding and encoding would alter. Once a line differs, all lines are encoded anew and
    // joined with CR LF, even where the given text had a bare LF.
    if (Unchanged()) {
        bytes.reserve(m_store.Bytes());
        m_store.ForEachBlock([&](std::string_view block) { bytes.append(block); });
        return true;
    }
    std::string line;
    for (int i = 0; i < LineCount(); ++i) {
        QString shown = ShownLine(i);
        // Turns the mark shown for a lone CR back into the CR it stands for.
        shown.replace(QChar(kLoneCr), QChar('\r'));
        // Where the toolkit's own box ended a line, so does a changed text.
        for (const char16_t end : kLineEnds)
            shown.replace(QChar(end), QStringLiteral("\r\n"));
        // Without a place to report a refused character, the line is encoded with losses. With
        // one, the first line that cannot be encoded ends the work, and the caller gets no half
        // text.
        if (refused == nullptr) {
            line = EncodeLossy(shown, Encoding());
        } else if (!Encode(shown, Encoding(), line, *refused)) {
            bytes.clear();
            return false;
        }
        bytes += line;
        if (i + 1 < LineCount())
            bytes += "\r\n";
    }
    return true;
}

CTextViewer::Position CTextEditor::Clamped(Position position) const {
    position.line = std::clamp(position.line, 0, std::max(0, LineCount() - 1));
    // The line is settled first, since the column's limit is the length of that line.
    position.column = std::clamp(position.column, 0, CachedLength(position.line));
    return position;
}

// Swaps whole lines for other runs and returns the runs taken out, which is what a Change needs to
// put them back. Replace, Undo and Redo all alter the list through here.
std::vector<CTextEditor::Run> CTextEditor::Splice(int first, int count,
                                                  const std::vector<Run>& runs) {
    // The lower cut comes first. The second cut can add a run only behind it, so the first place
    // still holds; in the other order the first cut would shift the second.
    const size_t from = SplitAt(first);
    const size_t to = SplitAt(first + count);
    std::vector<Run> removed(m_runs.begin() + static_cast<std::ptrdiff_t>(from),
                             m_runs.begin() + static_cast<std::ptrdiff_t>(to));
    m_runs.erase(m_runs.begin() + static_cast<std::ptrdiff_t>(from),
                 m_runs.begin() + static_cast<std::ptrdiff_t>(to));
    m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(from), runs.begin(), runs.end());
    // The starts from there on.
    m_runStarts.resize(m_runs.size());
    int start = from == 0 ? 0 : m_runStarts[from - 1] + static_cast<int>(m_runs[from - 1].count);
    for (size_t run = from; run < m_runs.size(); ++run) {
        m_runStarts[run] = start;
        start += static_cast<int>(m_runs[run].count);
    }
    m_lineCount = start;
    // May equal the number of runs when lines were taken off the end; RunOf tests for that before
    // it uses the value.
    m_lastRun = from;
    TextChangedFrom(first);
    for (const Run& run : runs) {
        if (run.first & kEdited)
            NoteLineLength(first, static_cast<size_t>(m_edited[run.first & ~kEdited].size()));
        first += static_cast<int>(run.count);
    }
    return removed;
}

bool CTextEditor::ReplaceText(Position from, Position to, const QString& text) {
    Replace(from, to, text, false);
    return true;
}

// Builds whole new lines from the text, the head of the first line touched and the tail of the
// last, and swaps them in. In "abcd", putting "X\nY" over columns 1 to 3 gives "aX" and "Yd". The
// range may come in either order and reach outside the text, as it is clamped and sorted first.
void CTextEditor::Replace(Position from, Position to, const QString& text, bool typing) {
    // Until it is whole, a line coming in is the last one shown.
    if (m_lineEnd != std::string_view::npos && std::max(from.line, to.line) >= LineCount() - 1)
        FinishLineComingIn();
    m_bNoLineYet = false;
    from = Clamped(from);
    to = Clamped(to);
    if (to < from)
        std::swap(from, to);
    // What assistive tools are told: where, what went and what came.
    const bool told = QAccessible::isActive();
    const long long offset = told ? OffsetOf(from) : 0;
    // Read now, because the text is out of the lines once they are swapped.
    const QString removed = told ? TextBetween(from, to) : QString();
    // Typing joins the change before it when nothing was undone since, nothing is selected and the
    // caret stands where that change left it.
    if (typing && m_bTyping && m_done == m_changes.size() && m_done > 0 && from == to &&
        from == m_cursor) {
        Change& last = m_changes.back();
        const std::uint32_t line = Entry(from.line);
        if (last.inserted.size() == 1 && last.inserted[0].first == line && (line & kEdited) &&
            last.cursorAfter == from && SplitLines(text).size() == 1) {
            // One more character typed into the same line: the same change.
            m_edited[line & ~kEdited].insert(from.column, text);
            last.cursorAfter.column += static_cast<int>(text.size());
            TextChangedFrom(from.line);
            NoteLineLength(from.line, static_cast<size_t>(ShownLength(from.line)));
            SetSelection(last.cursorAfter, last.cursorAfter);
            // Moving the selection clears the flag through SelectionChanged, so it is set again
            // for the next character.
            m_bTyping = true;
            Flush();
            EnsureVisible(m_cursor);
            if (told)
                TellChange(offset, removed, text);
            return;
        }
    }
    // Only what comes in is split: the lines around it keep what they hold.
    std::vector<QString> parts = SplitLines(text);
    const int count = static_cast<int>(parts.size());
    // Worked out before the old tail is added, so the caret ends up behind the new text and not
    // behind the whole line. A text without line ends counts on from the old column: "X" at column
    // 1 leaves the caret at 2.
    const int cursorColumn = static_cast<int>(parts.back().size()) + (count == 1 ? from.column : 0);
    // A line that an edit leaves whole (a line end typed at its end, whole
    // lines taken away) stays the line it was rather than a copy, however
    // long. A given line only at its own place: a text is unchanged where it was.
    const auto whole = [&](int line, int at) {
        const std::uint32_t entry = Entry(line);
        return (entry & kEdited) || static_cast<int>(entry) == at ? entry : kNone;
    };
    const bool frontWhole = !typing && parts.front().isEmpty() &&
                            from.column == CachedLength(from.line) &&
                            (count > 1 || to.column == CachedLength(to.line));
    const std::uint32_t front = frontWhole ? whole(from.line, from.line) : kNone;
    const bool backWhole = !typing && front == kNone && parts.back().isEmpty() && to.column == 0 &&
                           (count > 1 || from.column == 0);
    const std::uint32_t back = backWhole ? whole(to.line, from.line + count - 1) : kNone;
    // A line that is not kept needs its surviving piece copied in. When the text is one part, both
    // pieces go onto the same string.
    if (front == kNone)
        parts.front().prepend(ShownPart(from.line, 0, from.column));
    if (back == kNone)
        parts.back().append(
            ShownPart(to.line, to.column, std::max(0, CachedLength(to.line) - to.column)));
    Change change;
    change.first = from.line;
    change.anchorBefore = m_anchor;
    change.cursorBefore = m_cursor;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t kept = i == 0 && front != kNone ? front : i == count - 1 ? back : kNone;
        if (kept != kNone) {
            change.inserted.push_back({kept, 1});
            continue;
        }
        // The index is taken before the line is pushed, so it names the entry made next.
        change.inserted.push_back({kEdited | static_cast<std::uint32_t>(m_edited.size()), 1});
        m_edited.push_back(std::move(parts[static_cast<size_t>(i)]));
    }
    change.cursorAfter = Position{from.line + count - 1, cursorColumn};
    // At least one line goes out and at least one comes in, so an edit cannot leave the text
    // without a line.
    change.removed = Splice(change.first, to.line - from.line + 1, change.inserted);
    // Noted as a copy of it would have been.
    for (int i = 0; i < count; ++i) {
        const std::uint32_t entry = change.inserted[static_cast<size_t>(i)].first;
        if (!(entry & kEdited))
            NoteLineLength(from.line + i, static_cast<size_t>(CachedLength(from.line + i)));
    }
    // Changes that were undone are dropped: their line numbers belong to a text that this edit has
    // replaced.
    m_changes.resize(m_done);
    m_changes.push_back(std::move(change));
    m_done = m_changes.size();
    SetSelection(m_changes.back().cursorAfter, m_changes.back().cursorAfter);
    // Set after the selection moved, which clears both this flag and the goal column.
    m_bTyping = typing;
    m_goalX = -1;
    Flush();
    EnsureVisible(m_cursor);
    if (told)
        TellChange(offset, removed, text);
}

void CTextEditor::TellChange(long long offset, const QString& removed, const QString& inserted) {
    const int at = static_cast<int>(std::min<long long>(offset, 0x7FFFFFFF));
    // The removal is told before the insertion, in the order a tool must apply them, as both use
    // the same offset.
    if (!removed.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, at, removed);
        QAccessible::updateAccessibility(&event);
    }
    if (!inserted.isEmpty()) {
        QAccessibleTextInsertEvent event(this, at, inserted);
        QAccessible::updateAccessibility(&event);
    }
}

void CTextEditor::Undo() {
    if (m_done == 0)
        return;
    // m_done counts the changes in effect: those below it are applied, those from it on can be
    // redone. A change's line numbers stay right while a text is filling in, since new lines go to
    // the end.
    const Change& change = m_changes[--m_done];
    Splice(change.first, CountOf(change.inserted), change.removed);
    SetSelection(change.anchorBefore, change.cursorBefore);
    Flush();
    EnsureVisible(m_cursor);
}

void CTextEditor::Redo() {
    if (m_done == m_changes.size())
        return;
    const Change& change = m_changes[m_done++];
    // The mirror of Undo: as many lines as were removed go out, and the inserted runs come back
    // without being built again.
    Splice(change.first, CountOf(change.removed), change.inserted);
    SetSelection(change.cursorAfter, change.cursorAfter);
    Flush();
    EnsureVisible(m_cursor);
}

void CTextEditor::Command(QKeySequence::StandardKey command) {
    const Position from = SelectionStart();
    const Position to = SelectionEnd();
    switch (command) {
        case QKeySequence::Undo:
            return Undo();
        case QKeySequence::Redo:
            return Redo();
        case QKeySequence::SelectAll:
            return SelectAll();
        case QKeySequence::Paste:
            return Replace(from, to, QGuiApplication::clipboard()->text(), false);
        default:
            break;
    }
    // Cut, Copy and Delete want a selection.
    if (from == to)
        return;
    // Cut copies first, because the replacement below takes the selection away.
    if (command == QKeySequence::Cut || command == QKeySequence::Copy)
        QGuiApplication::clipboard()->setText(SelectedText());
    if (command == QKeySequence::Cut || command == QKeySequence::Delete)
        Replace(from, to, QString(), false);
}

void CTextEditor::contextMenuEvent(QContextMenuEvent* event) {
    const bool selected = m_anchor != m_cursor;
    QMenu menu(this);
    // Each entry runs the same Command as its key, so menu and keyboard behave alike.
    const auto add = [&](const QString& name, QKeySequence::StandardKey command, bool enabled) {
        menu.addAction(name, this, [this, command] { Command(command); })->setEnabled(enabled);
    };
    add(QStringLiteral("&Undo"), QKeySequence::Undo, m_done > 0);
    add(QStringLiteral("&Redo"), QKeySequence::Redo, m_done < m_changes.size());
    menu.addSeparator();
    add(QStringLiteral("Cu&t"), QKeySequence::Cut, selected);
    add(QStringLiteral("&Copy"), QKeySequence::Copy, selected);
    add(QStringLiteral("&Paste"), QKeySequence::Paste,
        !QGuiApplication::clipboard()->text().isEmpty());
    add(QStringLiteral("Delete"), QKeySequence::Delete, selected);
    menu.addSeparator();
    add(QStringLiteral("Select &All"), QKeySequence::SelectAll, true);
    menu.exec(event->globalPos());
}

void CTextEditor::SelectionChanged() {
    // Ends the stretch of typing, so characters typed after the caret was moved become an undo
    // step of their own.
    m_bTyping = false;
    // A place chosen anew (a click, Select All, an undo) is where Up and Down go from;
    // MoveTo keeps the column of the moves before it.
    m_goalX = -1;
    RestartBlink();
    // Offsets are worked out just when a tool listens and the box has the focus.
    if (QAccessible::isActive() && hasFocus()) {
        QAccessibleTextCursorEvent moved(
            this, static_cast<int>(std::min<long long>(OffsetOf(m_cursor), 0x7FFFFFFF)));
        QAccessible::updateAccessibility(&moved);
    }
}

void CTextEditor::RestartBlink() {
    // The caret shows at once after each move, and the blink starts over from there.
    m_bCaretOn = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // The flash time covers one showing and one hiding, so the timer runs at half of it: 1000 ms
    // gives a change every 500 ms. Zero or less means no blinking, and the caret then stays on.
    if (hasFocus() && flash > 0)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
    viewport()->update();
}

bool CTextEditor::CaretShown() const {
    return hasFocus() && m_bCaretOn;
}

void CTextEditor::focusInEvent(QFocusEvent* event) {
    CTextViewer::focusInEvent(event);
    RestartBlink();
}

void CTextEditor::focusOutEvent(QFocusEvent* event) {
    CTextViewer::focusOutEvent(event);
    RestartBlink();
}

CTextViewer::Position CTextEditor::NextChar(Position position) const {
    // Only the characters beside the caret: a line may be megabytes long.
    if (position.column < CachedLength(position.line)) {
        position.column = CharacterEnd(position.line, position.column);
    } else if (position.line + 1 < LineCount()) {
        // At the end of a line the step goes over the line end to the next line. At the end of the
        // text the position comes back as it was.
        position = Position{position.line + 1, 0};
    }
    return position;
}

CTextViewer::Position CTextEditor::PreviousChar(Position position) const {
    if (position.column > 0) {
        // Two units are enough to see whether a surrogate pair stands before the caret; both
        // halves are then stepped over together, so the caret does not stop inside a character.
        const QString before =
            position.column >= 2 ? ShownPart(position.line, position.column - 2, 2) : QString();
        const bool pair =
            before.size() == 2 && before[1].isLowSurrogate() && before[0].isHighSurrogate();
        position.column -= pair ? 2 : 1;
    } else if (position.line > 0) {
        position = Position{position.line - 1, CachedLength(position.line - 1)};
    }
    return position;
}

CTextViewer::Position CTextEditor::NextWord(Position position) const {
    if (position.column >= CachedLength(position.line))
        return NextChar(position);
    // Passes the rest of the word, then the gap behind it, and stays within the line: in "ab  cd",
    // column 0 goes to 2 and then to 4.
    const int wordEnd = RunEnd(position.line, position.column, IsWordCharacter);
    return Position{position.line, RunEnd(position.line, wordEnd, IsNoWordCharacter)};
}

CTextViewer::Position CTextEditor::PreviousWord(Position position) const {
    if (position.column == 0)
        return PreviousChar(position);
    // The same backwards, the gap first and then the word: in "ab  cd", column 4 goes to 2 and
    // then to 0.
    const int gapStart = RunStart(position.line, position.column, IsNoWordCharacter);
    return Position{position.line, RunStart(position.line, gapStart, IsWordCharacter)};
}

void CTextEditor::MoveTo(Position position, bool select, bool keepColumn) {
    // Saved because the selection change resets it. Moves up and down put it back, while other
    // moves leave it unset.
    const int goal = m_goalX;
    position = Clamped(position);
    SetSelection(select ? m_anchor : position, position);
    m_goalX = keepColumn ? goal : -1;
    EnsureVisible(m_cursor);
}

// Returns whether the key is one the box takes, and acts on it if perform is set. The same tests
// serve the question before a shortcut and the key press itself, so a new key belongs in here, and
// nothing may change while perform is false.
bool CTextEditor::HandleKey(QKeyEvent* event, bool perform) {
    struct Move {
        QKeySequence::StandardKey key;
        QKeySequence::StandardKey select;
        int what;
    };
    enum {
        kNextChar,
        kPreviousChar,
        kNextWord,
        kPreviousWord,
        kLineStart,
        kLineEnd,
        kNextLine,
        kPreviousLine,
        kNextPage,
        kPreviousPage,
        kStart,
        kEnd
    };
    static const Move kMoves[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, kNextChar},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, kPreviousChar},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, kNextWord},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, kPreviousWord},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, kLineStart},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, kLineEnd},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, kNextLine},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, kPreviousLine},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, kNextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, kPreviousPage},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, kStart},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, kEnd},
    };
    for (const Move& move : kMoves) {
        const bool select = event->matches(move.select);
        if (!select && !event->matches(move.key))
            continue;
        if (!perform)
            return true;
        Position to = m_cursor;
        const bool vertical = move.what == kNextLine || move.what == kPreviousLine ||
                              move.what == kNextPage || move.what == kPreviousPage;
        // Kept over a series of vertical moves, so a caret that passes through a short line
        // returns to its old x on the next long one.
        if (vertical && m_goalX < 0)
            m_goalX = PositionX(m_cursor);
        const int page = VisibleLineCount();
        switch (move.what) {
            case kNextChar:
                // Without Shift, a selection collapses to its end on this side instead of moving
                // one character on.
                to = !select && m_anchor != m_cursor ? SelectionEnd() : NextChar(to);
                break;
            case kPreviousChar:
                to = !select && m_anchor != m_cursor ? SelectionStart() : PreviousChar(to);
                break;
            case kNextWord:
                to = NextWord(to);
                break;
            case kPreviousWord:
                to = PreviousWord(to);
                break;
            case kLineStart:
                to.column = 0;
                break;
            case kLineEnd:
                to.column = CachedLength(to.line);
                break;
            case kNextLine:
                to.line += 1;
                break;
            case kPreviousLine:
                to.line -= 1;
                break;
            case kNextPage:
                to.line += page;
                // The scroll bar moves by the same number as the caret's line, so that the view
                // pages along with the caret.
                verticalScrollBar()->setValue(verticalScrollBar()->value() + page);
                break;
            case kPreviousPage:
                to.line -= page;
                verticalScrollBar()->setValue(verticalScrollBar()->value() - page);
                break;
            case kStart:
                to = Position{};
                break;
            case kEnd:
                to.line = LineCount() - 1;
                to.column = CachedLength(to.line);
                break;
        }
        if (vertical) {
            if (to.line < 0 || to.line >= LineCount()) {
                // Past the first or last line: to its start or end.
                to = to.line < 0 ? Position{}
                                 : Position{LineCount() - 1, CachedLength(LineCount() - 1)};
            } else {
                to.column = ColumnAtX(to.line, m_goalX);
            }
        }
        MoveTo(to, select, vertical);
        return true;
    }
    const Position from = SelectionStart();
    const Position to = SelectionEnd();
    const bool selected = from != to;
    for (const QKeySequence::StandardKey command :
         {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll, QKeySequence::Copy,
          QKeySequence::Cut, QKeySequence::Paste}) {
        if (!event->matches(command))
            continue;
        if (perform)
            Command(command);
        return true;
    }
    // Keypad and Shift are masked out, so Enter on the keypad and Return with Shift work like
    // plain Return.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        if (perform)
            Replace(from, to, QStringLiteral("\n"), false);
        return true;
    }
    if (event->matches(QKeySequence::DeleteStartOfWord) ||
        event->matches(QKeySequence::DeleteEndOfWord)) {
        // With a selection, the word keys delete just that and do not look for a word.
        if (perform && selected)
            Replace(from, to, QString(), false);
        else if (perform && event->matches(QKeySequence::DeleteStartOfWord))
            Replace(PreviousWord(m_cursor), m_cursor, QString(), false);
        else if (perform)
            Replace(m_cursor, NextWord(m_cursor), QString(), false);
        return true;
    }
    if (key == Qt::Key_Backspace && modifiers == Qt::NoModifier) {
        // Without a selection both ends of the range are the caret, so moving one end back a
        // character gives what has to go.
        if (perform)
            Replace(selected ? from : PreviousChar(m_cursor), to, QString(), false);
        return true;
    }
    if (event->matches(QKeySequence::Delete) || (key == Qt::Key_Delete && modifiers == 0)) {
        if (perform)
            Replace(from, selected ? to : NextChar(m_cursor), QString(), false);
        return true;
    }
    // A character typed; Ctrl with Alt is AltGr on some systems.
    const QString text = event->text();
    const bool control = (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier);
    if (!text.isEmpty() && !control && !(modifiers & Qt::AltModifier) &&
        std::all_of(text.begin(), text.end(),
                    [](QChar c) { return c.isPrint() || c == QChar('\t'); })) {
        // Here and for input method text the typing flag is set, which lets characters in a row
        // share one undo step. Typing over a selection starts a new step, since the range is not
        // empty.
        if (perform)
            Replace(from, to, text, true);
        return true;
    }
    return false;
}

bool CTextEditor::event(QEvent* event) {
    // The keys the box takes itself go to it before any shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (HandleKey(key, false)) {
            // Accepting the override makes the toolkit send the key on as a key press instead of
            // running a shortcut.
            key->accept();
            return true;
        }
    }
    return CTextViewer::event(event);
}

void CTextEditor::keyPressEvent(QKeyEvent* event) {
    if (HandleKey(event, true)) {
        event->accept();
        return;
    }
    // Escape, Tab and the rest belong to the dialog.
    event->ignore();
}

void CTextEditor::inputMethodEvent(QInputMethodEvent* event) {
    // Committed text goes in like typed text and replaces the selection.
    if (!event->commitString().isEmpty())
        Replace(SelectionStart(), SelectionEnd(), event->commitString(), true);
    event->accept();
}

QVariant CTextEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled:
            return true;
        case Qt::ImCursorRectangle:
            // The rectangle is in viewport coordinates, and the input method wants those of the
            // box.
            return PositionRect(m_cursor).translated(viewport()->pos());
        case Qt::ImSurroundingText:
            // Just the caret's line is given, so the cursor and anchor positions below are columns
            // in that line.
            return ShownLine(m_cursor.line);
        case Qt::ImCursorPosition:
            return m_cursor.column;
        case Qt::ImAnchorPosition:
            // An anchor on another line has no column in the text given, so the caret's column
            // stands in and no selection is reported there.
            return m_anchor.line == m_cursor.line ? m_anchor.column : m_cursor.column;
        case Qt::ImCurrentSelection:
            return SelectedText();
        default:
            return CTextViewer::inputMethodQuery(query);
    }
}

}  // namespace gui
