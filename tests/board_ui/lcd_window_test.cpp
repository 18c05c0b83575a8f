// The LCD window painted into an image: characters, user characters, cursor and blink, display
// off and the lower band of the 5 x 10 font in 1-line mode.

#include "board/ui/wnd_sc1602.h"
#include "glyph_rows.h"
#include "resources/corvane_resources.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int s = CWndSC1602::kScale;
const GlyphRows kLetterA = {".###.", "#...#", "#...#", "#...#", "#####", "#...#", "#...#"};
const GlyphRows kLetterB = {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."};

class LcdWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        InitCorvaneResources();
        picture = QImage(corvane_resources::kLcdModule).convertToFormat(QImage::Format_RGB32);
        board = std::make_unique<QWidget>();
        board->resize(604, 317);
        lcd = new CWndSC1602(board.get(), QPoint(126, 145));
    }

    // One bus cycle: E high with the nibble, then E low, where the module acts.
    void Cycle(int rs, uint8_t nibble) {
        lcd->WriteBus(1, rs, uint8_t(nibble << 4));
        lcd->WriteBus(0, rs, uint8_t(nibble << 4));
    }
    void Byte(int rs, uint8_t byte) {
        Cycle(rs, byte >> 4);
        Cycle(rs, byte & 0xF);
    }
    void Instruction(uint8_t byte) { Byte(0, byte); }
    void Data(uint8_t byte) { Byte(1, byte); }

    // The usual 4-bit start-up of the firmware.
    void StartUp(uint8_t functionSet = 0x28, uint8_t displayControl = 0x0C) {
        for (uint8_t nibble : {3, 3, 3, 2})
            Cycle(0, nibble);
        Instruction(functionSet);
        Instruction(displayControl);
        Instruction(0x06);
        Instruction(0x01);
    }

    QImage Paint() const {
        QImage image(lcd->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        lcd->render(&image);
        return image;
    }

    // Every screen pixel of each dot shows the dot colour where the glyph has a dot and the
    // module picture elsewhere.
    void ExpectGlyph(const QImage& image, QPoint origin, const GlyphRows& rows, int firstRow,
                     int rowCount) const {
        for (int row = 0; row < rowCount; ++row) {
            for (int column = 0; column < 5; ++column) {
                const bool dot = GlyphDot(rows, firstRow + row, column);
                for (int dy = 0; dy < s; ++dy) {
                    for (int dx = 0; dx < s; ++dx) {
                        const QPoint at = origin + QPoint(column * s + dx, row * s + dy);
                        const QRgb expected = dot ? CWndSC1602::kDotColour : picture.pixel(at);
                        ASSERT_EQ(image.pixel(at), expected)
                            << "glyph row " << firstRow + row << " column " << column << " at "
                            << at.x() << "," << at.y();
                    }
                }
            }
        }
    }

    void ExpectFilled(const QImage& image, QRect area, bool dotColour) const {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ASSERT_EQ(image.pixel(x, y),
                          dotColour ? CWndSC1602::kDotColour : picture.pixel(x, y))
                    << "at " << x << "," << y;
    }

    void ExpectPictureOnly(const QImage& image) const {
        ASSERT_EQ(image.convertToFormat(QImage::Format_RGB32), picture);
    }

    QImage picture;
    std::unique_ptr<QWidget> board;
    CWndSC1602* lcd = nullptr; // owned by the board
};

TEST_F(LcdWindow, TakesTheModulePictureSizeAndStartsBlinking) {
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(lcd->geometry(), QRect(126, 145, 478, 172));
    EXPECT_EQ(lcd->ControlId(), 108);
    EXPECT_TRUE(lcd->BlinkTimerRunning());
    EXPECT_EQ(CWndSC1602::CellOrigin(1, 15), QPoint(84 + 21 * 15, 60 + 27));
}

TEST_F(LcdWindow, AfterResetShowsOnlyTheModule) {
    ExpectPictureOnly(Paint());
}

TEST_F(LcdWindow, DrawsCharactersInTheDotColourOverTheGlass) {
    StartUp();
    Data('A');
    Data('B');
    const QImage image = Paint();
    ExpectGlyph(image, CWndSC1602::CellOrigin(0, 0), kLetterA, 0, 8);
    ExpectGlyph(image, CWndSC1602::CellOrigin(0, 1), kLetterB, 0, 8);
    // A space elsewhere leaves the glass as it is.
    ExpectGlyph(image, CWndSC1602::CellOrigin(1, 7), GlyphRows{}, 0, 8);
}

TEST_F(LcdWindow, SecondLineAndDisplayShift) {
    StartUp();
    Instruction(0xC0); // line 2, position 0
    Data('A');
    Instruction(0x1C); // shift the display right
    const QImage image = Paint();
    ExpectGlyph(image, CWndSC1602::CellOrigin(1, 1), kLetterA, 0, 8);
    ExpectGlyph(image, CWndSC1602::CellOrigin(1, 0), GlyphRows{}, 0, 8);
}

TEST_F(LcdWindow, DisplayOffHidesCharactersAndCursorButKeepsThem) {
    StartUp(0x28, 0x0F);
    Data('A');
    Instruction(0x08);
    lcd->BlinkTick();
    ExpectPictureOnly(Paint());
    Instruction(0x0C);
    ExpectGlyph(Paint(), CWndSC1602::CellOrigin(0, 0), kLetterA, 0, 8);
}

