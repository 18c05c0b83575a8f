// The board view inside the running application: the demo firmware's LCD text, the LEDs that
// follow port 5, the tact switch keys and mouse, the DIP switch, and Reset's write-back of the
// switches into the input pins.

#include "app_fixture.h"

#include "app/child_view.h"
#include "board/ui/dipsw_control.h"
#include "board/ui/led_control.h"
#include "board/ui/tactsw_control.h"
#include "board/ui/wnd_sc1602.h"
#include "core/h83048f.h"

#include <QKeyEvent>
#include <QTest>

namespace {

constexpr uint8_t kP2DR = 0xC3, kP4DR = 0xC7;
constexpr uint32_t kP5DDR = 0x0FFFC8, kP5DR = 0x0FFFCA;

class BoardView : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        Start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
    }
    void RunDemo() {
        LoadDemo();
        Command(ID_MPU_RUN).trigger();
        RunSlices(10);
    }
    CChildView& View() const { return *Frame().View(); }
    bool LedLit(int led) const { return View().Leds()[led]->Lit(); }
    void SendKey(QEvent::Type type, Qt::Key key, bool autoRepeat = false) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(&View(), &event);
    }
    // Mouse events go to the frame's window, which routes them to the widget under the
    // pointer, or to the one that took the press.
    QPoint InWindow(QPoint viewPoint) const { return View().mapTo(&Frame(), viewPoint); }
    void Press(QPoint viewPoint) {
        QTest::mousePress(Frame().windowHandle(), Qt::LeftButton, {}, InWindow(viewPoint));
    }
    void Release(QPoint viewPoint) {
        QTest::mouseRelease(Frame().windowHandle(), Qt::LeftButton, {}, InWindow(viewPoint));
    }
};

TEST_F(BoardView, DemoShowsItsGreetingTheCounterAndTheDipSwitch) {
    RunDemo();
    EXPECT_EQ(LcdLine(0), "Hello, Corvane! ");
    const std::string second = LcdLine(1);
    EXPECT_EQ(second.substr(0, 1), "T");
    EXPECT_EQ(second.substr(8), "00000000");
    EXPECT_FALSE(LedLit(0));
    EXPECT_FALSE(LedLit(1));
}

struct KeyCase {
    Qt::Key key;
    int bit; // P4DR bit of the switch
};

class TactKeys : public BoardView, public ::testing::WithParamInterface<KeyCase> {};

// The demo lights LED 1 and LED 2 while tact switches 1 and 2 are held.
TEST_P(TactKeys, KeyPressesReachP4drAndTheFirmware) {
    const KeyCase& c = GetParam();
    RunDemo();
    SendKey(QEvent::KeyPress, c.key);
    EXPECT_EQ(Io(kP4DR) >> c.bit & 1, 0) << "pressed reads 0";
    EXPECT_TRUE(View().TactSwitch(c.bit - 4)->Pressed());
    RunSlices(2);
    EXPECT_EQ(LedLit(0), c.bit == 4);
    EXPECT_EQ(LedLit(1), c.bit == 5);

    // A held key repeats; on X11 the repeats come with releases marked as repeats.
    SendKey(QEvent::KeyRelease, c.key, true);
    SendKey(QEvent::KeyPress, c.key, true);
    EXPECT_EQ(Io(kP4DR) >> c.bit & 1, 0) << "still held";

    SendKey(QEvent::KeyRelease, c.key);
    EXPECT_EQ(Io(kP4DR) >> c.bit & 1, 1) << "released reads 1";
    RunSlices(2);
    EXPECT_FALSE(LedLit(0));
    EXPECT_FALSE(LedLit(1));
}

INSTANTIATE_TEST_SUITE_P(ZAXS, TactKeys,
                         ::testing::Values(KeyCase{Qt::Key_Z, 4}, KeyCase{Qt::Key_A, 5},
                                           KeyCase{Qt::Key_X, 6}, KeyCase{Qt::Key_S, 7}));

