#include "debug/disassembly_view.h"

#include "core/h83048f.h"
#include "debug/debug_text.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Lines kept above an address that is brought into view.
constexpr int kContextLines = 3;
constexpr int kWheelLines = 3;

const QColor kPcBackground(255, 255, 170);
const QColor kBreakpointColour(200, 30, 30);

} // namespace

CDisassemblyView::CDisassemblyView(const H83048F& cpu, const QFont& font, QWidget* parent)
    : QAbstractScrollArea(parent), cpu_(cpu), listing_(cpu), font_(font),
      cell_(CharacterCell(font)) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            &CDisassemblyView::OnScrollAction);
    top_ = listing_.LineOf(0);
    UpdateScrollBar();
}

void CDisassemblyView::SetSymbols(const SymbolTable* symbols) {
    listing_.SetSymbols(symbols);
    // Label lines come and go: the top stays on its instruction.
    SetTop(listing_.LineOf(top_.address));
}

int CDisassemblyView::Rows() const {
    return std::max(1, viewport()->height() / cell_.height());
}

std::vector<CDisassemblyView::VisibleLine> CDisassemblyView::VisibleLines() const {
    std::vector<VisibleLine> visible;
    for (const ListingLine& line : listing_.Lines(top_, Rows())) {
        const bool instruction = !line.position.label;
        const uint32_t address = line.position.address;
        visible.push_back({line.position, QString::fromStdString(line.text),
                           instruction && cpu_.Debug.breakpoints.Contains(address),
                           instruction && pc_ == address, instruction && selected_ == address});
    }
    return visible;
}

void CDisassemblyView::SetTop(ListingPosition top) {
    top_ = top;
    UpdateScrollBar();
    viewport()->update();
}

void CDisassemblyView::UpdateScrollBar() {
    QScrollBar* bar = verticalScrollBar();
    const QSignalBlocker block(bar);
    bar->setRange(0, int(listing_.SpaceSize() / 2) - 1);
    bar->setPageStep(Rows());
    bar->setSingleStep(1);
    bar->setValue(int(top_.address / 2));
}

void CDisassemblyView::ScrollLines(int lines) {
    ListingPosition top = top_;
    for (; lines > 0; --lines)
        top = listing_.Next(top);
    for (; lines < 0; ++lines)
        top = listing_.Previous(top);
    SetTop(top);
}

void CDisassemblyView::OnScrollAction(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: ScrollLines(1); break;
    case QAbstractSlider::SliderSingleStepSub: ScrollLines(-1); break;
    case QAbstractSlider::SliderPageStepAdd: ScrollLines(Rows() - 1); break;
    case QAbstractSlider::SliderPageStepSub: ScrollLines(-(Rows() - 1)); break;
    case QAbstractSlider::SliderToMinimum: SetTop(listing_.LineOf(0)); break;
    case QAbstractSlider::SliderToMaximum: {
        // The last instruction on the bottom row.
        ListingPosition top = {listing_.LineOf(listing_.SpaceSize() - 2).address, false};
        for (int i = 1; i < Rows(); ++i)
            top = listing_.Previous(top);
        SetTop(top);
        break;
    }
    default:
        // A drag: the instruction covering the slider's address.
        SetTop(listing_.LineOf(uint32_t(verticalScrollBar()->sliderPosition()) * 2));
        break;
    }
    // The slider goes where the top is, not where the action would have put it.
    verticalScrollBar()->setSliderPosition(int(top_.address / 2));
}

void CDisassemblyView::scrollContentsBy(int, int) {
    viewport()->update();
}

void CDisassemblyView::ShowAddress(uint32_t address) {
    const ListingPosition line = listing_.LineOf(address);
    selected_ = line.address;
    const std::vector<VisibleLine> visible = VisibleLines();
    // In view already (not on the last row, so the next instruction shows too): stay.
    for (size_t i = 0; i + 1 < visible.size(); ++i)
        if (!visible[i].position.label && visible[i].position.address == line.address) {
            viewport()->update();
            return;
        }
    ListingPosition top = line;
    for (int i = 0; i < kContextLines; ++i)
        top = listing_.Previous(top);
    SetTop(top);
}

void CDisassemblyView::SetPcMark(uint32_t pc) {
    pc_ = pc;
    viewport()->update();
}

