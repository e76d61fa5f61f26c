/*
 * Keeps a text as lines of bytes and draws the lines in view. Appending stores bytes and drops the
 * values derived from the changed line onward; lengths, run starts and the widest line's pixels
 * are worked out again when next asked for. After appending, a call to Flush brings the scroll
 * bars up to date and asks for a repaint. Painting, mouse hits and scrolling share one rule for
 * where a column lies: real font measurement up to kLongLine characters, a fixed advance beyond.
 * Anchor and cursor hold the selection in shown characters, not bytes.
 */
#include "platform/gui/TextViewer.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "platform/gui/TextAccessible.h"

namespace gui {

namespace {

// The first of the columns 0 to length whose middle lies right of x, where
// columnX gives the place each column begins at.
template <typename ColumnXOf>
int FirstColumnRightOf(int x, int length, ColumnXOf columnX) {
    // A binary search, so columnX must not decrease from one column to the next. With columns 10
    // pixels wide, length 4 and x 16, the middle of column 2 is 25 and high becomes 2; the middle
    // of column 1 is 15, so low becomes 2, the boundary nearest to x.
    int low = 0;
    int high = length;
    while (low < high) {
        // Below high, so middle + 1 is at most length and columnX is not asked past the line's
        // end.
        const int middle = low + (high - low) / 2;
        // Two places far into a line of 150 MB add up to more than an int holds.
        if ((static_cast<long long>(columnX(middle)) + columnX(middle + 1)) / 2 < x)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Space between the frame and the text, in pixels.
constexpr int kMargin = 3;

}  // namespace

CTextViewer::CTextViewer(QWidget* parent) : QAbstractScrollArea(parent) {
    InstallTextAccessible();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    // paintEvent does not clear the background itself; this fill removes what was drawn before.
    viewport()->setAutoFillBackground(true);
    // The vertical bar counts lines, not pixels: its value is the index of the top line.
    verticalScrollBar()->setSingleStep(1);
}

void CTextViewer::Clear() {
    m_store.Clear();
    m_chunkStarts.clear();
    ForgetLengths(0);
    m_widestLength = 0;
    m_widestLine = -1;
    m_widestPixels = 0;
    // Set directly, so SelectionChanged does not run here as it would through SetSelection.
    m_anchor = m_cursor = Position{};
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    Flush();
}

void CTextViewer::AppendLine(std::string_view line) {
    m_store.Append(line);
    m_bLastLineEnded = true;
    // The line is already stored, so LineCount() - 1 is its index; asked before Append, it would
    // name the line above.
    TextChangedFrom(LineCount() - 1);
    NoteLineLength(LineCount() - 1, line.size());
}

void CTextViewer::AppendLineStart(std::string_view part, size_t room) {
    m_store.Append(part, room);
    m_bLastLineEnded = true;
    TextChangedFrom(LineCount() - 1);
    // The room for the whole line is noted now, because ExtendLastLine notes no length.
    NoteLineLength(LineCount() - 1, room);
}

void CTextViewer::ExtendLastLine(std::string_view part) {
    m_store.Extend(part);
    // The kept length and marks were counted over fewer bytes and no longer fit the line.
    TextChangedFrom(LineCount() - 1);
}

void CTextViewer::NoteLineLength(int line, size_t length) {
    // A line of equal length does not replace the widest one. When none is known, or the known one
    // has gone from the text, any line takes its place.
    if (length > m_widestLength || m_widestLine < 0 || m_widestLine >= LineCount()) {
        m_widestLength = length;
        m_widestLine = line;
        // Negative means not measured yet. MeasureWidest does it at the next scroll bar update, so
        // a run of appended lines is not measured line by line.
        m_widestPixels = -1;
    }
}

void CTextViewer::SetText(std::string_view text) {
    Clear();
    // "a\r\nb" becomes two lines with the last one not ended, "a\r\n" becomes one ended line, and
    // an empty text no line at all. A lone '\r' or '\n' stays inside its line.
    while (!text.empty()) {
        const size_t end = text.find("\r\n");
        AppendLine(text.substr(0, end));
        // Must follow AppendLine, which sets the flag to true.
        m_bLastLineEnded = end != std::string_view::npos;
        text.remove_prefix(m_bLastLineEnded ? end + 2 : text.size());
    }
    Flush();
}

std::string CTextViewer::Text() const {
    std::string text;
    text.reserve(m_store.Bytes() + 2 * m_store.Count());
    for (size_t i = 0; i < m_store.Count(); ++i) {
        text.append(m_store.Line(i));
        // The last line gets its "\r\n" only if it came with one, so that Text gives back what
        // SetText was given.
        if (i + 1 < m_store.Count() || m_bLastLineEnded)
            text += "\r\n";
    }
    return text;
}

std::string_view CTextViewer::Line(int index) const {
    // A negative index would become a huge size_t in the cast, so it is answered with an empty
    // view first.
    return index < 0 ? std::string_view() : m_store.Line(static_cast<size_t>(index));
}

QString CTextViewer::ShownLine(int index) const {
    return Decode(Line(index), m_encoding);
}

int CTextViewer::ShownLength(int index) const {
    return static_cast<int>(DecodedLength(Line(index), m_encoding));
}

QString CTextViewer::ShownPart(int index, int from, int count) const {
    return CachedPart(index, Line(index), from, count);
}

bool CTextViewer::ShownBytes(int index, std::string_view& bytes) const {
    // An override that returns false makes CachedLength fall back on ShownLength and leaves the
    // line without marks.
    bytes = Line(index);
    return true;
}

QString CTextViewer::CachedPart(int index, std::string_view bytes, int from, int count) const {
    // Has to come before the marks are used: it fills the slot for this line, which may still hold
    // another line's marks.
    const int length = CachedLength(index);
    const KeptLength* kept =
        index < 0 ? nullptr : &m_lengths[static_cast<size_t>(index) % m_lengths.size()];
    return DecodePart(bytes, m_encoding, from, count, length, kept ? &kept->marks : nullptr);
}

int CTextViewer::CachedLength(int index) const {
    if (index < 0)
        return ShownLength(index);
    KeptLength& kept = m_lengths[static_cast<size_t>(index) % m_lengths.size()];
    if (kept.line != index) {
        std::string_view bytes;
        // The marks belong to the line that held the slot before, and the ShownLength path would
        // not replace them.
        kept.marks.starts.clear();
        kept.length = ShownBytes(index, bytes)
                          ? static_cast<int>(DecodedLength(bytes, m_encoding, &kept.marks))
                          : ShownLength(index);
        kept.line = index;
    }
    return kept.length;
}

void CTextViewer::ForgetLengths(int from) {
    for (KeptLength& kept : m_lengths) {
        if (kept.line >= from)
            kept.line = -1;
    }
}

void CTextViewer::TextChangedFrom(int line) {
    const size_t valid = static_cast<size_t>(std::max(0, line)) / kOffsetChunk + 1;
    if (m_chunkStarts.size() > valid)
        m_chunkStarts.resize(valid);
    ForgetLengths(line);
}

long long CTextViewer::ChunkStart(int chunk) const {
    if (m_chunkStarts.empty())
        m_chunkStarts.push_back(0);
    // Counts only as many runs as are needed to reach the one asked for, going on from the last
    // known start. Each line adds its length and one for its '\n': 1024 lines of 9 characters put
    // the next run at 10240. ShownLength is used, so this long pass does not push the lines in
    // view out of m_lengths.
    while (static_cast<int>(m_chunkStarts.size()) <= chunk) {
        const int first = static_cast<int>(m_chunkStarts.size() - 1) * kOffsetChunk;
        const int end = std::min(LineCount(), first + kOffsetChunk);
        long long offset = m_chunkStarts.back();
        for (int i = first; i < end; ++i)
            offset += ShownLength(i) + 1;
        m_chunkStarts.push_back(offset);
    }
    return m_chunkStarts[static_cast<size_t>(chunk)];
}

long long CTextViewer::CharacterCount() const {
    const int lines = LineCount();
    if (lines == 0)
        return 0;
    // The last line has no '\n' counted: "ab" and "c" give 3 + 1 = 4.
    return OffsetOf(Position{lines - 1, 0}) + ShownLength(lines - 1);
}

long long CTextViewer::OffsetOf(Position position) const {
    const int line = std::clamp(position.line, 0, std::max(0, LineCount() - 1));
    const int chunk = line / kOffsetChunk;
    long long offset = ChunkStart(chunk);
    for (int i = chunk * kOffsetChunk; i < line; ++i)
        offset += ShownLength(i) + 1;
    return offset + std::clamp(position.column, 0, LineCount() ? ShownLength(line) : 0);
}

CTextViewer::Position CTextViewer::PositionOf(long long offset) const {
    const int lines = LineCount();
    if (lines == 0 || offset <= 0)
        return {};
    // The last run that starts at or before the offset.
    const int chunks = (lines - 1) / kOffsetChunk + 1;
    int low = 0;
    int high = chunks - 1;
    while (low < high) {
        // Rounded up: with high one above low, rounding down would give low again and the loop
        // would not end.
        const int middle = (low + high + 1) / 2;
        if (ChunkStart(middle) <= offset)
            low = middle;
        else
            high = middle - 1;
    }
    long long at = ChunkStart(low);
    for (int i = low * kOffsetChunk; i < lines; ++i) {
        const int length = ShownLength(i);
        if (offset <= at + length || i + 1 == lines)
            return Position{i, static_cast<int>(std::min<long long>(offset - at, length))};
        at += length + 1;
    }
    return {};
}

void CTextViewer::SetEncoding(TextEncoding encoding) {
    if (encoding == m_encoding)
        return;
    m_encoding = encoding;
    // The bytes stay as they are, but the same bytes may decode to other characters, so widths,
    // run starts and lengths all have to be counted again.
    m_widestPixels = -1;
    m_chunkStarts.clear();
    ForgetLengths(0);
    Flush();
}

int CTextViewer::LineHeight() const {
    // At least 1, because VisibleLineCount and PositionAt divide by it.
    return std::max(1, fontMetrics().lineSpacing());
}

int CTextViewer::VisibleLineCount() const {
    // Whole lines only: a viewport 100 high with lines of 15 holds (100 - 3) / 15 = 6. Never 0,
    // even in a viewport too low for one line.
    return std::max(1, (viewport()->height() - kMargin) / LineHeight());
}

int CTextViewer::FirstVisibleLine() const {
    return verticalScrollBar()->value();
}

int CTextViewer::LastVisibleLine() const {
    return std::min(LineCount(), FirstVisibleLine() + VisibleLineCount()) - 1;
}

void CTextViewer::MeasureWidest() {
    if (m_widestPixels >= 0)
        return;
    if (m_widestLine < 0 || m_widestLine >= LineCount()) {
        m_widestPixels = 0;
        return;
    }
    // The column after the last character begins where the line ends, so its x is the line's
    // width.
    m_widestPixels = PositionX(Position{m_widestLine, CachedLength(m_widestLine)});
}

void CTextViewer::Flush() {
    UpdateScrollBars();
    viewport()->update();
}

void CTextViewer::UpdateScrollBars() {
    // Comes first, since m_widestPixels may still be -1 and the width below is computed from it.
    MeasureWidest();
    const int page = VisibleLineCount();
    verticalScrollBar()->setPageStep(page);
    // The highest value puts the last line at the bottom: 100 lines with a page of 20 scroll to 80
    // at most, showing 80 to 99.
    verticalScrollBar()->setRange(0, std::max(0, LineCount() - page));
    // Another line of the same length may be a little wider: some room to spare.
    const int width = m_widestPixels + m_widestPixels / 10 + 2 * kMargin;
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
}

void CTextViewer::EnsureVisible(Position position) {
    QScrollBar* lines = verticalScrollBar();
    if (position.line < lines->value())
        lines->setValue(position.line);
    else if (position.line >= lines->value() + VisibleLineCount())
        lines->setValue(position.line - VisibleLineCount() + 1);
    const int x = PositionX(position);
    QScrollBar* columns = horizontalScrollBar();
    const int room = std::max(1, viewport()->width() - 2 * kMargin);
    if (x < columns->value())
        columns->setValue(std::max(0, x - room / 4));
    else if (x > columns->value() + room) {
        if (x > columns->maximum()) {
            // A line grown past the widest one: make room for it.
            m_widestLine = position.line;
            m_widestLength = static_cast<size_t>(position.column);
            m_widestPixels = -1;
            // Must run before setValue, which would otherwise be held to the old maximum.
            UpdateScrollBars();
        }
        columns->setValue(x - room + room / 4);
    }
}

int CTextViewer::PositionX(Position position) const {
    // The same limit as in ColumnAtX and paintEvent. Were they to differ, a click would land on
    // another column than the one drawn there.
    const int length = CachedLength(position.line);
    // As ColumnX lays out a long line: by its length alone.
    if (length > kLongLine)
        return LongLineX(position.column, length);
    return ColumnX(ShownLine(position.line), position.column);
}

int CTextViewer::ColumnAtX(int index, int x) const {
    const int length = CachedLength(index);
    if (length <= kLongLine)
        return ColumnAt(ShownLine(index), x);
    // The reverse of LongLineX: with an advance of 8, x 20 gives column 2 and x 21 column 3, as
    // the middle of column 2 lies at 20.
    int column = FirstColumnRightOf(x, length, [&](int c) { return LongLineX(c, length); });
    // Never between the two halves of a character outside the basic plane.
    if (column > 0 && column < length) {
        const QString unit = ShownPart(index, column, 1);
        if (!unit.isEmpty() && unit.front().isLowSurrogate())
            --column;
    }
    return column;
}

int CTextViewer::CharacterEnd(int index, int column) const {
    // A column at or past the line's end would still give column + 1, so callers must ask about an
    // existing character.
    const QString next = ShownPart(index, column, 2);
    const bool pair = next.size() == 2 && next[0].isHighSurrogate() && next[1].isLowSurrogate();
    return column + (pair ? 2 : 1);
}

int CTextViewer::RunEnd(int index, int from, bool (*take)(QChar)) const {
    const int length = CachedLength(index);
    int at = std::clamp(from, 0, length);
    if (length <= kLongLine) {
        const QString line = ShownLine(index);
        while (at < line.size() && take(line[at]))
            ++at;
        return at;
    }
    while (at < length) {
        const QString piece = ShownPart(index, at, kLongLine);
        int taken = 0;
        while (taken < piece.size() && take(piece[taken]))
            ++taken;
        at += taken;
        // True when take refused a character as well as when the piece came short or empty, so the
        // loop always ends. A run of 5000 from column 0 takes 4096, then 904, and stops.
        if (taken < kLongLine)
            break;
    }
    return std::min(at, length);
}

int CTextViewer::RunStart(int index, int from, bool (*take)(QChar)) const {
    const int length = CachedLength(index);
    int at = std::clamp(from, 0, length);
    if (length <= kLongLine) {
        const QString line = ShownLine(index);
        while (at > 0 && take(line[at - 1]))
            --at;
        return at;
    }
    while (at > 0) {
        const int start = std::max(0, at - kLongLine);
        const QString piece = ShownPart(index, start, at - start);
        // Indexes in the piece stand for columns from start on; a piece of another size would
        // break that, so the search ends at what it has.
        if (piece.size() != at - start)
            break;
        int kept = static_cast<int>(piece.size());
        while (kept > 0 && take(piece[kept - 1]))
            --kept;
        at = start + kept;
        // Something refused lies within this piece. With kept at 0 the run reaches the piece's
        // start and may go on before it: from 5000 the next piece ends at 904.
        if (kept > 0)
            break;
    }
    return at;
}

QRect CTextViewer::PositionRect(Position position) const {
    // The horizontal bar counts pixels and the vertical one lines. A place out of view gives a
    // rectangle outside the viewport.
    const int x = kMargin - horizontalScrollBar()->value() + PositionX(position);
    const int y = kMargin + (position.line - FirstVisibleLine()) * LineHeight();
    return QRect(x, y, 1, LineHeight());
}

void CTextViewer::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const int height = LineHeight();
    const int ascent = fontMetrics().ascent();
    const int x = kMargin - horizontalScrollBar()->value();
    const int last = LastVisibleLine();
    const Position from = SelectionStart();
    const Position to = SelectionEnd();
    // A long line is drawn a character at a time, only where it is in view.
    const int advance = LongLineAdvance();
    // One column early and a few more than fit, to cover characters cut at either edge. Scrolled
    // by 85 with an advance of 10 and a width of 200, columns 7 to 29 are drawn, from -12 to 218.
    const int firstColumn = std::max(0, horizontalScrollBar()->value() / advance - 1);
    const int columns = viewport()->width() / advance + 3;
    for (int i = FirstVisibleLine(), y = kMargin; i <= last; ++i, y += height) {
        const int length = CachedLength(i);
        const bool longLine = length > kLongLine;
        const QString line = longLine ? ShownPart(i, firstColumn, columns) : ShownLine(i);
        // For a long line, line holds only the part in view, so the place comes from the column in
        // the whole line.
        const auto at = [&](int column) {
            return x + (longLine ? std::clamp(column, 0, length) * advance : ColumnX(line, column));
        };
        const auto draw = [&] {
            if (!longLine) {
                painter.drawText(x, y + ascent, line);
                return;
            }
            for (int c = 0; c < line.size(); ++c) {
                // Both halves of a pair are drawn in one call, since neither is a character by
                // itself; c then skips the second.
                const int units = line[c].isHighSurrogate() && c + 1 < line.size() ? 2 : 1;
                painter.drawText(at(firstColumn + c), y + ascent, line.mid(c, units));
                c += units - 1;
            }
        };
        painter.setPen(palette().color(QPalette::Text));
        draw();
        if (CaretShown() && i == m_cursor.line)
            painter.fillRect(at(m_cursor.column), y, 1, height, palette().color(QPalette::Text));
        if (from == to || i < from.line || i > to.line)
            continue;
        // The selected part again, over the highlight.
        const int left = i == from.line ? at(from.column) : x;
        // Where the selection goes on to the next line, 4 pixels more stand for the line end,
        // which also makes a selected empty line visible.
        const int right = i == to.line ? at(to.column) : at(length) + 4;
        const QRect band(left, y, std::max(0, right - left), height);
        painter.save();
        // The whole line is drawn again but clipped to the band, so characters keep their places
        // and one cut by the selection's edge changes colour just there. The restore below lifts
        // the clip, or the next line would be clipped to this band too.
        painter.setClipRect(band);
        painter.fillRect(band, palette().color(QPalette::Highlight));
        painter.setPen(palette().color(QPalette::HighlightedText));
        draw();
        painter.restore();
    }
}

int CTextViewer::LongLineAdvance() const {
    // At least 1, because paintEvent divides by it.
    return std::max(1, fontMetrics().horizontalAdvance(QChar('x')));
}

int CTextViewer::LongLineX(int column, int length) const {
    return std::clamp(column, 0, length) * LongLineAdvance();
}

int CTextViewer::ColumnX(const QString& line, int column) const {
    // horizontalAdvance takes a negative count as the whole string, so a column below 0 must not
    // reach it.
    column = std::clamp(column, 0, static_cast<int>(line.size()));
    // Measuring a long line would take longer than the user waits.
    if (line.size() > kLongLine)
        return LongLineX(column, static_cast<int>(line.size()));
    return fontMetrics().horizontalAdvance(line, column);
}

int CTextViewer::ColumnAt(const QString& line, int x) const {
    const int length = static_cast<int>(line.size());
    int column = FirstColumnRightOf(x, length, [&](int c) { return ColumnX(line, c); });
    // Never between the two halves of a character outside the basic plane.
    if (column > 0 && column < length && line[column].isLowSurrogate())
        --column;
    return column;
}

CTextViewer::Position CTextViewer::PositionAt(const QPoint& point) const {
    Position position;
    // The division rounds toward zero, so a click in the top margin still finds the first visible
    // line; one below the text finds the last line.
    position.line = std::clamp(FirstVisibleLine() + (point.y() - kMargin) / LineHeight(), 0,
                               std::max(0, LineCount() - 1));
    const int x = point.x() - kMargin + horizontalScrollBar()->value();
    position.column = ColumnAtX(position.line, x);
    return position;
}

void CTextViewer::SetSelection(Position anchor, Position cursor) {
    // The places are stored as given, unclamped, and the cursor may lie before the anchor;
    // SelectionStart and SelectionEnd put them in order.
    m_anchor = anchor;
    m_cursor = cursor;
    SelectionChanged();
    viewport()->update();
}

void CTextViewer::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const Position at = PositionAt(event->position().toPoint());
    // With Shift the old anchor stays, so the selection stretches from it to the click.
    SetSelection((event->modifiers() & Qt::ShiftModifier) ? m_anchor : at, at);
}

void CTextViewer::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return QAbstractScrollArea::mouseMoveEvent(event);
    // Dragged past the top or bottom: the text scrolls to follow.
    QPoint point = event->position().toPoint();
    QScrollBar* lines = verticalScrollBar();
    if (point.y() < 0)
        lines->setValue(lines->value() - 1);
    else if (point.y() >= viewport()->height())
        lines->setValue(lines->value() + 1);
    // Done after the bar has moved, so a pointer far outside selects up to a line at the edge of
    // the new view instead of many lines beyond it.
    point.setY(std::clamp(point.y(), 0, std::max(0, viewport()->height() - 1)));
    SetSelection(m_anchor, PositionAt(point));
    EnsureVisible(m_cursor);
}

