// Lumbrel's link against the board test firmware running in the emulated MPU, with SCI1
// bridged to a pseudo-terminal: commands reach the LCD model and the LEDs, switch changes come
// back as switch states.
#include "board/board_devices.h"
#include "console/board_commands.h"
#include "console/board_link.h"
#include "core/h83048f.h"
#include "loader/srecord_loader.h"
#include "peripherals/serial_bridge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Collects the switch states the link posts from its reader thread.
class RecordingOwner : public BoardLinkOwner {
  public:
    void PostSwitchState(uint16_t param) override {
        std::lock_guard lock(mutex_);
        params_.push_back(param);
    }
    std::vector<uint16_t> Params() {
        std::lock_guard lock(mutex_);
        return params_;
    }

  private:
    std::mutex mutex_;
    std::vector<uint16_t> params_;
};

class BoardTestFirmware : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(LoadRomFile(BOARDTEST_MOT, cpu->GetMemoryImage())) << BOARDTEST_MOT;
        cpu->MaximumSpeed = true;
        cpu->Reset();
        board.StartUp();
        SerialBridgeSettings settings;
        settings.enable = 1;
        settings.channel = 1;
        std::strcpy(settings.portName, "pty");
        ASSERT_TRUE(ConfigureSerialBridge(*cpu, settings));
        link = std::make_unique<BoardLink>(cpu->Bridge.PortPath(1), &owner);
        ASSERT_TRUE(link->IsConnected()) << cpu->Bridge.PortPath(1);
        // The greeting shows once the firmware has set up the LCD and SCI1.
        ASSERT_TRUE(RunUntil([&] { return Line(1) == "LUMBREL READY   "; }));
    }

    // Runs 20 ms slices until the condition holds; gives up after 20 s of real time (the
    // MPU runs at full speed, bytes come through the pseudo-terminal as fast as the host moves
    // them). `between` runs before each slice.
    bool RunUntil(
        const std::function<bool()>& condition, const std::function<void()>& between = [] {}) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition() && std::chrono::steady_clock::now() < end) {
            between();
            cpu->RunSlice(20, false);
        }
        return condition();
    }

    // The visible characters of an LCD line (0 or 1).
    std::string Line(int line) {
        std::string text;
        for (int column = 0; column < 16; ++column) {
            uint8_t code = ' ';
            board.Lcd().ShownCode(line, column, code);
            text += char(code);
        }
        return text;
    }

    bool SendString(const std::string& text) {
        return SendText(link.get(), reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }

    std::unique_ptr<H83048F> cpu = std::make_unique<H83048F>(16.0);
    BoardDevices board{*cpu};
    RecordingOwner owner;
    std::unique_ptr<BoardLink> link;
};

TEST_F(BoardTestFirmware, TextCursorAndDisplayCommandsReachTheLcd) {
    EXPECT_EQ(Line(0), "H8/3048F BOARD  ");
    // What Lumbrel sends on connecting, then a clear and a text.
    ASSERT_TRUE(SendEntryModeSet(link.get(), 0x06));
    ASSERT_TRUE(SendDisplayControl(link.get(), 0x0E));
    ASSERT_TRUE(SendFunctionSet(link.get(), 0x28));
    ASSERT_TRUE(SendClearDisplay(link.get()));
    ASSERT_TRUE(SendString("Hello, Lumbrel"));
    EXPECT_TRUE(RunUntil([&] { return Line(0) == "Hello, Lumbrel  "; })) << Line(0);
    EXPECT_EQ(Line(1), std::string(16, ' '));
    EXPECT_TRUE(board.Lcd().CursorOn());
    EXPECT_FALSE(board.Lcd().BlinkOn());

    // Cursor to X = 5, Y = 1, one katakana byte there, then home and the display shifted.
    ASSERT_TRUE(SendCursorPosition(link.get(), 5, 1));
    const uint8_t kana = 0xB1;
    ASSERT_TRUE(SendText(link.get(), &kana, 1));
    EXPECT_TRUE(RunUntil([&] { return Line(1)[5] == char(0xB1); })) << Line(1);
    ASSERT_TRUE(SendReturnHome(link.get()));
    ASSERT_TRUE(SendShift(link.get(), 0x1C)); // display right
    EXPECT_TRUE(RunUntil([&] { return Line(0) == " Hello, Lumbrel "; })) << Line(0);
    ASSERT_TRUE(SendDisplayControl(link.get(), 0x08));
    EXPECT_TRUE(RunUntil([&] { return !board.Lcd().DisplayOn(); }));
}

