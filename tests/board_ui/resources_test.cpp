// The compiled-in resources: every picture at the size the board's layout needs, and the
// character generator bitmap that the build makes from the table, with its layout and glyphs.

#include "glyph_rows.h"
#include "resources/corvane_resources.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

QImage CharacterGenerator() {
    InitCorvaneResources();
    return QImage(corvane_resources::kCharacterGenerator).convertToFormat(QImage::Format_RGB32);
}

bool DotAt(const QImage& generator, int code, int row, int column) {
    const QRgb pixel = generator.pixel(5 * (code >> 4) + column, 10 * (code & 0xF) + row);
    return qGray(pixel) < 128;
}

struct GlyphCase {
    int code;
    GlyphRows rows;
};

// Samples from each region of ROM code A00, as the datasheet draws them.
const GlyphCase kGlyphs[] = {
    {0x41, {".###.", "#...#", "#...#", "#...#", "#####", "#...#", "#...#"}},
    {0x5C, {"#...#", ".#.#.", "#####", "..#..", "#####", "..#..", "..#.."}}, // yen
    {0x7E, {".....", "..#..", "...#.", "#####", "...#.", "..#..", "....."}}, // right arrow
    {0x7F, {".....", "..#..", ".#...", "#####", ".#...", "..#..", "....."}}, // left arrow
    {0xB1, {"#####", "....#", "..#.#", "..##.", "..#..", "..#..", ".#..."}}, // katakana a
    {0xDF, {"###..", "#.#..", "###..", ".....", ".....", ".....", "....."}}, // handakuten
    // 5 x 10 glyphs with descenders.
    {0xE7,
     {".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {0xF0,
     {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {0xFF,
     {"#####", "#####", "#####", "#####", "#####", "#####", "#####", "#####", "#####", "#####"}},
};

TEST(Pictures, HaveTheSizesTheBoardLayoutNeeds) {
    using namespace corvane_resources;
    InitCorvaneResources();
    const struct {
        const char* path;
        QSize size;
    } pictures[] = {
        {kBoard, {604, 317}},    {kLcdModule, {478, 172}}, {kDipSwitchBody, {118, 52}},
        {kDipKnobOn, {9, 23}},   {kDipKnobOff, {9, 23}},   {kLedLit, {34, 34}},
        {kLedUnlit, {34, 34}},   {kToolbar, {144, 15}},    {kAppIcon[0], {16, 16}},
        {kAppIcon[1], {32, 32}}, {kAppIcon[2], {64, 64}},
    };
    for (const auto& picture : pictures)
        EXPECT_EQ(QImage(picture.path).size(), picture.size) << picture.path;
    for (int kind = 0; kind < 4; ++kind) {
        EXPECT_EQ(QImage(kTactSwitchReleased[kind]).size(), QSize(35, 37));
        EXPECT_EQ(QImage(kTactSwitchPressed[kind]).size(), QSize(35, 37));
    }
}

TEST(Pictures, ToolbarStripGivesNineButtons) {
    for (int i = 0; i < 9; ++i) {
        const QImage button = ToolbarButtonPicture(i).toImage();
        ASSERT_EQ(button.size(), QSize(16, 15)) << "button " << i;
        int drawn = 0;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 16; ++x)
                drawn += qAlpha(button.pixel(x, y)) > 0;
        EXPECT_GT(drawn, 10) << "button " << i;
    }
    EXPECT_TRUE(ToolbarButtonPicture(9).isNull());
    EXPECT_EQ(CorvaneAppIcon().availableSizes().size(), 3);
}

TEST(CharacterGenerator, IsTheSixteenBySixteenCellBitmap) {
    const QImage generator = CharacterGenerator();
    ASSERT_FALSE(generator.isNull());
    EXPECT_EQ(generator.size(), QSize(80, 160));
}

TEST(CharacterGenerator, GlyphsFollowRomCodeA00) {
    const QImage generator = CharacterGenerator();
    ASSERT_FALSE(generator.isNull());
    for (const GlyphCase& glyph : kGlyphs) {
        for (int row = 0; row < 10; ++row)
            for (int column = 0; column < 5; ++column)
                EXPECT_EQ(DotAt(generator, glyph.code, row, column),
                          GlyphDot(glyph.rows, row, column))
                    << "code 0x" << std::hex << glyph.code << std::dec << " row " << row
                    << " column " << column;
    }
}

TEST(CharacterGenerator, BlankCodesAndFiveByEightGlyphsLeaveTheLowerRowsDark) {
    const QImage generator = CharacterGenerator();
    ASSERT_FALSE(generator.isNull());
    for (int code = 0; code < 256; ++code) {
        const bool blank = code <= 0x20 || (code >= 0x80 && code <= 0xA0) || code == 0xFE;
        const bool tall = code >= 0xE0;
        for (int row = 0; row < 10; ++row) {
            if (!blank && (row < 7 || tall)) continue;
            for (int column = 0; column < 5; ++column)
                EXPECT_FALSE(DotAt(generator, code, row, column))
                    << "code 0x" << std::hex << code << std::dec << " row " << row;
        }
    }
}

} // namespace
