#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How a serial monitor shows and takes bytes, without a window.

// One byte as text in UTF-8: printable ASCII as it is, the half-width katakana of JIS X 0201
// (H'A1-H'DF) as their Unicode forms, LF as a line break, CR as nothing (a CR LF pair ends one
// line), every other byte as an escape like "<1B>".
std::string SerialByteText(uint8_t byte);
// One byte as two hexadecimal digits and a space: "1B ".
std::string SerialByteHex(uint8_t byte);

// What the input line sends.
enum class LineEnding { None, Cr, Lf, CrLf };
std::vector<uint8_t> SerialTextBytes(const std::string& utf8, LineEnding ending);
// "02 48 30 03": hexadecimal bytes of one or two digits separated by spaces. Nothing, with the
// offending item in `error`, for anything else or an empty line.
std::optional<std::vector<uint8_t>> ParseSerialHex(const std::string& text, std::string& error);