void CTextViewer::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    // The word under the pointer, as the toolkit's boxes select it.
    const Position at = PositionAt(event->position().toPoint());
    const QString under =
        at.column < CachedLength(at.line) ? ShownPart(at.line, at.column, 1) : QString();
    int start = at.column;
    int end = at.column;
    // In "foo bar", column 5 selects 4 to 7, if the letters count as word characters and the space
    // does not. Another character is selected alone, with both its halves; past the line's end the
    // selection is empty.
    if (!under.isEmpty() && IsWordCharacter(under.front())) {
        start = RunStart(at.line, at.column, IsWordCharacter);
        end = RunEnd(at.line, at.column, IsWordCharacter);
    } else if (!under.isEmpty()) {
        end = CharacterEnd(at.line, at.column);
    }
    SetSelection(Position{at.line, start}, Position{at.line, end});
}

void CTextViewer::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("&Copy"), this, [this] {
        QGuiApplication::clipboard()->setText(SelectedText());
    });
    // These actions last only as long as the menu; with it closed, keyPressEvent handles the same
    // keys.
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(m_anchor != m_cursor);
    menu.addAction(QStringLiteral("Select &All"), this, [this] { SelectAll(); })
        ->setShortcut(QKeySequence::SelectAll);
    menu.exec(event->globalPos());
}

