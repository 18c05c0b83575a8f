#pragma once

#include "board/ui/board_control.h"

#include <cstdint>

// The 8-pole DIP switch (control number 105). A pole flips when the left button is released
// over its knob; pressing does nothing, and releasing between the knobs or on the body
// changes nothing.
class CDipSWControl : public CBoardControl {
    Q_OBJECT

  public:
    static constexpr int kControlId = 105;
    static constexpr int kPoles = 8;

    CDipSWControl(QWidget* parent, QPoint position);

    // Bit i set: pole i + 1 is ON. All OFF at creation.
    uint8_t State() const { return state_; }
    // The knob of pole i + 1 in widget coordinates.
    static QRect KnobRect(int i);
    // The left button went up at `at` (widget coordinates): flips the pole under it, if any,
    // repaints and notifies. The switch takes no mouse capture of its own, so a button pressed
    // elsewhere on the board and released over a knob flips it too: the board view, which
    // receives such a release, hands it on here.
    void ButtonReleasedAt(QPoint at);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    uint8_t state_ = 0;
    QPixmap body_;
    QPixmap knobOn_;
    QPixmap knobOff_;
};
