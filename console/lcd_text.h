#pragma once

#include <QByteArray>
#include <QString>

// The bytes of a text in the board's 8-bit character set, the Japanese code page 932 (Shift
// JIS): ASCII stays ASCII and half-width katakana become 0xA1 to 0xDF, which the LCD shows
// as katakana. The yen sign becomes 0x5C, where the LCD has its yen sign. A character the
// code page lacks becomes '?'.
QByteArray EncodeForBoard(const QString& text);
