#pragma once

// The value of one hexadecimal digit of either case, or -1 for any other character. Takes a
// byte or a UTF-16 unit; a negative `char` is no digit.
constexpr int HexDigitValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
