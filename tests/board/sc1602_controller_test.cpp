#include "board/sc1602_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Sc1602Test : public ::testing::Test {
  protected:
    // One bus cycle: E up, then down with the same RS and nibble.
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
    // The usual 4-bit start-up: 3, 3, 3, 2, two lines, display on, increment, clear.
    void StartUp() {
        for (uint8_t nibble : {3, 3, 3, 2})
            Cycle(0, nibble);
        Instruction(0x28);
        Instruction(0x0C);
        Instruction(0x06);
        Instruction(0x01);
    }
    std::string Line(int line) const { return LcdLineText(lcd, line); }

    Sc1602Controller lcd;
};

TEST_F(Sc1602Test, StandardStartUpShowsTextWithoutCursor) {
    StartUp();
    Data(0x41);
    Data(0x42);
    EXPECT_EQ(Line(0), "AB              ");
    EXPECT_EQ(Line(1), "                ");
    EXPECT_EQ(lcd.AddressCounter(), 2);
    int line, column;
    EXPECT_FALSE(lcd.CursorCell(line, column));
}

struct InitCase {
    const char* name;
    std::vector<uint8_t> nibbles;
    int initCount;
    uint8_t functionSet;
};

TEST_F(Sc1602Test, InterfaceInitialisation) {
    const InitCase cases[] = {
        {"four bit", {3, 3, 3, 2}, 4, 0x20},
        {"eight bit", {3, 3, 3, 3}, 4, 0x30},
        {"other fourth nibble is taken as function set", {3, 3, 3, 0}, 4, 0x00},
        {"wrong first nibble fails", {0}, 100, 0x00},
        {"wrong third nibble fails", {3, 3, 2}, 100, 0x00},
        {"failed state ignores later nibbles", {2, 3, 3, 3, 2}, 100, 0x00},
        {"still initialising", {3, 3}, 2, 0x00},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.name);
        lcd.ResetLcd();
        for (uint8_t nibble : c.nibbles)
            Cycle(0, nibble);
        EXPECT_EQ(lcd.InitCount(), c.initCount);
        EXPECT_EQ(lcd.FunctionSet(), c.functionSet);
        EXPECT_FALSE(lcd.NibbleHeld());
    }
}

TEST_F(Sc1602Test, FailedStateIgnoresEverythingUntilReset) {
    // Right after a reset E reads 1, so a first write with E = 0 is a falling edge.
    lcd.WriteBus(0, 0, 0x00);
    EXPECT_TRUE(lcd.Failed());
    StartUp();
    Text("X");
    EXPECT_EQ(Line(0), "                ");
    lcd.ResetLcd();
    StartUp();
    Text("X");
    EXPECT_EQ(Line(0), "X               ");
}

TEST_F(Sc1602Test, ActsOnFallingEdgeWithDataAndRsOfThatWrite) {
    lcd.WriteBus(0, 0, 0x30); // falling edge after reset
    EXPECT_EQ(lcd.InitCount(), 1);
    lcd.WriteBus(0, 0, 0x00); // no edge: E stays 0
    lcd.WriteBus(1, 0, 0x00); // rising edge records the level only
    EXPECT_EQ(lcd.InitCount(), 1);
    lcd.WriteBus(0, 1, 0x30); // the falling edge takes its own nibble; RS is ignored here
    EXPECT_EQ(lcd.InitCount(), 2);
    EXPECT_EQ(lcd.ELevel(), 0);
}

TEST_F(Sc1602Test, SecondNibbleRsDecidesDataOrInstruction) {
    StartUp();
    Cycle(0, 0x4);
    Cycle(1, 0x1); // RS = 1 on the second half: data 0x41
    EXPECT_EQ(lcd.Ddram(0), 0x41);
    Cycle(1, 0x8);
    Cycle(0, 0x5); // RS = 0 on the second half: set DDRAM address 0x05
    EXPECT_EQ(lcd.AddressCounter(), 5);
    EXPECT_EQ(lcd.Ddram(1), 0x20);
}

TEST_F(Sc1602Test, EightBitInterfaceTakesWholeBytesWithLowBitsZero) {
    for (uint8_t nibble : {3, 3, 3, 3})
        Cycle(0, nibble);
    Cycle(0, 0xC); // set DDRAM address 0x40
    EXPECT_EQ(lcd.AddressCounter(), 0x40);
    Cycle(0, 0x0); // 0x00 clears the display
    EXPECT_EQ(lcd.AddressCounter(), 0);
    Cycle(0, 0x3); // function set 0x30: 8-bit, 1 line
    Cycle(0, 0x0); // an entry mode (0x06) cannot be sent: its low nibble is lost, so it clears
    Cycle(1, 0x5); // data 0x50 'P', decrementing (entry mode still 0)
    EXPECT_EQ(lcd.Ddram(0), 0x50);
    EXPECT_EQ(lcd.AddressCounter(), 127);
    // A function set with DL = 0 switches to the 4-bit interface.
    Cycle(0, 0x2);
    Data('Q');
    EXPECT_EQ(lcd.Ddram(127), 'Q');
}