void CDisassemblyView::MoveSelection(int steps) {
    uint32_t at = selected_.value_or(top_.address);
    for (; steps > 0; --steps) {
        const uint32_t next = at + listing_.InstructionLength(at);
        if (next >= listing_.SpaceSize()) break;
        at = next;
    }
    for (; steps < 0; ++steps)
        at = listing_.PreviousInstruction(at);
    selected_ = at;
    EnsureSelectionVisible();
}

void CDisassemblyView::EnsureSelectionVisible() {
    const std::vector<VisibleLine> visible = VisibleLines();
    for (const VisibleLine& line : visible)
        if (line.selected) {
            viewport()->update();
            return;
        }
    // Above the view: it becomes the top line (with its label); below: the bottom line.
    if (*selected_ < top_.address) {
        SetTop(listing_.LineOf(*selected_));
        return;
    }
    ListingPosition top = {*selected_, false};
    for (int i = 1; i < Rows(); ++i)
        top = listing_.Previous(top);
    SetTop(top);
}

void CDisassemblyView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    painter.setFont(font_);
    const int margin = MarginWidth();
    const int width = viewport()->width();
    const std::vector<VisibleLine> lines = VisibleLines();
    for (size_t i = 0; i < lines.size(); ++i) {
        const VisibleLine& line = lines[i];
        const int y = int(i) * cell_.height();
        const QRect row(0, y, width, cell_.height());
        const QRect text = row.adjusted(margin, 0, 0, 0);
        QColor selection = palette().color(QPalette::Highlight);
        if (line.pc) {
            painter.fillRect(text, kPcBackground);
            // Selected as well: framed in the selection colour.
            if (line.selected) {
                painter.setPen(selection);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(text.adjusted(0, 0, -1, -1));
            }
        } else if (line.selected) {
            selection.setAlpha(70);
            painter.fillRect(text, selection);
        }
        if (line.breakpoint) {
            // A red dot over the first two margin cells.
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(kBreakpointColour.darker(140));
            painter.setBrush(kBreakpointColour);
            const int d = std::min(2 * cell_.width(), cell_.height()) - 3;
            painter.drawEllipse(QRect(cell_.width() - d / 2, y + (cell_.height() - d) / 2, d, d));
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
        if (line.pc) {
            // A yellow arrow in the third margin cell, pointing at the line.
            const int x = 2 * cell_.width(), w = cell_.width(), h = cell_.height();
            const QPolygon arrow({QPoint(x, y + h / 3), QPoint(x + w / 2, y + h / 3),
                                  QPoint(x + w / 2, y + 2), QPoint(x + w - 1, y + h / 2),
                                  QPoint(x + w / 2, y + h - 3), QPoint(x + w / 2, y + 2 * h / 3),
                                  QPoint(x, y + 2 * h / 3)});
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(Qt::black);
            painter.setBrush(QColor(255, 220, 0));
            painter.drawPolygon(arrow);
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
        painter.setPen(palette().color(QPalette::Text));
        painter.save();
        painter.translate(margin, 0);
        // Label lines stand out from the instructions under them.
        QFont font = font_;
        font.setBold(line.position.label);
        painter.setFont(font);
        DrawCellText(painter, y, line.text, cell_.width());
        painter.restore();
    }
    // The margin's edge.
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(margin - 1, 0, margin - 1, viewport()->height());
}

void CDisassemblyView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int row = int(event->position().y()) / cell_.height();
    const std::vector<VisibleLine> lines = VisibleLines();
    if (row < 0 || row >= int(lines.size())) return;
    // A label line stands for the instruction under it.
    const uint32_t address = lines[size_t(row)].position.address;
    if (event->position().x() < MarginWidth()) {
        emit BreakpointToggleRequested(address);
        return;
    }
    selected_ = address;
    viewport()->update();
}

void CDisassemblyView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up: MoveSelection(-1); break;
    case Qt::Key_Down: MoveSelection(1); break;
    case Qt::Key_PageUp: ScrollLines(-(Rows() - 1)); break;
    case Qt::Key_PageDown: ScrollLines(Rows() - 1); break;
    case Qt::Key_F9:
        if (selected_) emit BreakpointToggleRequested(*selected_);
        break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void CDisassemblyView::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y() / 120;
    if (notches != 0) ScrollLines(-notches * kWheelLines);
    event->accept();
}

void CDisassemblyView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBar();
}
