// Turns the character generator table (cgrom_a00.txt) into the 80 x 160 bitmap that the LCD
// window loads: 16 x 16 cells of 5 x 10 dots, black dots on white, the cell of code c at
// column c >> 4 and row c & 0xF. Written as a 24-bit BMP.
//
// Usage: cgrom_bitmap <table.txt> <out.bmp>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kCellWidth = 5;
constexpr int kCellHeight = 10;
constexpr int kWidth = 16 * kCellWidth;
constexpr int kHeight = 16 * kCellHeight;

using Glyph = std::array<std::string, kCellHeight>;

struct Table {
    std::array<Glyph, 256> glyphs;
    std::array<bool, 256> defined{};
};

bool Fail(const std::string& file, int line, const std::string& message) {
    std::cerr << file << ":" << line << ": " << message << "\n";
    return false;
}

bool IsDotRow(const std::string& text) {
    if (text.size() != kCellWidth) return false;
    for (char c : text)
        if (c != '#' && c != '.') return false;
    return true;
}

bool ReadTable(const std::string& path, Table& table) {
    std::ifstream in(path);
    if (!in) return Fail(path, 0, "cannot open the table");
    for (auto& glyph : table.glyphs)
        glyph.fill(std::string(kCellWidth, '.'));

    int code = -1;
    int rows = 0;
    int lineNumber = 0;
    std::string line;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line.rfind("0x", 0) == 0) {
            unsigned value = 0;
            if (std::sscanf(line.c_str(), "0x%x", &value) != 1 || value > 0xFF)
                return Fail(path, lineNumber, "bad character code: " + line);
            if (table.defined[value]) return Fail(path, lineNumber, "character code given twice");
            code = int(value);
            rows = 0;
            table.defined[code] = true;
            continue;
        }
        if (code < 0) return Fail(path, lineNumber, "dot row before the first character code");
        if (!IsDotRow(line)) return Fail(path, lineNumber, "a dot row is five of '#' or '.'");
        if (rows == kCellHeight) return Fail(path, lineNumber, "a glyph has at most ten rows");
        table.glyphs[code][rows++] = line;
    }
    return true;
}

void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

bool WriteBitmap(const std::string& path, const Table& table) {
    const int rowBytes = kWidth * 3; // 240, already a multiple of four
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutLittleEndian(out, 54 + rowBytes * kHeight, 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, 54, 4);
    PutLittleEndian(out, 40, 4); // BITMAPINFOHEADER
    PutLittleEndian(out, kWidth, 4);
    PutLittleEndian(out, kHeight, 4); // bottom-up rows
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, 24, 2);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, rowBytes * kHeight, 4);
    PutLittleEndian(out, 2835, 4);
    PutLittleEndian(out, 2835, 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, 0, 4);

    for (int y = kHeight - 1; y >= 0; --y) {
        for (int x = 0; x < kWidth; ++x) {
            const int code = (x / kCellWidth) << 4 | (y / kCellHeight);
            const bool dot = table.glyphs[code][y % kCellHeight][x % kCellWidth] == '#';
            const uint8_t level = dot ? 0x00 : 0xFF;
            out.insert(out.end(), {level, level, level});
        }
    }

    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!file) return Fail(path, 0, "cannot write the bitmap");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: cgrom_bitmap <table.txt> <out.bmp>\n";
        return 2;
    }
    Table table;
    if (!ReadTable(argv[1], table)) return 1;
    return WriteBitmap(argv[2], table) ? 0 : 1;
}
