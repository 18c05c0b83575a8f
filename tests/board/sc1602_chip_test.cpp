// The controller reset as chip-exact: the HD44780 data sheet's line lengths, power-on state and
// entry-mode shift. The board's documented model is tested in sc1602_controller_test.cpp.

#include "board/sc1602_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Hd44780Test : public ::testing::Test {
  protected:
    Hd44780Test() { lcd.ResetLcd(true); }

    void Cycle(int rs, uint8_t nibble) {
        lcd.WriteBus(1, rs, uint8_t(nibble << 4));
        lcd.WriteBus(0, rs, uint8_t(nibble << 4));
    }
    void Byte(int rs, uint8_t byte) {
        Cycle(rs, byte >> 4);
        Cycle(rs, byte & 0x0F);
    }
    void Instruction(uint8_t byte) { Byte(0, byte); }
    void Data(uint8_t byte) { Byte(1, byte); }
    void Text(const std::string& text) {
        for (char c : text)
            Data(uint8_t(c));
    }
    // The firmware's usual start-up: nibbles 3, 3, 3, 2, then `functionSet`, display on,
    // increment, clear.
    void StartUp(uint8_t functionSet = 0x28) {
        for (uint8_t nibble : {3, 3, 3, 2})
            Cycle(0, nibble);
        Instruction(functionSet);
        Instruction(0x0C);
        Instruction(0x06);
        Instruction(0x01);
    }
    std::string Line(int line) const { return LcdLineText(lcd, line); }

    Sc1602Controller lcd;
};

TEST_F(Hd44780Test, InternalResetLeavesAnEightBitInterfaceWithTheDisplayOff) {
    EXPECT_TRUE(lcd.ChipExact());
    EXPECT_FALSE(lcd.DisplayOn());
    EXPECT_EQ(lcd.FunctionSet(), 0x30);
    EXPECT_EQ(lcd.EntryMode(), 0x06);
    EXPECT_EQ(lcd.InitCount(), Sc1602Controller::kInitialised);
    EXPECT_FALSE(lcd.Failed());
    // The next plain reset brings the board's documented model back.
    lcd.ResetLcd();
    EXPECT_FALSE(lcd.ChipExact());
    EXPECT_TRUE(lcd.DisplayOn());
    EXPECT_EQ(lcd.EntryMode(), 0x00);
    EXPECT_EQ(lcd.InitCount(), 0);
}