TEST_F(Sc1602Test, AddressCounterRunsThroughBothLinesAndWraps) {
    StartUp();
    for (int i = 0; i < 64; ++i)
        Data(uint8_t('0' + i % 64));
    EXPECT_EQ(lcd.Ddram(0x3F), '0' + 63);
    EXPECT_EQ(lcd.AddressCounter(), 0x40);
    Data('L');
    EXPECT_EQ(lcd.Ddram(0x40), 'L');
    Instruction(0xFF);
    Data('W');
    EXPECT_EQ(lcd.Ddram(0x7F), 'W');
    EXPECT_EQ(lcd.AddressCounter(), 0);
    EXPECT_EQ(Line(1), "L               ");
}

TEST_F(Sc1602Test, EntryModeNeverSetDecrements) {
    for (uint8_t nibble : {3, 3, 3, 2})
        Cycle(0, nibble);
    Instruction(0x28);
    Instruction(0x81);
    Text("ab");
    EXPECT_EQ(lcd.Ddram(1), 'a');
    EXPECT_EQ(lcd.Ddram(0), 'b');
    Data('c');
    EXPECT_EQ(lcd.Ddram(0), 'b');
    EXPECT_EQ(lcd.Ddram(127), 'c');
    EXPECT_EQ(lcd.AddressCounter(), 126);
}

TEST_F(Sc1602Test, ClearAndReturnHome) {
    for (uint8_t clear : {0x00, 0x01}) {
        SCOPED_TRACE(clear);
        lcd.ResetLcd();
        StartUp();
        Text("hello");
        Instruction(0x1C); // shift the display
        Instruction(0x48); // CGRAM selected
        Instruction(clear);
        EXPECT_EQ(Line(0), "                ");
        EXPECT_EQ(lcd.AddressCounter(), 0);
        EXPECT_EQ(lcd.DisplayShift(), 0);
        EXPECT_TRUE(lcd.DdramSelected());
        EXPECT_EQ(lcd.EntryMode(), 0x06);
    }
    Text("abc");
    Instruction(0x1C);
    Instruction(0x02);
    EXPECT_EQ(lcd.AddressCounter(), 0);
    EXPECT_EQ(lcd.DisplayShift(), 0);
    EXPECT_EQ(Line(0), "abc             ");
}

TEST_F(Sc1602Test, DisplayShiftShowsLastPositionOfTheLine) {
    StartUp();
    Instruction(0x0E); // cursor on
    Instruction(0xBF);
    Data('E'); // 0x3F, end of line 1
    Instruction(0xFF);
    Data('F'); // 0x7F, end of line 2
    Instruction(0x80);
    Data('a');
    Instruction(0x1C); // shift right
    EXPECT_EQ(Line(0), "Ea              ");
    EXPECT_EQ(Line(1), "F               ");
    int line, column;
    ASSERT_TRUE(lcd.CursorCell(line, column));
    EXPECT_EQ(line, 0);
    EXPECT_EQ(column, 2); // address 1, shifted one right
    // 1-line mode: one line of 128 positions; the lower line shows nothing.
    Instruction(0x20);
    EXPECT_EQ(Line(0), "Fa              ");
    EXPECT_EQ(Line(1), "                ");
}

TEST_F(Sc1602Test, ShiftWrapRules) {
    StartUp();
    for (int i = 0; i < 63; ++i)
        Instruction(0x1C);
    EXPECT_EQ(lcd.DisplayShift(), 63);
    Instruction(0x1C);
    EXPECT_EQ(lcd.DisplayShift(), -64);
    Instruction(0x1C);
    EXPECT_EQ(lcd.DisplayShift(), -63);
    Instruction(0x18);
    EXPECT_EQ(lcd.DisplayShift(), 64);
    Instruction(0x18);
    EXPECT_EQ(lcd.DisplayShift(), 63);

    Instruction(0x10); // cursor left from 0
    EXPECT_EQ(lcd.AddressCounter(), 127);
    Instruction(0x14); // cursor right from 127
    EXPECT_EQ(lcd.AddressCounter(), 0);
}

TEST_F(Sc1602Test, DisplayOffHidesCharactersAndCursorButKeepsDdram) {
    StartUp();
    Instruction(0x0F);
    Text("on");
    Instruction(0x08);
    EXPECT_FALSE(lcd.DisplayOn());
    EXPECT_EQ(Line(0), "                ");
    uint8_t code;
    EXPECT_FALSE(lcd.ShownCode(0, 0, code));
    Instruction(0x0C);
    EXPECT_EQ(Line(0), "on              ");
}

