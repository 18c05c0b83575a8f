#include "board/ui/dipsw_control.h"

#include "resources/corvane_resources.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kKnobLeft = 6;
constexpr int kKnobPitch = 14;
constexpr int kKnobTop = 14;
constexpr int kKnobWidth = 9;
constexpr int kKnobHeight = 23;
} // namespace

CDipSWControl::CDipSWControl(QWidget* parent, QPoint position)
    : CBoardControl(parent, kControlId, position, QSize(118, 52)) {
    body_ = LoadBoardPicture(corvane_resources::kDipSwitchBody);
    knobOn_ = LoadBoardPicture(corvane_resources::kDipKnobOn);
    knobOff_ = LoadBoardPicture(corvane_resources::kDipKnobOff);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect CDipSWControl::KnobRect(int i) {
    return QRect(kKnobLeft + kKnobPitch * i, kKnobTop, kKnobWidth, kKnobHeight);
}

void CDipSWControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, body_);
    for (int i = 0; i < kPoles; ++i)
        painter.drawPixmap(KnobRect(i).topLeft(), (state_ >> i & 1) ? knobOn_ : knobOff_);
}

void CDipSWControl::mousePressEvent(QMouseEvent* event) {
    // Nothing happens on the way down; taking the press keeps the release coming here.
    event->accept();
}

void CDipSWControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) ButtonReleasedAt(event->position().toPoint());
}

void CDipSWControl::ButtonReleasedAt(QPoint at) {
    uint8_t next = state_;
    for (int i = 0; i < kPoles; ++i)
        if (KnobRect(i).contains(at)) next ^= uint8_t(1u << i);
    if (next == state_) return;
    state_ = next;
    update();
    SendNotify(kNotifyPressed);
}
