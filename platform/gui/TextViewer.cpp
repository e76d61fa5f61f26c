#include "platform/gui/TextViewer.h"

#include <QKeyEvent>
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
    painter.setPen(palette().color(QPalette::Text));
    const int height = LineHeight();
    const int ascent = fontMetrics().ascent();
    const int x = kMargin - horizontalScrollBar()->value();
    const int last = LastVisibleLine();
    for (int i = FirstVisibleLine(), y = kMargin; i <= last; ++i, y += height)
        painter.drawText(x, y + ascent, Decode(Line(i), m_encoding));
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
