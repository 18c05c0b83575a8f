#pragma once

#include "board/ui/board_control.h"

#include <array>

class QKeyEvent;

// One of the four tact switches (control numbers 101 to 104). Pressing the left button on it
// presses the switch; the switch is released when the button goes up, wherever the pointer
// is then (the widget keeps the mouse from press to release). A quick double click is not a
// second press: its second button-down does nothing, its button-up releases.
class CTactSWControl : public CBoardControl {
    Q_OBJECT

  public:
    static constexpr int kFirstControlId = 101;
    static constexpr int kWidth = 35;
    static constexpr int kHeight = 37;

    // controlId 101..104 selects the button colour: black, cyan, yellow, red.
    CTactSWControl(QWidget* parent, int controlId, QPoint position);

    bool Pressed() const { return pressed_; }
    // Pressed or released from the keyboard: repaints and notifies like the mouse does. A
    // repeated press notifies again.
    void SetPressedFromKeyboard(bool pressed);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void SetPressed(bool pressed);

    bool pressed_ = false;
    QPixmap released_;
    QPixmap pressedPicture_;
};

// The keys that work the tact switches: Z, A, X and S for switches 1 to 4 (control numbers
// 101 to 104). Keys of the keyboard layout, so shift and caps lock do not matter. A held key
// repeats its press and keeps the switch pressed until the key is really let go; the
// auto-repeated releases that some window systems send in between are ignored.
class TactSwitchKeys {
  public:
    explicit TactSwitchKeys(std::array<CTactSWControl*, 4> switches) : switches_(switches) {}

    // The control number that a key works, or 0.
    static int ControlForKey(int qtKey);

    // Return false for keys that are not a switch's, which go on to default processing.
    bool KeyPress(const QKeyEvent& event);
    bool KeyRelease(const QKeyEvent& event);

  private:
    CTactSWControl* SwitchForKey(const QKeyEvent& event) const;

    std::array<CTactSWControl*, 4> switches_;
};
