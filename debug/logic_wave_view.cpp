#include "debug/logic_wave_view.h"

#include "trace/edge_recording.h"
#include "trace/pins.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <vector>

const QColor LogicWaveView::kWaveColour(0, 128, 0);
const QColor LogicWaveView::kCursorColours[2] = {QColor(208, 0, 0), QColor(0, 0, 208)};

namespace {

const QColor kUnknownColour(160, 160, 160);
const QColor kNameBackground(232, 232, 232);
const QColor kFrameColour(255, 240, 200);

bool IsSerialPin(int pin) {
    return pin >= SerialPin(0, false) && pin <= SerialPin(1, true);
}

// A decoded byte: its hexadecimal digits, and the character where it is printable ASCII.
QString ByteLabel(uint8_t byte) {
    QString text = QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    if (byte >= 0x20 && byte < 0x7F) text += QStringLiteral(" '%1'").arg(QChar(byte));
    return text;
}

} // namespace

LogicWaveView::LogicWaveView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumWidth(kNameWidth + 64);
    UpdateHeight();
}

void LogicWaveView::SetRecording(const EdgeRecording* recording, uint64_t begin, uint64_t end,
                                 std::function<void(const std::function<void()>&)> whileLocked) {
    recording_ = recording;
    whileLocked_ = std::move(whileLocked);
    cursors_[0] = cursors_[1] = std::nullopt;
    SetRange(begin, end);
    UpdateHeight();
    emit CursorsChanged();
}

void LogicWaveView::SetRange(uint64_t begin, uint64_t end) {
    begin_ = begin;
    end_ = std::max(begin, end);
    update();
}

void LogicWaveView::SetView(double first, double statesPerPixel) {
    statesPerPixel_ = std::clamp(statesPerPixel, 1.0 / 64, 1e12);
    first_ = std::max(0.0, first);
    update();
    emit ViewChanged();
}

double LogicWaveView::X(uint64_t state) const {
    return kNameWidth + (double(state) - first_) / statesPerPixel_;
}

uint64_t LogicWaveView::StateAt(int x) const {
    return uint64_t(std::max(0.0, std::round(first_ + (x - kNameWidth) * statesPerPixel_)));
}

std::optional<int> LogicWaveView::RowTop(int pin) const {
    if (!recording_) return std::nullopt;
    int top = 0;
    for (int recorded : recording_->Pins()) {
        if (recorded == pin) return top;
        top += kRowHeight + (IsSerialPin(recorded) ? kDecodedRowHeight : 0);
    }
    return std::nullopt;
}

void LogicWaveView::SetCursor(int which, std::optional<uint64_t> state) {
    cursors_[which] = state;
    update();
    emit CursorsChanged();
}

void LogicWaveView::UpdateHeight() {
    int height = 0;
    if (recording_)
        for (int pin : recording_->Pins())
            height += kRowHeight + (IsSerialPin(pin) ? kDecodedRowHeight : 0);
    setMinimumHeight(std::max(height, kRowHeight));
}

void LogicWaveView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(0, 0, kNameWidth, height()), kNameBackground);
    if (recording_) {
        if (whileLocked_)
            whileLocked_([&] { PaintRecording(painter); });
        else
            PaintRecording(painter);
    }
    for (int which = 0; which < 2; ++which) {
        if (!cursors_[which]) continue;
        const double x = X(*cursors_[which]);
        if (x < kNameWidth || x > width()) continue;
        painter.setPen(kCursorColours[which]);
        painter.drawLine(QPointF(x, 0), QPointF(x, height()));
        painter.drawText(QPointF(x + 2, 10),
                         which == 0 ? QStringLiteral("A") : QStringLiteral("B"));
    }
}

