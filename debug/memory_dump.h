#pragma once

#include <QString>
#include <cstdint>

// The memory window's text: address parsing and the dump rows.

// Display units of the dump, in the order of the address bar's list.
enum MemoryUnit : int { kUnitByte = 0, kUnitWord = 1, kUnitLong = 2 };

// Every row of the dump is this many characters long.
inline constexpr int kMemoryRowChars = 73;
inline constexpr uint32_t kBytesPerRow = 16;

// The address typed into the address bar: white space around it is ignored, a leading "0x"
// is dropped, then the rest is read as a signed 32-bit hexadecimal number (optional sign,
// optional 0x or 0X, digits up to the first other character, none giving 0, values beyond the
// range giving the nearest limit) and taken as an unsigned address.
uint32_t ParseMemoryAddress(const QString& text);

// The row of 16 bytes at `address` as the window shows it in `unit`; blank when the row lies
// at or beyond `spaceSize`. The bytes come straight from the memory image, which holds at
// least `spaceSize` bytes.
QString MemoryRowText(const uint8_t* image, uint32_t spaceSize, uint64_t address, int unit);

// The byte of a dump row (0 to 15) whose hexadecimal digits lie at character `column` of the
// row as MemoryRowText writes it in `unit`; -1 for the address, a separator or the characters.
int MemoryByteAtColumn(int column, int unit);

// A byte of the character column: printable ASCII and the half-width katakana of the
// Japanese character set show as themselves, every other code as a blank cell.
QChar MemoryByteChar(uint8_t byte);