// Every nibble written before the width is set to 4 bits is a whole 8-bit instruction whose
// low bits (DB3..DB0, not connected) read 0.
TEST_F(Hd44780Test, NibblesBeforeTheFourBitFunctionSetAreEightBitInstructions) {
    struct Case {
        const char* name;
        std::vector<uint8_t> nibbles;
        uint8_t functionSet;
    } const cases[] = {
        {"initialisation by instruction", {3, 3, 3, 2}, 0x20},
        {"internal reset: one nibble 2 selects 4 bits", {2}, 0x20},
        {"a nibble 0 is a clear display, not a failure", {0, 2}, 0x20},
        {"three nibbles 3 stay 8 bits wide", {3, 3, 3}, 0x30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lcd.ResetLcd(true);
        for (uint8_t nibble : c.nibbles)
            Cycle(0, nibble);
        EXPECT_EQ(lcd.FunctionSet(), c.functionSet);
        EXPECT_FALSE(lcd.Failed());
        EXPECT_FALSE(lcd.NibbleHeld());
    }
    // After the single nibble 2 the module takes byte pairs.
    lcd.ResetLcd(true);
    Cycle(0, 2);
    Instruction(0x28);
    Instruction(0x0C);
    Text("ok");
    EXPECT_EQ(Line(0), "ok              ");
}

TEST_F(Hd44780Test, AddressCounterFollowsTheLinesOfTheDataSheet) {
    struct Case {
        const char* name;
        uint8_t functionSet, entryMode, from, to;
    } const cases[] = {
        {"2-line: end of line 1 leads to line 2", 0x28, 0x06, 0x27, 0x40},
        {"2-line: end of line 2 leads to line 1", 0x28, 0x06, 0x67, 0x00},
        {"2-line: back from line 2 to the end of line 1", 0x28, 0x04, 0x40, 0x27},
        {"2-line: back from line 1 to the end of line 2", 0x28, 0x04, 0x00, 0x67},
        {"1-line: 80 positions", 0x20, 0x06, 0x4F, 0x00},
        {"1-line: back from 0 to the last position", 0x20, 0x04, 0x00, 0x4F},
        {"2-line: within a line", 0x28, 0x06, 0x26, 0x27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lcd.ResetLcd(true);
        StartUp(c.functionSet);
        Instruction(c.entryMode);
        Instruction(uint8_t(0x80 | c.from));
        Data('x');
        EXPECT_EQ(lcd.Ddram(c.from), 'x');
        EXPECT_EQ(lcd.AddressCounter(), c.to);
        // A cursor shift in the same direction takes the same step.
        Instruction(uint8_t(0x80 | c.from));
        Instruction((c.entryMode & 0x02) ? 0x14 : 0x10);
        EXPECT_EQ(lcd.AddressCounter(), c.to);
    }
}

TEST_F(Hd44780Test, DisplayShiftGoesRoundFortyPositionLines) {
    StartUp();
    Instruction(0x0E); // cursor on
    Instruction(0x80 | 0x27);
    Data('E'); // last position of line 1
    Instruction(0x80 | 0x67);
    Data('F'); // last position of line 2
    Instruction(0x80 | 0x27);
    Instruction(0x1C); // shift right: column 0 shows position 39
    EXPECT_EQ(Line(0), "E               ");
    EXPECT_EQ(Line(1), "F               ");
    int line, column;
    ASSERT_TRUE(lcd.CursorCell(line, column));
    EXPECT_EQ(line, 0);
    EXPECT_EQ(column, 0); // the cursor stands where position 39 shows
    for (int i = 0; i < 40; ++i)
        Instruction(0x18); // forty steps left: once round the line
    EXPECT_EQ(Line(0), "E               ");
    Instruction(0x18);
    EXPECT_EQ(Line(0), "                ");
    // 1-line mode: one line of 80 positions.
    Instruction(0x02);
    Instruction(0x20);
    Instruction(0x80 | 0x4F);
    Data('L');
    Instruction(0x1C);
    EXPECT_EQ(Line(0), "L               ");
}

TEST_F(Hd44780Test, EntryModeShiftMovesTheDisplayWithEachDdramWrite) {
    StartUp();
    Instruction(0x80 | 0x10); // position 16, just right of the glass
    Instruction(0x07);        // increment and shift: the text moves in from the right
    Text("abc");
    EXPECT_EQ(lcd.DisplayShift(), -3);
    EXPECT_EQ(Line(0), "             abc");
    Instruction(0x05); // decrement and shift: the display moves right
    Data('z');
    EXPECT_EQ(lcd.DisplayShift(), -2);
    // CGRAM writes never shift.
    Instruction(0x40);
    Data(0x1F);
    EXPECT_EQ(lcd.DisplayShift(), -2);
    // Without S nothing shifts.
    Instruction(0x80);
    Instruction(0x06);
    Text("ab");
    EXPECT_EQ(lcd.DisplayShift(), -2);
}

TEST_F(Hd44780Test, ClearDisplaySetsIncrementAndKeepsS) {
    StartUp();
    Instruction(0x05); // decrement, shift
    Instruction(0x01);
    EXPECT_EQ(lcd.EntryMode(), 0x07);
    Instruction(0x04);
    Instruction(0x00); // 0x00 clears like 0x01
    EXPECT_EQ(lcd.EntryMode(), 0x06);
    Text("up");
    EXPECT_EQ(Line(0), "up              ");
}

} // namespace
