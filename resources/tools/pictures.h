#pragma once

// Corvane's pictures, drawn with QPainter: the mother board, the LCD module, the switches, the
// LEDs, the toolbar buttons and the application icon. corvane_draw_pictures writes them into
// resources/pictures/; the tests draw the board to check its printed labels.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <vector>

namespace pictures {

// A text printed on the board's silkscreen, drawn into `box` with Qt alignment `flags`.
struct SilkLabel {
    QRectF box;
    QString text;
    int pixelSize;
    int flags;
    bool bold = false;
};

// A part drawn on the board or a device window placed over it, with the rectangle that holds
// all of it (pins, pads and outline included).
struct BoardPart {
    const char* name;
    QRectF extent;
};

inline constexpr int kBoardWidth = 604;
inline constexpr int kBoardHeight = 317;

std::vector<SilkLabel> BoardLabels();
std::vector<BoardPart> BoardParts();
// The board; without its labels when `labels` is false.
QImage DrawBoard(bool labels = true);
// Draws one label in the silkscreen colour.
void DrawSilkLabel(QImage& image, const SilkLabel& label);

// The colours of the bare board: the laminate and the copper traces under the silkscreen.
inline const QColor kPcb(24, 112, 64);
inline const QColor kTrace(46, 150, 88);

QImage DrawLcdModule();
QImage DrawTactSwitch(QColor cap, bool pressed);
QImage DrawDipBody();
QImage DrawDipKnob(bool on);
QImage DrawLed(bool lit);
QImage DrawToolbar();
QImage DrawDisassemblyButton();

} // namespace pictures
