#include "board/ui/tactsw_control.h"

#include "resources/corvane_resources.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CTactSWControl::CTactSWControl(QWidget* parent, int controlId, QPoint position)
    : CBoardControl(parent, controlId, position, QSize(kWidth, kHeight)) {
    const int kind = (controlId - kFirstControlId) & 3;
    released_ = LoadBoardPicture(corvane_resources::kTactSwitchReleased[kind]);
    pressedPicture_ = LoadBoardPicture(corvane_resources::kTactSwitchPressed[kind]);
    // The pictures cover the whole widget: no background erase before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CTactSWControl::SetPressed(bool pressed) {
    pressed_ = pressed;
    update();
    SendNotify(pressed ? kNotifyPressed : kNotifyReleased);
}

void CTactSWControl::SetPressedFromKeyboard(bool pressed) {
    SetPressed(pressed);
}

void CTactSWControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, pressed_ ? pressedPicture_ : released_);
}

void CTactSWControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The press grabs the mouse until the release, so the release comes here wherever it is.
    SetPressed(true);
}

void CTactSWControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    SetPressed(false);
}

void CTactSWControl::mouseDoubleClickEvent(QMouseEvent*) {
    // The second button-down of a double click is not a press.
}

int TactSwitchKeys::ControlForKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Z: return 101;
    case Qt::Key_A: return 102;
    case Qt::Key_X: return 103;
    case Qt::Key_S: return 104;
    default: return 0;
    }
}

CTactSWControl* TactSwitchKeys::SwitchForKey(const QKeyEvent& event) const {
    const int control = ControlForKey(event.key());
    if (control == 0) return nullptr;
    return switches_[control - CTactSWControl::kFirstControlId];
}

bool TactSwitchKeys::KeyPress(const QKeyEvent& event) {
    CTactSWControl* tact = SwitchForKey(event);
    if (!tact) return false;
    tact->SetPressedFromKeyboard(true);
    return true;
}

bool TactSwitchKeys::KeyRelease(const QKeyEvent& event) {
    CTactSWControl* tact = SwitchForKey(event);
    if (!tact) return false;
    if (!event.isAutoRepeat()) tact->SetPressedFromKeyboard(false);
    return true;
}
