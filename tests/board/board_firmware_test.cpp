// The board firmware end to end: the programs of firmware/boardtests and firmware/demo run in the
// core at maximum speed on a board without a window, and the test reads what the LCD shows and
// the LEDs, and drives the switches between slices as the GUI does.

#include "board/board_devices.h"
#include "core/h83048f.h"
#include "loader/srecord_loader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BoardFirmware : public ::testing::Test {
  protected:
    // Loads a program and starts the MPU as the application does: reset, then the switches'
    // released and all-OFF states merged into the port registers.
    void Load(const char* name) {
        std::string path = std::string(FIRMWARE_DIR) + "/" + name + "/" + name + ".mot";
        ASSERT_TRUE(LoadRomFile(path.c_str(), cpu.GetMemoryImage())) << path;
        cpu.MaximumSpeed = true;
        cpu.Reset();
        board.StartUp();
    }
    void Run(uint32_t milliseconds) {
        for (uint32_t t = 0; t < milliseconds; t += 20)
            cpu.RunSlice(20, false);
    }
    std::string Line(int line) const { return LcdLineText(board.Lcd(), line); }
    std::string Leds() const {
        return std::string(board.LedLit(0) ? "1" : "0") + (board.LedLit(1) ? "1" : "0");
    }

    H83048F cpu{16.0};
    BoardDevices board{cpu};
};

TEST_F(BoardFirmware, UserCharactersShowThroughBothCodes) {
    Load("lcd_custom");
    Run(200);
    const Sc1602Controller& lcd = board.Lcd();
    EXPECT_EQ(Line(0), "CG:\\x00\\x01\\x02          ");
    EXPECT_EQ(Line(1), "alias:\\x08\\x09\\x0A       ");
    const uint8_t heart[8] = {0x00, 0x0A, 0x1F, 0x1F, 0x0E, 0x04, 0x00, 0x00};
    const uint8_t box[8] = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F, 0x00};
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(lcd.UserCharacterRow(0, row), heart[row]) << row;
        EXPECT_EQ(lcd.UserCharacterRow(2, row), box[row]) << row;
    }
    // Written after a return home, which leaves CGRAM selected.
    EXPECT_EQ(lcd.UserCharacterRow(7, 7), 0x15);
    EXPECT_FALSE(lcd.DdramSelected());
}

TEST_F(BoardFirmware, ShiftsMoveTheWindowOverSixtyFourPositionLines) {
    Load("lcd_shift");
    Run(200);
    EXPECT_EQ(Line(0), "!0123456789ABCDE");
    EXPECT_EQ(Line(1), "<second line    ");
    int line, column;
    ASSERT_TRUE(board.Lcd().CursorCell(line, column));
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 1);
}

TEST_F(BoardFirmware, OneLineModeShowsOnlyTheUpperLine) {
    Load("lcd_oneline");
    Run(200);
    EXPECT_EQ(Line(0), "    not line 2  ");
    EXPECT_EQ(Line(1), "                ");
    EXPECT_TRUE(board.Lcd().TallFont());
}

TEST_F(BoardFirmware, SwitchesAreReadAndLedsFollowThem) {
    Load("switch_test");
    Run(100);
    EXPECT_EQ(Line(0), "SW  0000        ");
    EXPECT_EQ(Line(1), "DIP 00000000    ");
    EXPECT_EQ(Leds(), "00");

    struct Step {
        int pressIndex, releaseIndex; // -1: none
        uint8_t dip;
        const char* line1;
        const char* line2;
        const char* leds;
    };
    const Step steps[] = {
        {0, -1, 0x81, "SW  1000        ", "DIP 10000001    ", "10"},
        {1, 0, 0x81, "SW  0100        ", "DIP 10000001    ", "01"},
        {3, -1, 0x0F, "SW  0101        ", "DIP 11110000    ", "01"},
        {-1, 1, 0x00, "SW  0001        ", "DIP 00000000    ", "00"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.line1);
        if (s.pressIndex >= 0) board.SetTactSwitch(s.pressIndex, true);
        if (s.releaseIndex >= 0) board.SetTactSwitch(s.releaseIndex, false);
        board.SetDipSwitch(s.dip);
        Run(40);
        EXPECT_EQ(Line(0), s.line1);
        EXPECT_EQ(Line(1), s.line2);
        EXPECT_EQ(Leds(), s.leds);
    }
}

TEST_F(BoardFirmware, DemoCountsTimerInterruptsAndShowsTheSwitches) {
    Load("demo");
    Run(1000);
    EXPECT_EQ(Line(0), "Hello, Corvane! ");
    // A tenth of a second per count, from the moment the timer starts after the LCD set-up.
    std::string line2 = Line(1);
    ASSERT_EQ(line2.size(), 16u);
    EXPECT_EQ(line2.substr(0, 3), "T00");
    int count = std::stoi(line2.substr(1, 4));
    EXPECT_GE(count, 8);
    EXPECT_LE(count, 10);
    EXPECT_EQ(line2.substr(5), "   00000000");
    EXPECT_EQ(Leds(), "00");

    board.SetTactSwitch(1, true);
    board.SetDipSwitch(0x81);
    Run(1000);
    EXPECT_EQ(Leds(), "01");
    EXPECT_EQ(Line(1).substr(8), "10000001");
    int later = std::stoi(Line(1).substr(1, 4));
    EXPECT_GE(later, count + 9);
    EXPECT_LE(later, count + 11);
}

} // namespace
