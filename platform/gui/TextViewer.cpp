#include "platform/gui/TextViewer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace gui {

namespace {

// Space between the frame and the text, in pixels.
constexpr int kMargin = 3;

}  // namespace

CTextViewer::CTextViewer(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
}

void CTextViewer::Clear() {
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_lines.clear();
    m_lines.shrink_to_fit();
    m_widestBytes = 0;
    m_widestLine = -1;
    m_widestPixels = 0;
    m_anchor = m_cursor = Position{};
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    Flush();
}

void CTextViewer::AppendLine(std::string_view line) {
    constexpr size_t kBlockSize = size_t{4} << 20;
    if (m_blocks.empty() || m_blocks.back().size() + line.size() > m_blocks.back().capacity()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(kBlockSize, line.size()));
    }
    std::string& block = m_blocks.back();
    m_lines.push_back({m_blocks.size() - 1, block.size(), line.size()});
    block.append(line);
    m_bLastLineEnded = true;
    if (line.size() > m_widestBytes || m_widestLine < 0) {
        m_widestBytes = line.size();
        m_widestLine = LineCount() - 1;
        m_widestPixels = -1;
    }
}

void CTextViewer::SetText(std::string_view text) {
    Clear();
    while (!text.empty()) {
        const size_t end = text.find("\r\n");
        AppendLine(text.substr(0, end));
        m_bLastLineEnded = end != std::string_view::npos;
        text.remove_prefix(m_bLastLineEnded ? end + 2 : text.size());
    }
    Flush();
}

std::string CTextViewer::Text() const {
    std::string text;
    for (int i = 0; i < LineCount(); ++i) {
        text.append(Line(i));
        if (i + 1 < LineCount() || m_bLastLineEnded)
            text += "\r\n";
    }
    return text;
}

std::string_view CTextViewer::Line(int index) const {
    if (index < 0 || index >= LineCount())
        return {};
    const LineRef& line = m_lines[static_cast<size_t>(index)];
    return std::string_view(m_blocks[line.block]).substr(line.start, line.size);
}

void CTextViewer::SetEncoding(TextEncoding encoding) {
    if (encoding == m_encoding)
        return;
    m_encoding = encoding;
    m_widestPixels = -1;
    Flush();
}

int CTextViewer::LineHeight() const {
    return std::max(1, fontMetrics().lineSpacing());
}

int CTextViewer::VisibleLineCount() const {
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
    m_widestPixels = m_widestLine < 0
                         ? 0
                         : fontMetrics().horizontalAdvance(Decode(Line(m_widestLine), m_encoding));
}

void CTextViewer::Flush() {
    UpdateScrollBars();
    viewport()->update();
}

void CTextViewer::UpdateScrollBars() {
    MeasureWidest();
    const int page = VisibleLineCount();
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setRange(0, std::max(0, LineCount() - page));
    // Another line of the same length may be a little wider: some room to spare.
    const int width = m_widestPixels + m_widestPixels / 10 + 2 * kMargin;
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
}

void CTextViewer::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const int height = LineHeight();
    const int ascent = fontMetrics().ascent();
    const int x = kMargin - horizontalScrollBar()->value();
    const int last = LastVisibleLine();
    const Position from = std::min(m_anchor, m_cursor);
    const Position to = std::max(m_anchor, m_cursor);
    for (int i = FirstVisibleLine(), y = kMargin; i <= last; ++i, y += height) {
        const QString line = Decode(Line(i), m_encoding);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(x, y + ascent, line);
        if (from == to || i < from.line || i > to.line)
            continue;
        // The selected part again, over the highlight.
        const int left = x + (i == from.line ? ColumnX(line, from.column) : 0);
        const int right =
            x + (i == to.line ? ColumnX(line, to.column) : ColumnX(line, int(line.size())) + 4);
        const QRect band(left, y, std::max(0, right - left), height);
        painter.save();
        painter.setClipRect(band);
        painter.fillRect(band, palette().color(QPalette::Highlight));
        painter.setPen(palette().color(QPalette::HighlightedText));
        painter.drawText(x, y + ascent, line);
        painter.restore();
    }
}

int CTextViewer::ColumnX(const QString& line, int column) const {
    return fontMetrics().horizontalAdvance(line, std::clamp(column, 0, int(line.size())));
}

CTextViewer::Position CTextViewer::PositionAt(const QPoint& point) const {
    Position position;
    position.line = std::clamp(FirstVisibleLine() + (point.y() - kMargin) / LineHeight(), 0,
                               std::max(0, LineCount() - 1));
    const QString line = Decode(Line(position.line), m_encoding);
    const int x = point.x() - kMargin + horizontalScrollBar()->value();
    // The first column whose middle lies right of the point.
    int low = 0;
    int high = static_cast<int>(line.size());
    while (low < high) {
        const int middle = (low + high) / 2;
        if ((ColumnX(line, middle) + ColumnX(line, middle + 1)) / 2 < x)
            low = middle + 1;
        else
            high = middle;
    }
    position.column = low;
    return position;
}

void CTextViewer::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    m_cursor = PositionAt(event->position().toPoint());
    if (!(event->modifiers() & Qt::ShiftModifier))
        m_anchor = m_cursor;
    viewport()->update();
}

void CTextViewer::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return QAbstractScrollArea::mouseMoveEvent(event);
    m_cursor = PositionAt(event->position().toPoint());
    viewport()->update();
}

void CTextViewer::SelectAll() {
    m_anchor = Position{};
    m_cursor = Position{std::max(0, LineCount() - 1),
                        static_cast<int>(Decode(Line(LineCount() - 1), m_encoding).size())};
    viewport()->update();
}

QString CTextViewer::SelectedText() const {
    const Position from = std::min(m_anchor, m_cursor);
    const Position to = std::max(m_anchor, m_cursor);
    QString text;
    for (int i = from.line; i <= to.line && i < LineCount(); ++i) {
        const QString line = Decode(Line(i), m_encoding);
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
    UpdateScrollBars();
}

void CTextViewer::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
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
        if (m_anchor != m_cursor)
            QGuiApplication::clipboard()->setText(SelectedText());
        return;
    }
    QScrollBar* lines = verticalScrollBar();
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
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