void CTextViewer::SelectAll() {
    const int last = std::max(0, LineCount() - 1);
    // Does not call EnsureVisible, so the view stays where the user was reading.
    SetSelection(Position{}, Position{last, CachedLength(last)});
}

QString CTextViewer::SelectedText() const {
    return TextBetween(SelectionStart(), SelectionEnd());
}

QString CTextViewer::TextBetween(Position from, Position to) const {
    QString text;
    for (int i = from.line; i <= to.line && i < LineCount(); ++i) {
        const QString line = ShownLine(i);
        const int start = i == from.line ? from.column : 0;
        const int end = i == to.line ? to.column : static_cast<int>(line.size());
        text += line.mid(start, std::max(0, end - start));
        if (i < to.line)
            text += QChar('\n');
    }
    return text;
}

void CTextViewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The page and both ranges depend on the viewport's size.
    UpdateScrollBars();
}

void CTextViewer::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A font changes pixel widths but no character counts, so the kept lengths and run starts
        // stay valid.
        m_widestPixels = -1;
        UpdateScrollBars();
    }
}

void CTextViewer::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::SelectAll) {
        SelectAll();
        return;
    }
    if (event == QKeySequence::Copy) {
        // With nothing selected the clipboard keeps what it had, and the key still counts as
        // handled.
        if (m_anchor != m_cursor)
            QGuiApplication::clipboard()->setText(SelectedText());
        return;
    }
    QScrollBar* lines = verticalScrollBar();
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
        // Home and End scroll and leave the cursor alone: sideways by themselves, to the first or
        // last lines with Ctrl.
        case Qt::Key_Home:
            (control ? lines : horizontalScrollBar())->setValue(0);
            return;
        case Qt::Key_End:
            if (control)
                lines->setValue(lines->maximum());
            else
                horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
            return;
        default:
            // Arrows and pages scroll; every other key goes to the dialog.
            QAbstractScrollArea::keyPressEvent(event);
    }
}

}  // namespace gui
