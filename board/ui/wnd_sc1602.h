#pragma once

#include "board/sc1602_controller.h"

#include <QBasicTimer>
#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>

// The SC1602 character LCD module on the board: a picture of the module with the characters
// that its controller shows painted over the glass, three screen pixels per LCD dot.
//
// Each character code has two glyph bitmaps, built once from the character generator: the
// image (dots in the dot colour on black) and the mask (black dots on white). A cell is drawn
// by ANDing the mask onto the picture and ORing the image over it. CGRAM writes repaint only
// the changed dots of the two user-character codes k and k + 8, so user characters survive a
// reset of the controller.
class CWndSC1602 : public QWidget, private Sc1602Listener {
    Q_OBJECT

  public:
    static constexpr int kControlId = 108;
    static constexpr int kScale = 3;
    static constexpr int kColumns = 16;
    static constexpr int kLines = 2;
    static constexpr int kBlinkMs = 500;
    static constexpr QRgb kDotColour = 0xFF4A575D; // RGB(74, 87, 93)

    // A module with a controller of its own, at `position` of the parent (the board view puts
    // it at (126, 145)). Its size is that of the module picture, 478 x 172.
    CWndSC1602(QWidget* parent, QPoint position);
    // A window onto a controller that lives elsewhere and outlives the window.
    CWndSC1602(QWidget* parent, QPoint position, Sc1602Controller& lcd);
    ~CWndSC1602() override;

    int ControlId() const { return kControlId; }

    // One write to port 3 as the module sees it (E, RS, DB7..DB4 in bits 7..4).
    void WriteBus(int e, int rs, uint8_t data) { lcd_.WriteBus(e, rs, data); }
    // The controller's reset; chip-exact follows the HD44780 data sheet until the next reset.
    void ResetLcd(bool chipExact = false) { lcd_.ResetLcd(chipExact); }
    Sc1602Controller& Lcd() { return lcd_; }
    const Sc1602Controller& Lcd() const { return lcd_; }

    // The blink block shows while the phase is on; the timer flips it every 500 ms.
    bool BlinkPhase() const { return blinkPhase_; }
    bool BlinkTimerRunning() const { return blinkTimer_.isActive(); }
    // One tick of the blink timer: flips the phase and repaints the cursor cell.
    void BlinkTick();

    // Top-left corner of a character cell in window pixels.
    static QPoint CellOrigin(int line, int column);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    void LcdChanged() override;
    void LcdUserCharacterChanged(int character, int row, uint8_t pattern) override;

    void Start(QPoint position);
    void BuildGlyphs();
    void PaintUserCharacterRow(int character, int row, uint8_t pattern);
    void DrawGlyphRows(QPainter& painter, QPoint at, uint8_t code, int firstRow, int rows) const;
    // The cursor cell's area (block height), or an empty rectangle where no cursor shows.
    QRect CursorArea() const;

    Sc1602Controller ownLcd_;
    Sc1602Controller& lcd_;
    QImage picture_;
    std::array<QImage, 256> imageGlyphs_;
    std::array<QImage, 256> maskGlyphs_;
    bool blinkPhase_ = false;
    QBasicTimer blinkTimer_;
};