TEST_F(BoardTestFirmware, LongTextArrivesInSeveralFramesWithEveryByte) {
    ASSERT_TRUE(SendClearDisplay(link.get()));
    std::string text;
    for (int i = 0; i < 124; ++i)
        text += char('!' + i % 90);
    ASSERT_TRUE(SendString(text));
    // 2-line mode: 124 bytes from address 0 fill H'00 to H'7B.
    EXPECT_TRUE(RunUntil([&] { return board.Lcd().AddressCounter() == 124; }));
    for (int i = 0; i < 124; ++i)
        EXPECT_EQ(board.Lcd().Ddram(i), uint8_t(text[i])) << i;
}

TEST_F(BoardTestFirmware, LedsFollowTheLedCommand) {
    const std::pair<uint8_t, std::pair<bool, bool>> steps[] = {
        {1, {true, false}}, {3, {true, true}}, {2, {false, true}}, {0, {false, false}}};
    for (auto [leds, lit] : steps) {
        SCOPED_TRACE(int(leds));
        ASSERT_TRUE(SendLeds(link.get(), leds));
        EXPECT_TRUE(RunUntil([&, lit = lit] {
            return board.LedLit(0) == lit.first && board.LedLit(1) == lit.second;
        }));
    }
}

TEST_F(BoardTestFirmware, SwitchChangesAndTheRequestComeBackAsSwitchStates) {
    ASSERT_TRUE(SendSwitchRequest(link.get()));
    ASSERT_TRUE(RunUntil([&] { return owner.Params().size() == 1; }));
    EXPECT_EQ(owner.Params().back(), 0x0000); // nothing pressed, every pole OFF

    board.SetTactSwitch(2, true); // switch 3
    ASSERT_TRUE(RunUntil([&] { return owner.Params().size() == 2; }));
    EXPECT_EQ(owner.Params().back(), 0x0400);

    board.SetDipSwitch(0x81); // poles 1 and 8 ON
    ASSERT_TRUE(RunUntil([&] { return owner.Params().size() == 3; }));
    EXPECT_EQ(owner.Params().back(), 0x0481);

    board.SetTactSwitch(2, false);
    board.SetTactSwitch(0, true);
    ASSERT_TRUE(RunUntil([&] { return owner.Params().size() >= 4; }));
    EXPECT_EQ(owner.Params().back(), 0x0181);

    ASSERT_TRUE(SendSwitchRequest(link.get()));
    ASSERT_TRUE(RunUntil([&] { return owner.Params().size() == 5; }));
    EXPECT_EQ(owner.Params().back(), 0x0181);
}

TEST_F(BoardTestFirmware, TextKeepsArrivingWhileTheBoardReportsSwitches) {
    // The board answers while commands stream in: neither direction may stall the other.
    ASSERT_TRUE(SendClearDisplay(link.get()));
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += char('A' + i % 26 + (i / 26) % 2 * 32);
    ASSERT_TRUE(SendString(text));
    ASSERT_TRUE(SendLeds(link.get(), 3)); // done marker: commands run in order
    bool pressed = false;
    ASSERT_TRUE(RunUntil([&] { return board.LedLit(0) && board.LedLit(1); },
                         [&] {
                             pressed = !pressed; // held for two 10 ms samples each time
                             board.SetTactSwitch(3, pressed);
                         }));
    // Each DDRAM address holds the last byte written there (2-line mode wraps after H'7F).
    for (int i = 3000 - 128; i < 3000; ++i)
        EXPECT_EQ(board.Lcd().Ddram(i % 128), uint8_t(text[i])) << i;
    EXPECT_GT(owner.Params().size(), 4u);
}

} // namespace
