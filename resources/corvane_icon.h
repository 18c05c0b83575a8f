#pragma once

#include <QImage>

// Corvane's application icon, the board's MPU with the LCD and the LEDs, drawn at any square
// size: the resource pictures and the desktop's icon theme are both made from it.
QImage CorvaneIconImage(int size);