// One pass over the kept changes, oldest first: each pin's level holds from its change to the
// next, and is unknown before its first kept change (older ones may have been dropped).
void LogicWaveView::PaintRecording(QPainter& painter) {
    const std::vector<int>& pins = recording_->Pins();
    const double viewEnd = std::min(double(end_), first_ + WaveWidth() * statesPerPixel_);
    struct Row {
        int top = 0;
        int level = -1;
        uint64_t since = 0;
    };
    std::vector<Row> rows(kPinCount);
    int top = 0;
    for (int pin : pins) {
        rows[pin].top = top;
        rows[pin].since = begin_;
        painter.setPen(Qt::black);
        painter.drawText(QRect(4, top, kNameWidth - 4, kRowHeight), Qt::AlignVCenter,
                         QString::fromStdString(PinText(pin)));
        top += kRowHeight + (IsSerialPin(pin) ? kDecodedRowHeight : 0);
    }
    painter.setClipRect(QRect(kNameWidth, 0, width() - kNameWidth, height()));

    auto y = [](const Row& row, int level) { return row.top + (level ? 4 : kRowHeight - 5); };
    auto segment = [&](const Row& row, double to) {
        const double from = std::max(double(row.since), first_);
        to = std::min(to, viewEnd);
        if (to < from) return;
        const double x1 = X(uint64_t(from)), x2 = X(uint64_t(to));
        if (row.level < 0) {
            painter.setPen(QPen(kUnknownColour, 1, Qt::DotLine));
            painter.drawLine(QPointF(x1, row.top + kRowHeight / 2),
                             QPointF(x2, row.top + kRowHeight / 2));
        } else {
            painter.setPen(kWaveColour);
            painter.drawLine(QPointF(x1, y(row, row.level)), QPointF(x2, y(row, row.level)));
        }
    };
    const auto& changes = recording_->Changes();
    for (const EdgeRecording::Change& change : changes) {
        if (double(change.state) > viewEnd) break;
        Row& row = rows[change.pin];
        segment(row, double(change.state));
        if (row.level >= 0 && double(change.state) >= first_) {
            const double x = X(change.state);
            painter.setPen(kWaveColour);
            painter.drawLine(QPointF(x, y(row, 0)), QPointF(x, y(row, 1)));
        }
        row.level = change.level;
        row.since = change.state;
    }
    for (int pin : pins)
        segment(rows[pin], viewEnd);

    painter.setPen(Qt::black);
    for (const SerialFrame& frame : recording_->Frames()) {
        const int pin = SerialPin(frame.channel, frame.receive);
        if (double(frame.End()) < first_ || double(frame.start) > viewEnd) continue;
        const QRectF box(
            QPointF(X(frame.start), rows[pin].top + kRowHeight + 1),
            QPointF(X(frame.End()), rows[pin].top + kRowHeight + kDecodedRowHeight - 2));
        painter.fillRect(box, kFrameColour);
        painter.drawRect(box);
        const QString label = ByteLabel(frame.data);
        if (painter.fontMetrics().horizontalAdvance(label) < box.width())
            painter.drawText(box, Qt::AlignCenter, label);
        else if (painter.fontMetrics().horizontalAdvance(label.left(2)) < box.width())
            painter.drawText(box, Qt::AlignCenter, label.left(2));
    }
}

void LogicWaveView::mousePressEvent(QMouseEvent* event) {
    const int x = int(event->position().x());
    if (x < kNameWidth) return;
    if (event->button() == Qt::LeftButton) SetCursor(0, StateAt(x));
    if (event->button() == Qt::RightButton) SetCursor(1, StateAt(x));
}

void LogicWaveView::wheelEvent(QWheelEvent* event) {
    const int x = int(event->position().x());
    const double factor = event->angleDelta().y() > 0 ? 0.5 : 2.0;
    const double at = first_ + std::max(0, x - kNameWidth) * statesPerPixel_;
    const double perPixel = statesPerPixel_ * factor;
    SetView(at - std::max(0, x - kNameWidth) * perPixel, perPixel);
    event->accept();
}