TEST_F(Sc1602Test, CursorNeedsTheCursorBit) {
    StartUp();
    int line, column;
    Instruction(0x0D); // blink without cursor: nothing drawn
    EXPECT_FALSE(lcd.CursorCell(line, column));
    Instruction(0x0F);
    Instruction(0xC3);
    ASSERT_TRUE(lcd.CursorCell(line, column));
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 3);
    EXPECT_TRUE(lcd.BlinkOn());
    Instruction(0xD0); // column 16 of line 2 is off the glass
    EXPECT_FALSE(lcd.CursorCell(line, column));
}

TEST_F(Sc1602Test, UserCharactersShowForCodesKAndKPlus8) {
    struct Listener : Sc1602Listener {
        void LcdUserCharacterChanged(int character, int row, uint8_t pattern) override {
            rows.push_back(character * 100 + row * 10 + pattern);
        }
        std::vector<int> rows;
    } listener;
    lcd.SetListener(&listener);
    StartUp();
    Instruction(0x48); // CGRAM character 1, row 0
    for (uint8_t pattern : {0x1F, 0x11, 0x0A, 0xE4})
        Data(pattern);
    EXPECT_EQ(lcd.UserCharacterRow(1, 0), 0x1F);
    EXPECT_EQ(lcd.UserCharacterRow(1, 3), 0x04); // only bits 4..0 are dots
    EXPECT_EQ(listener.rows, (std::vector<int>{100 + 0x1F, 110 + 0x11, 120 + 0x0A, 130 + 0x04}));
    EXPECT_EQ(lcd.CgramAddress(), 12);
    Instruction(0x80);
    Data(0x01);
    Data(0x09);
    EXPECT_EQ(Line(0), "\\x01\\x09              ");
    EXPECT_TRUE(Sc1602Controller::IsUserCharacter(0x09));
    EXPECT_FALSE(Sc1602Controller::IsUserCharacter(0x10));
    // User characters survive the module's reset.
    lcd.ResetLcd();
    EXPECT_EQ(lcd.UserCharacterRow(1, 0), 0x1F);
}

TEST_F(Sc1602Test, CgramAddressCountsUpWhateverTheEntryModeAndIgnoresHighAddresses) {
    StartUp();
    Instruction(0x04); // decrement
    Instruction(0x7F); // CGRAM address 63
    Data(0x15);
    EXPECT_EQ(lcd.UserCharacterRow(7, 7), 0x15);
    EXPECT_EQ(lcd.CgramAddress(), 64);
    for (int i = 64; i < 256; ++i)
        Data(0x1F); // addresses 64..255 store nothing
    EXPECT_EQ(lcd.CgramAddress(), 0);
    EXPECT_EQ(lcd.UserCharacterRow(0, 0), 0x00);
    EXPECT_EQ(lcd.UserCharacterRow(7, 7), 0x15);
    Data(0x0E);
    EXPECT_EQ(lcd.UserCharacterRow(0, 0), 0x0E);
}

TEST_F(Sc1602Test, ReturnHomeLeavesCgramSelected) {
    StartUp();
    Instruction(0x40);
    Data(0x01);
    Instruction(0x02);
    Data(0x1F);
    EXPECT_EQ(lcd.UserCharacterRow(0, 1), 0x1F);
    EXPECT_EQ(lcd.Ddram(0), 0x20);
    EXPECT_FALSE(lcd.DdramSelected());
}

TEST_F(Sc1602Test, OnlyVisibleChangesRepaint) {
    StartUp();
    uint32_t before = lcd.ChangeCount();
    Instruction(0x28);     // function set
    Instruction(0x40);     // set CGRAM address
    lcd.WriteBus(1, 0, 0); // a rising edge
    EXPECT_EQ(lcd.ChangeCount(), before);
    Instruction(0x06);
    EXPECT_GT(lcd.ChangeCount(), before);
}

TEST_F(Sc1602Test, OneLineModeUsesAll128Positions) {
    for (uint8_t nibble : {3, 3, 3, 2})
        Cycle(0, nibble);
    Instruction(0x24); // 1 line, 5x10 font
    Instruction(0x0C);
    Instruction(0x06);
    Instruction(0xC0); // address 0x40 is position 64 of the one line
    Data('M');
    EXPECT_TRUE(lcd.TallFont());
    for (int i = 0; i < 15; ++i)
        Instruction(0x1C); // shift right: column 15 shows position 0
    EXPECT_EQ(Line(0), "                ");
    Instruction(0x02);
    for (int i = 0; i < 63; ++i)
        Instruction(0x18); // shift left 63: column 1 shows position 64
    EXPECT_EQ(Line(0), " M              ");
    Instruction(0x18); // -64 wraps to 64, which shows the same positions
    EXPECT_EQ(lcd.DisplayShift(), 64);
    EXPECT_EQ(Line(0), "M               ");
    EXPECT_EQ(Line(1), "                ");
}

} // namespace
