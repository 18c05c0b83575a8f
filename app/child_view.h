#pragma once

#include "board/ui/tactsw_control.h"

#include <QPixmap>
#include <QWidget>
#include <array>
#include <cstdint>

class CBoardControl;
class CDipSWControl;
class CLEDControl;
class CWndSC1602;
class H83048F;

// The board view: the mother board picture with the LCD module, the four tact switches, the
// DIP switch and the two LEDs on it. It turns the switches' notifications and the keys Z, A,
// X and S into the input pins of ports 4 and 2.
class CChildView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kBoardWidth = 604;
    static constexpr int kBoardHeight = 317;
    // Help context of the bare board (control number 109).
    static constexpr int kBoardControlId = 109;
    static constexpr int kHelpContextBase = 0x20000;

    CChildView(QWidget* parent, H83048F& cpu);

    CWndSC1602* Lcd() const { return lcd_; }
    CTactSWControl* TactSwitch(int index) const { return tact_[index]; }
    CDipSWControl* DipSwitch() const { return dip_; }
    const std::array<CLEDControl*, 2>& Leds() const { return leds_; }

    // A widget's notification (control number 101 to 105, code 0 pressed or changed, 1
    // released): writes the switch's level into the input pins.
    void OnControlNotify(int controlId, int code);

    // The help context of the board element at `position` (view coordinates): H'20000 plus
    // the element's control number, 109 for the bare board.
    int HelpContextAt(QPoint position) const;

  signals:
    // A switch changed the data register of port `portIndex` (for the port window).
    void PortInputChanged(int portIndex, uint8_t data);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    void Connect(CBoardControl* control);

    H83048F& cpu_;
    QPixmap board_;
    CWndSC1602* lcd_;
    std::array<CTactSWControl*, 4> tact_;
    CDipSWControl* dip_;
    std::array<CLEDControl*, 2> leds_;
    TactSwitchKeys keys_;
};
