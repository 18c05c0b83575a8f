#pragma once

#include <array>
#include <string>

// A glyph as the HD44780U datasheet draws it: up to ten rows of five dots, '#' lit.
using GlyphRows = std::array<const char*, 10>;

inline bool GlyphDot(const GlyphRows& rows, int row, int column) {
    const char* text = rows[row];
    return text && text[column] == '#';
}