TEST_F(LcdWindow, UserCharacterShowsForCodesKAndKPlusEightAndSurvivesReset) {
    const GlyphRows pattern = {"#...#", ".#.#.", "..#..", ".###.",
                               "#####", "#.#.#", ".....", "#####"};
    const uint8_t bytes[8] = {0x11, 0x0A, 0x04, 0x0E, 0x1F, 0x15, 0x00, 0xFF};
    StartUp();
    Instruction(0x40); // CGRAM address of character 0, row 0
    for (uint8_t byte : bytes)
        Data(byte);
    Instruction(0x80);
    Data(0x00);
    Data(0x08);
    QImage image = Paint();
    ExpectGlyph(image, CWndSC1602::CellOrigin(0, 0), pattern, 0, 8);
    ExpectGlyph(image, CWndSC1602::CellOrigin(0, 1), pattern, 0, 8);

    // Rewriting one row repaints only that row's dots.
    Instruction(0x42);
    Data(0x00);
    GlyphRows changed = pattern;
    changed[2] = ".....";
    ExpectGlyph(Paint(), CWndSC1602::CellOrigin(0, 1), changed, 0, 8);

    lcd->ResetLcd();
    StartUp();
    Data(0x08);
    ExpectGlyph(Paint(), CWndSC1602::CellOrigin(0, 0), changed, 0, 8);
}

TEST_F(LcdWindow, CursorUnderlineStaysAndTheBlockBlinks) {
    StartUp(0x28, 0x0F);
    Data('A');
    Data('B'); // cursor now at column 2
    const QPoint origin = CWndSC1602::CellOrigin(0, 2);
    const QRect block(origin, QSize(5 * s, 7 * s));
    const QRect underline(origin + QPoint(0, 6 * s), QSize(5 * s, s));

    ASSERT_FALSE(lcd->BlinkPhase());
    QImage image = Paint();
    ExpectFilled(image, underline, true);
    ExpectFilled(image, QRect(origin, QSize(5 * s, 6 * s)), false);

    lcd->BlinkTick();
    ASSERT_TRUE(lcd->BlinkPhase());
    ExpectFilled(Paint(), block, true);

    lcd->BlinkTick();
    image = Paint();
    ExpectFilled(image, QRect(origin, QSize(5 * s, 6 * s)), false);
    ExpectFilled(image, underline, true);
}

TEST_F(LcdWindow, NoCursorWhileTheCursorBitIsClearEvenWithBlink) {
    StartUp(0x28, 0x0D);
    lcd->BlinkTick();
    ASSERT_TRUE(lcd->BlinkPhase());
    ExpectPictureOnly(Paint());
}

TEST_F(LcdWindow, OneLineTallFontDrawsTheLowerBandBelowTheUpperLine) {
    const GlyphRows g = {".....", ".....", ".####", "#...#", "#...#",
                         "#...#", ".####", "....#", "....#", ".###."};
    StartUp(0x24, 0x0F); // 4-bit, 1 line, 5 x 10 dots; cursor and blink on
    Data(0xE7);
    const QImage image = Paint();
    const QPoint origin = CWndSC1602::CellOrigin(0, 0);
    ExpectGlyph(image, origin, g, 0, 8);
    // Rows 8 and 9 one screen pixel below the top of the second line; the band's third dot
    // row stays empty.
    const QPoint band(origin.x(), 61 + 9 * s);
    ExpectGlyph(image, band, g, 8, 2);
    ExpectFilled(image, QRect(band + QPoint(0, 2 * s), QSize(5 * s, s)), false);

    // The cursor (column 1) underlines the band's bottom row instead of row 7.
    const QPoint cursor = CWndSC1602::CellOrigin(0, 1);
    ExpectFilled(image, QRect(cursor + QPoint(0, 11 * s), QSize(5 * s, s)), true);
    ExpectFilled(image, QRect(cursor + QPoint(0, 6 * s), QSize(5 * s, s)), false);

    lcd->BlinkTick();
    const QImage blinking = Paint();
    ExpectFilled(blinking, QRect(cursor, QSize(5 * s, 7 * s)), true);
    ExpectFilled(blinking, QRect(cursor + QPoint(0, 9 * s), QSize(5 * s, 3 * s)), true);
    ExpectFilled(blinking, QRect(cursor + QPoint(0, 7 * s), QSize(5 * s, 2 * s)), false);
}

TEST_F(LcdWindow, DrawsASharedControllerAndItsUserCharacters) {
    Sc1602Controller shared;
    for (uint8_t nibble : {3, 3, 3, 2}) {
        shared.WriteBus(1, 0, uint8_t(nibble << 4));
        shared.WriteBus(0, 0, uint8_t(nibble << 4));
    }
    auto byte = [&](int rs, uint8_t value) {
        for (uint8_t nibble : {uint8_t(value >> 4), uint8_t(value & 0xF)}) {
            shared.WriteBus(1, rs, uint8_t(nibble << 4));
            shared.WriteBus(0, rs, uint8_t(nibble << 4));
        }
    };
    byte(0, 0x28);
    byte(0, 0x06);
    byte(0, 0x40);
    byte(1, 0x1F); // user character 0, row 0 all lit, before the window exists
    byte(0, 0x80);
    byte(1, 0x00);
    byte(1, 'A');
    auto* view = new CWndSC1602(board.get(), QPoint(126, 145), shared);
    QImage image(view->size(), QImage::Format_RGB32);
    view->render(&image);
    ExpectGlyph(image, CWndSC1602::CellOrigin(0, 0), GlyphRows{"#####"}, 0, 8);
    ExpectGlyph(image, CWndSC1602::CellOrigin(0, 1), kLetterA, 0, 8);
    delete view; // before the controller it draws goes away
}

} // namespace
