// The tact switches, the DIP switch and the LEDs: mouse, keys, notifications and pictures.

#include "board/board_wiring.h"
#include "board/ui/dipsw_control.h"
#include "board/ui/led_control.h"
#include "board/ui/tactsw_control.h"
#include "core/h83048f.h"
#include "resources/corvane_resources.h"

#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Notification = std::pair<int, int>; // control number, code

// The board view's part: a parent window at the board's size that records the notifications.
class BoardWidgets : public ::testing::Test {
  protected:
    void SetUp() override {
        board = std::make_unique<QWidget>();
        board->resize(604, 317);
        const QPoint positions[4] = {{32, 226}, {32, 172}, {87, 226}, {87, 172}};
        for (int i = 0; i < 4; ++i) {
            tact[i] = new CTactSWControl(board.get(), 101 + i, positions[i]);
            Record(tact[i]);
        }
        dip = new CDipSWControl(board.get(), QPoint(466, 46));
        Record(dip);
        leds = {new CLEDControl(board.get(), 106, QPoint(501, 11)),
                new CLEDControl(board.get(), 107, QPoint(541, 11))};
        board->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(board.get()));
    }

    void Record(CBoardControl* control) {
        QObject::connect(
            control, &CBoardControl::Notify, board.get(),
            [this](int id, int code, CBoardControl*) { notifications.emplace_back(id, code); },
            Qt::DirectConnection);
    }

    // Mouse events go to the board's window, which routes them as the window system would:
    // to the widget under the pointer, or to the one that took the press.
    QWindow* Window() const { return board->windowHandle(); }
    void PressAt(QPoint at) { QTest::mousePress(Window(), Qt::LeftButton, {}, at); }
    void ReleaseAt(QPoint at) { QTest::mouseRelease(Window(), Qt::LeftButton, {}, at); }
    void ClickAt(QPoint at) {
        PressAt(at);
        ReleaseAt(at);
    }

    std::unique_ptr<QWidget> board;
    CTactSWControl* tact[4] = {};
    CDipSWControl* dip = nullptr;
    std::array<CLEDControl*, 2> leds = {};
    std::vector<Notification> notifications;
};

QImage Rendered(QWidget* widget) {
    QImage image(widget->size(), QImage::Format_RGB32);
    widget->render(&image);
    return image;
}

QImage Picture(const char* path) {
    InitCorvaneResources();
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

TEST_F(BoardWidgets, TactSwitchPressesWithTheButtonAndReleasesWithIt) {
    const QPoint centre = tact[1]->geometry().center();
    PressAt(centre);
    EXPECT_TRUE(tact[1]->Pressed());
    ReleaseAt(centre);
    EXPECT_FALSE(tact[1]->Pressed());
    EXPECT_EQ(notifications, (std::vector<Notification>{{102, 0}, {102, 1}}));
}

TEST_F(BoardWidgets, TactSwitchReleasesWhenTheButtonGoesUpOffTheSwitch) {
    PressAt(tact[2]->geometry().center());
    ReleaseAt(QPoint(300, 40)); // far away, over the board
    EXPECT_FALSE(tact[2]->Pressed());
    EXPECT_EQ(notifications, (std::vector<Notification>{{103, 0}, {103, 1}}));
}

TEST_F(BoardWidgets, DoubleClickSecondPressDoesNothingItsReleaseStillReleases) {
    QTest::mouseDClick(Window(), Qt::LeftButton, {}, tact[0]->geometry().center());
    EXPECT_FALSE(tact[0]->Pressed());
    EXPECT_EQ(notifications, (std::vector<Notification>{{101, 0}, {101, 1}, {101, 1}}));
}

TEST_F(BoardWidgets, TactSwitchPicturesFollowThePressedState) {
    const char* const names[4][2] = {
        {corvane_resources::kTactSwitchReleased[0], corvane_resources::kTactSwitchPressed[0]},
        {corvane_resources::kTactSwitchReleased[1], corvane_resources::kTactSwitchPressed[1]},
        {corvane_resources::kTactSwitchReleased[2], corvane_resources::kTactSwitchPressed[2]},
        {corvane_resources::kTactSwitchReleased[3], corvane_resources::kTactSwitchPressed[3]}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tact[i]->size(), QSize(35, 37));
        EXPECT_EQ(Rendered(tact[i]), Picture(names[i][0])) << "switch " << i + 1;
        tact[i]->SetPressedFromKeyboard(true);
        EXPECT_EQ(Rendered(tact[i]), Picture(names[i][1])) << "switch " << i + 1;
        EXPECT_NE(Picture(names[i][0]), Picture(names[i][1]));
    }
}

TEST_F(BoardWidgets, KeysZAXSWorkSwitchesOneToFour) {
    TactSwitchKeys keys({tact[0], tact[1], tact[2], tact[3]});
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int control;
    } cases[] = {{Qt::Key_Z, Qt::NoModifier, 101},
                 {Qt::Key_A, Qt::NoModifier, 102},
                 {Qt::Key_X, Qt::ShiftModifier, 103},
                 {Qt::Key_S, Qt::NoModifier, 104}};
    for (const auto& c : cases) {
        notifications.clear();
        CTactSWControl* target = tact[c.control - 101];
        EXPECT_TRUE(keys.KeyPress(QKeyEvent(QEvent::KeyPress, c.key, c.modifiers)));
        EXPECT_TRUE(target->Pressed());
        EXPECT_TRUE(keys.KeyRelease(QKeyEvent(QEvent::KeyRelease, c.key, c.modifiers)));
        EXPECT_FALSE(target->Pressed());
        EXPECT_EQ(notifications, (std::vector<Notification>{{c.control, 0}, {c.control, 1}}));
    }
    EXPECT_FALSE(keys.KeyPress(QKeyEvent(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier)));
    EXPECT_FALSE(keys.KeyRelease(QKeyEvent(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier)));
}

