#include "board/board_devices.h"
#include "board/board_wiring.h"
#include "core/h83048f.h"
#include "peripherals/ports.h"

#include <gtest/gtest.h>

namespace {

class BoardWiringTest : public ::testing::Test {
  protected:
    BoardWiringTest() { cpu.Reset(); }
    uint8_t Dr(int port) { return cpu.Read8(cpu.IoAddress(kPortRegisters[port].dr)); }
    void SetDdr(int port, uint8_t v) { cpu.Write8(cpu.IoAddress(kPortRegisters[port].ddr), v); }
    void WriteDr(int port, uint8_t v) { cpu.Write8(cpu.IoAddress(kPortRegisters[port].dr), v); }

    H83048F cpu{16.0};
};

TEST_F(BoardWiringTest, TactSwitchesDriveInputPinsOnly) {
    struct Case {
        const char* name;
        uint8_t ddr, before;
        int number;
        bool pressed;
        uint8_t after;
    };
    const Case cases[] = {
        {"press 3 on inputs", 0x00, 0xF5, 103, true, 0xB5},
        {"release 3", 0x00, 0xB5, 103, false, 0xF5},
        {"press 1", 0x00, 0xF0, 101, true, 0xE0},
        {"press 4", 0x00, 0xFF, 104, true, 0x7F},
        {"outputs untouched", 0xF0, 0xA0, 102, true, 0xA0},
        {"outputs untouched on release", 0xF0, 0x00, 104, false, 0x00},
        {"mixed pins", 0x30, 0x0F, 104, false, 0x8F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDdr(kPort4, c.ddr);
        cpu.IoByte(kPortRegisters[kPort4].dr) = c.before;
        EXPECT_EQ(ApplyTactSwitch(cpu, c.number, c.pressed), c.after);
        EXPECT_EQ(Dr(kPort4), c.after);
    }
}

TEST_F(BoardWiringTest, DipSwitchReadsZeroForOnPoles) {
    SetDdr(kPort2, 0x00);
    EXPECT_EQ(ApplyDipSwitch(cpu, 0x81), 0x7E); // poles 1 and 8 ON
    EXPECT_EQ(Dr(kPort2), 0x7E);
    SetDdr(kPort2, 0x0F);
    WriteDr(kPort2, 0x05);
    EXPECT_EQ(ApplyDipSwitch(cpu, 0x10), 0xE5); // pole 5 ON; outputs keep 0x05
}

TEST_F(BoardWiringTest, StartUpReleasesSwitchesAndTurnsDipOff) {
    SetDdr(kPort4, 0x20);
    cpu.IoByte(kPortRegisters[kPort4].dr) = 0x03;
    SetDdr(kPort2, 0x01);
    cpu.IoByte(kPortRegisters[kPort2].dr) = 0x00;
    MergeStartupSwitchStates(cpu);
    EXPECT_EQ(Dr(kPort4), 0xD3); // P4.5 is an output and keeps 0
    EXPECT_EQ(Dr(kPort2), 0xFE);
}

TEST_F(BoardWiringTest, WithoutRestoreEachSwitchRewritesOnlyItsOwnBit) {
    // A reset that the frame does not see (the watchdog's) leaves the inputs at their reset
    // value 0, as if every switch were pressed and every pole ON.
    BoardDevices board(cpu);
    board.StartUp();
    board.SetDipSwitch(0x01);
    cpu.Reset();
    EXPECT_EQ(Dr(kPort4), 0x00);
    board.SetTactSwitch(1, true);
    board.SetTactSwitch(1, false);
    EXPECT_EQ(Dr(kPort4), 0x20);
    EXPECT_EQ(Dr(kPort2), 0x00);
    board.SetDipSwitch(0x03);
    EXPECT_EQ(Dr(kPort2), 0xFC); // the DIP switch rewrites all eight poles
}

TEST_F(BoardWiringTest, LedsFollowOnlyChangedOutputBits) {
    BoardDevices board(cpu);
    SetDdr(kPort5, 0x03);
    WriteDr(kPort5, 0x01);
    EXPECT_TRUE(board.LedLit(0));
    EXPECT_FALSE(board.LedLit(1));
    LedUpdate second = Port5LedUpdate(0x03, 0x02);
    EXPECT_FALSE(second.Updates(0));
    EXPECT_TRUE(second.Updates(1) && second.Lit(1));
    WriteDr(kPort5, 0x03);
    EXPECT_TRUE(board.LedLit(0) && board.LedLit(1));
    // An input pin never reaches the LED.
    SetDdr(kPort5, 0x01);
    WriteDr(kPort5, 0x01);
    EXPECT_TRUE(board.LedLit(1));
}

TEST_F(BoardWiringTest, ResetKeepsLedsAndRestoresSwitchInputs) {
    BoardDevices board(cpu);
    board.StartUp();
    SetDdr(kPort5, 0x03);
    WriteDr(kPort5, 0x01);
    board.SetDipSwitch(0x81);
    board.SetTactSwitch(1, true);
    board.Reset();
    EXPECT_TRUE(board.LedLit(0));
    // P5.0 reads 0 after the reset, so writing 0 to it changes no output bit: LED 1 stays lit.
    SetDdr(kPort5, 0x03);
    WriteDr(kPort5, 0x00);
    EXPECT_TRUE(board.LedLit(0));
    // Mode 7 resets P2DDR and P4DDR to inputs: the DIP poles and the released switches show.
    EXPECT_EQ(Dr(kPort2), 0x7E);
    EXPECT_EQ(Dr(kPort4), 0xF0);
}

TEST_F(BoardWiringTest, ABoardThatIsGoneIsNoLongerCalled) {
    {
        BoardDevices board(cpu);
        SetDdr(kPort5, 0x03);
    }
    WriteDr(kPort5, 0x03); // would reach the destroyed board's LEDs
    EXPECT_EQ(cpu.Modules.portCallbacks[kPort5].function, nullptr);
    EXPECT_EQ(cpu.Modules.portCallbacks[kPort3].function, nullptr);
}

TEST_F(BoardWiringTest, Port3WritesReachTheLcdOnTheFallingEdgeOfE) {
    BoardDevices board(cpu);
    SetDdr(kPort3, 0x3F);
    // E high with nibble 3, then E low: one initialisation nibble.
    WriteDr(kPort3, 0x23);
    EXPECT_EQ(board.Lcd().InitCount(), 0);
    WriteDr(kPort3, 0x03);
    EXPECT_EQ(board.Lcd().InitCount(), 1);
    // A write that changes only input pins does not reach the module.
    SetDdr(kPort3, 0x1F);
    WriteDr(kPort3, 0x23);
    WriteDr(kPort3, 0x03);
    EXPECT_EQ(board.Lcd().ELevel(), 0);
    EXPECT_EQ(board.Lcd().InitCount(), 1);
}

} // namespace
