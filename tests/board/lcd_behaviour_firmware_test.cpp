// LCD firmware in both behaviours: each program of firmware/boardtests runs once with the
// board's documented controller model and once with the HD44780 of the data sheet (the MPU's
// chip-exact switch, latched by its reset and passed on to the module by the board).

#include "board/board_devices.h"
#include "core/h83048f.h"
#include "loader/srecord_loader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LcdBehaviour : public ::testing::Test {
  protected:
    // Loads a program and starts the board as the application does, in the behaviour asked for;
    // runs it for 200 ms of emulated time, long enough for any LCD start-up.
    void Run(const char* name, bool chipExact) {
        std::string path = std::string(FIRMWARE_DIR) + "/" + name + "/" + name + ".mot";
        ASSERT_TRUE(LoadRomFile(path.c_str(), cpu.GetMemoryImage())) << path;
        cpu.MaximumSpeed = true;
        cpu.ChipExactRequested = chipExact;
        cpu.Reset();
        board.StartUp();
        ASSERT_EQ(board.Lcd().ChipExact(), chipExact);
        for (int slice = 0; slice < 10; ++slice)
            cpu.RunSlice(20, false);
    }
    std::string Line(int line) const { return LcdLineText(board.Lcd(), line); }

    H83048F cpu{16.0};
    BoardDevices board{cpu};
};

TEST_F(LcdBehaviour, TwoLineModeLinesHoldFortyPositionsOnTheChip) {
    Run("lcd_lines40", true);
    EXPECT_EQ(Line(0), "d0123456789ABCDE");
    EXPECT_EQ(Line(1), " !              ");
    Run("lcd_lines40", false);
    EXPECT_EQ(Line(0), " 0123456789ABCDE");
    EXPECT_EQ(Line(1), "                ");
}

TEST_F(LcdBehaviour, EntryModeShiftScrollsTheDisplayOnTheChip) {
    Run("lcd_entry_shift", true);
    EXPECT_EQ(Line(0), "           HELLO");
    EXPECT_EQ(board.Lcd().DisplayShift(), -5);
    Run("lcd_entry_shift", false);
    EXPECT_EQ(Line(0), "ab              ");
    EXPECT_EQ(board.Lcd().DisplayShift(), 0);
}

TEST_F(LcdBehaviour, ChipIncrementsAfterItsReset) {
    Run("lcd_reset_direction", true);
    EXPECT_EQ(Line(0), "    ab          ");
    Run("lcd_reset_direction", false);
    EXPECT_EQ(Line(0), "   ba           ");
}

TEST_F(LcdBehaviour, ChipIncrementsAfterClearDisplay) {
    Run("lcd_clear_direction", true);
    EXPECT_EQ(Line(0), "    ab          ");
    Run("lcd_clear_direction", false);
    EXPECT_EQ(Line(0), "   ba           ");
}

TEST_F(LcdBehaviour, ChipPowersUpWithAnEightBitInterface) {
    Run("lcd_internal_reset", true);
    EXPECT_EQ(Line(0), "internal reset  ");
    Run("lcd_internal_reset", false);
    EXPECT_TRUE(board.Lcd().Failed());
    EXPECT_EQ(Line(0), "                ");
}

// Firmware that starts the module with the nibbles 3, 3, 3, 2 and keeps within 16 columns of
// 40-position lines shows the same in both behaviours.
TEST_F(LcdBehaviour, CommonFirmwareShowsTheSameInBothBehaviours) {
    struct Case {
        const char* program;
        const char* line1;
        const char* line2;
    } const cases[] = {
        {"lcd_custom", "CG:\\x00\\x01\\x02          ", "alias:\\x08\\x09\\x0A       "},
        {"lcd_oneline", "    not line 2  ", "                "},
        {"switch_test", "SW  0000        ", "DIP 00000000    "},
    };
    for (const Case& c : cases) {
        for (bool chipExact : {false, true}) {
            SCOPED_TRACE(std::string(c.program) + (chipExact ? " chip-exact" : " simplified"));
            Run(c.program, chipExact);
            EXPECT_EQ(Line(0), c.line1);
            EXPECT_EQ(Line(1), c.line2);
        }
    }
}

} // namespace