TEST_F(BoardWidgets, HeldKeyKeepsTheSwitchPressedThroughAutoRepeat) {
    TactSwitchKeys keys({tact[0], tact[1], tact[2], tact[3]});
    keys.KeyPress(QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier));
    for (int repeat = 0; repeat < 3; ++repeat) {
        // X11 sends a release and a press for every repeat, both marked as auto-repeated.
        keys.KeyRelease(QKeyEvent(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QString(), true));
        EXPECT_TRUE(tact[0]->Pressed());
        keys.KeyPress(QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QString(), true));
        EXPECT_TRUE(tact[0]->Pressed());
    }
    keys.KeyRelease(QKeyEvent(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier));
    EXPECT_FALSE(tact[0]->Pressed());
    EXPECT_EQ(notifications,
              (std::vector<Notification>{{101, 0}, {101, 0}, {101, 0}, {101, 0}, {101, 1}}));
}

TEST_F(BoardWidgets, TactNotificationsDriveTheInputPinsTheFirmwareReads) {
    H83048F cpu(16.0);
    cpu.Reset();
    ReleaseTactSwitches(cpu);
    QObject::connect(tact[2], &CBoardControl::Notify, board.get(),
                     [&cpu](int id, int code, CBoardControl*) {
                         ApplyTactSwitch(cpu, id, code == kNotifyPressed);
                     });
    const uint8_t kP4DR = 0xC7;
    PressAt(tact[2]->geometry().center());
    EXPECT_EQ(cpu.IoByte(kP4DR) & 0xF0, 0xB0); // P4.6 reads 0 while pressed
    ReleaseAt(tact[2]->geometry().center());
    EXPECT_EQ(cpu.IoByte(kP4DR) & 0xF0, 0xF0);
}

TEST_F(BoardWidgets, DipPoleFlipsWhenTheButtonIsReleasedOverItsKnob) {
    const QPoint origin = dip->geometry().topLeft();
    const QPoint knob1 = origin + CDipSWControl::KnobRect(0).center();
    const QPoint knob8 = origin + CDipSWControl::KnobRect(7).center();

    PressAt(knob1);
    EXPECT_EQ(dip->State(), 0) << "nothing happens on the way down";
    ReleaseAt(knob1);
    ClickAt(knob8);
    EXPECT_EQ(dip->State(), 0x81);
    ClickAt(knob1);
    EXPECT_EQ(dip->State(), 0x80);
    // A release that the board view received after a press elsewhere on the board.
    dip->ButtonReleasedAt(CDipSWControl::KnobRect(4).center());
    EXPECT_EQ(dip->State(), 0x90);
    EXPECT_EQ(notifications, (std::vector<Notification>{{105, 0}, {105, 0}, {105, 0}, {105, 0}}));
}

TEST_F(BoardWidgets, DipClicksOffTheKnobsChangeNothing) {
    const QPoint origin = dip->geometry().topLeft();
    const QPoint misses[] = {
        origin + QPoint(17, 25),                                       // between knobs 1 and 2
        origin + QPoint(60, 5),                                        // body, above the knobs
        origin + QPoint(100, 45),                                      // pole numbers
        origin + CDipSWControl::KnobRect(7).topRight() + QPoint(1, 0), // just right of knob 8
    };
    for (QPoint at : misses)
        ClickAt(at);
    // Pressed on a knob, released off the switch.
    PressAt(origin + CDipSWControl::KnobRect(3).center());
    ReleaseAt(QPoint(300, 40));
    EXPECT_EQ(dip->State(), 0);
    EXPECT_TRUE(notifications.empty());
}

TEST_F(BoardWidgets, DipKnobRectanglesAndPicture) {
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(CDipSWControl::KnobRect(i), QRect(6 + 14 * i, 14, 9, 23));
    EXPECT_EQ(dip->size(), QSize(118, 52));
    ClickAt(dip->geometry().topLeft() + CDipSWControl::KnobRect(2).center());
    const QImage image = Rendered(dip);
    const QImage on = Picture(corvane_resources::kDipKnobOn);
    const QImage off = Picture(corvane_resources::kDipKnobOff);
    EXPECT_EQ(image.copy(CDipSWControl::KnobRect(2)), on);
    EXPECT_EQ(image.copy(CDipSWControl::KnobRect(3)), off);
}

TEST_F(BoardWidgets, LedsFollowOnlyChangedOutputBitsOfPort5) {
    // P5DDR = H'03: the program writes H'01, then H'03.
    ApplyLedUpdate(Port5LedUpdate(0x01, 0x01), leds);
    EXPECT_TRUE(leds[0]->Lit());
    EXPECT_FALSE(leds[1]->Lit());
    ApplyLedUpdate(Port5LedUpdate(0x03, 0x02), leds);
    EXPECT_TRUE(leds[0]->Lit());
    EXPECT_TRUE(leds[1]->Lit());
    // An unchanged bit does not touch its LED, even when its level differs.
    ApplyLedUpdate(Port5LedUpdate(0x02, 0x00), leds);
    EXPECT_TRUE(leds[0]->Lit());

    EXPECT_EQ(Rendered(leds[0]), Picture(corvane_resources::kLedLit));
    leds[0]->SetLit(false);
    EXPECT_EQ(Rendered(leds[0]), Picture(corvane_resources::kLedUnlit));
    EXPECT_TRUE(notifications.empty());
}

} // namespace