TEST_F(BoardView, ResetWritesTheSwitchesBackWhileAButtonIsHeld) {
    LoadDemo();
    const QPoint tact2(32 + 17, 172 + 18);
    Press(tact2);
    ASSERT_TRUE(View().TactSwitch(1)->Pressed());
    EXPECT_EQ(Io(kP4DR) >> 5 & 1, 0);

    Frame().ResetMpu();
    EXPECT_EQ(Io(kP4DR) >> 5 & 1, 1) << "the reset re-sent the released state";
    EXPECT_TRUE(View().TactSwitch(1)->Pressed()) << "the picture stays pressed";

    Release(tact2 + QPoint(100, 0)); // let go somewhere else: still this switch's release
    EXPECT_FALSE(View().TactSwitch(1)->Pressed());
    EXPECT_EQ(Io(kP4DR) >> 5 & 1, 1);
}

// The LCD module is reset together with the MPU and takes the behaviour that the MPU latched.
TEST_F(BoardView, ResetGivesTheLcdTheBehaviourTheMpuLatched) {
    EXPECT_FALSE(View().Lcd()->Lcd().ChipExact());
    LoadDemo();
    Cpu().ChipExactRequested = true;
    EXPECT_FALSE(View().Lcd()->Lcd().ChipExact()) << "a request waits for the next reset";
    Command(ID_MPU_RESET).trigger();
    EXPECT_TRUE(Cpu().ChipExact);
    EXPECT_TRUE(View().Lcd()->Lcd().ChipExact());
    Command(ID_MPU_RUN).trigger();
    RunSlices(10);
    EXPECT_EQ(LcdLine(0), "Hello, Corvane! ");

    Cpu().ChipExactRequested = false;
    Command(ID_MPU_RESET).trigger();
    EXPECT_FALSE(View().Lcd()->Lcd().ChipExact());
}

// At start-up the board view's module powers up in the behaviour of the MPU's first reset.
TEST(BoardViewStartUp, LcdStartsInTheBehaviourTheMpuLatched) {
    for (bool chipExact : {false, true}) {
        H83048F cpu(16.0);
        cpu.ChipExactRequested = chipExact;
        cpu.Reset();
        CChildView view(nullptr, cpu);
        EXPECT_EQ(view.Lcd()->Lcd().ChipExact(), chipExact);
    }
}

TEST_F(BoardView, DipClicksOnKnobsSetP2drAndTheDemoShowsThem) {
    RunDemo();
    const QPoint dip(466, 46);
    auto knob = [&](int pole) { return dip + CDipSWControl::KnobRect(pole - 1).center(); };
    for (int pole : {1, 8}) {
        Press(knob(pole));
        Release(knob(pole));
    }
    EXPECT_EQ(Io(kP2DR), 0x7E) << "poles 1 and 8 ON";
    Press(dip + QPoint(17, 20)); // between the knobs of poles 1 and 2
    Release(dip + QPoint(17, 20));
    EXPECT_EQ(Io(kP2DR), 0x7E);

    RunSlices(2);
    EXPECT_EQ(LcdLine(1).substr(8), "10000001");

    // A reset puts P2DR to its reset value; the DIP state goes back onto the pins.
    Frame().ResetMpu();
    EXPECT_EQ(Io(kP2DR), 0x7E);
}

TEST_F(BoardView, LedsFollowOnlyChangedOutputBitsOfPort5) {
    Cpu().Write8(kP5DDR, 0x03);
    Cpu().Write8(kP5DR, 0x01);
    EXPECT_TRUE(LedLit(0));
    EXPECT_FALSE(LedLit(1));
    Cpu().Write8(kP5DR, 0x03);
    EXPECT_TRUE(LedLit(0));
    EXPECT_TRUE(LedLit(1));

    // After a reset the LEDs keep their state; P5DR's reset value already has bit 0 clear,
    // so writing 0 there changes no output bit and LED 1 stays lit.
    Frame().ResetMpu();
    Cpu().Write8(kP5DDR, 0x03);
    Cpu().Write8(kP5DR, 0x00);
    EXPECT_TRUE(LedLit(0));
}

} // namespace
