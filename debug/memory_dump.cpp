#include "debug/memory_dump.h"

#include "common/hex_digit.h"

#include <cstdint>

namespace {

bool IsBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
}

// Reads a signed 32-bit hexadecimal number the way strtol does with base 16, saturating.
int32_t ReadHex(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    if (i + 1 < text.size() && text[i] == QLatin1Char('0') &&
        (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X')))
        i += 2;
    int64_t magnitude = 0;
    const int64_t limit = negative ? int64_t(INT32_MAX) + 1 : INT32_MAX;
    for (; i < text.size(); ++i) {
        const int digit = HexDigitValue(text[i].unicode());
        if (digit < 0) break;
        magnitude = magnitude * 16 + digit;
        if (magnitude > limit) magnitude = limit; // keeps reading digits, stays at the limit
    }
    return int32_t(negative ? -magnitude : magnitude);
}

QString Hex(uint32_t value, int digits) {
    return QString::number(value, 16).rightJustified(digits, QLatin1Char('0')).toUpper();
}

} // namespace

uint32_t ParseMemoryAddress(const QString& text) {
    QString address = text.trimmed();
    if (address.startsWith(QLatin1String("0x"))) address.remove(0, 2);
    return uint32_t(ReadHex(address));
}

QChar MemoryByteChar(uint8_t byte) {
    if (byte >= 0x20 && byte <= 0x7E) return QChar(byte);
    if (byte >= 0xA1 && byte <= 0xDF) return QChar(char16_t(0xFF61 + (byte - 0xA1)));
    return QLatin1Char(' ');
}

QString MemoryRowText(const uint8_t* image, uint32_t spaceSize, uint64_t address, int unit) {
    if (address >= spaceSize) return QString(kMemoryRowChars, QLatin1Char(' '));
    const uint8_t* row = image + address;
    // Bytes per group: 1, 2 or 4, groups separated by a blank, the two halves by a hyphen.
    const int groupBytes = unit == kUnitLong ? 4 : unit == kUnitWord ? 2 : 1;
    QString text = Hex(uint32_t(address), 8);
    for (uint32_t i = 0; i < kBytesPerRow; ++i) {
        if (i % groupBytes == 0) text += QLatin1Char(i == kBytesPerRow / 2 ? '-' : ' ');
        text += Hex(row[i], 2);
    }
    if (unit == kUnitByte) {
        text += QLatin1Char(' ');
        for (uint32_t i = 0; i < kBytesPerRow; ++i)
            text += MemoryByteChar(row[i]);
    }
    return text.leftJustified(kMemoryRowChars, QLatin1Char(' '));
}

int MemoryByteAtColumn(int column, int unit) {
    const int groupBytes = unit == kUnitLong ? 4 : unit == kUnitWord ? 2 : 1;
    const int groupChars = 1 + 2 * groupBytes;
    const int offset = column - 8;
    if (offset < 0 || offset >= groupChars * int(kBytesPerRow) / groupBytes) return -1;
    const int inGroup = offset % groupChars;
    if (inGroup == 0) return -1;
    return offset / groupChars * groupBytes + (inGroup - 1) / 2;
}
