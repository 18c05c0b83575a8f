// Start-up: the state right after it, and the serial bridges taken from the profile store.

#include "app_fixture.h"

#include "app/child_view.h"
#include "core/h83048f.h"
#include "peripherals/serial_bridge.h"

#include <QAction>
#include <QRegularExpression>
#include <QStatusBar>

namespace {

constexpr uint8_t kP2DR = 0xC3, kP4DR = 0xC7;
constexpr uint32_t kBrr0 = 0x0FFFB1, kBrr1 = 0x0FFFB9;

TEST_F(AppFixture, FreshStartShowsTheBoardStoppedWithNothingLoaded) {
    Start();
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Corvane"));
    EXPECT_FALSE(app->RunFlag());
    EXPECT_FALSE(Frame().RomLoaded());
    for (int id : {ID_MPU_RUN, ID_MPU_STOP, ID_MPU_STEP})
        EXPECT_FALSE(Command(id).isEnabled());
    for (int id : {ID_FILE_LOAD_ROM, ID_MPU_RESET, ID_VIEW_REGISTER, ID_VIEW_MEMORY, ID_VIEW_PORT,
                   ID_SET_MPU, ID_SET_AD, ID_APP_ABOUT})
        EXPECT_TRUE(Command(id).isEnabled()) << id;
    for (int id : {ID_VIEW_REGISTER, ID_VIEW_MEMORY, ID_VIEW_PORT})
        EXPECT_FALSE(Command(id).isChecked()) << id;
    EXPECT_TRUE(Command(ID_VIEW_TOOLBAR).isChecked());
    EXPECT_TRUE(Command(ID_VIEW_STATUS_BAR).isChecked());
    // Switches released and the DIP switch all OFF on the input pins (all DDRs are 0).
    EXPECT_EQ(Io(kP4DR) & 0xF0, 0xF0);
    EXPECT_EQ(Io(kP2DR), 0xFF);
    EXPECT_EQ(Frame().SerialPaneText(0), QString());
    EXPECT_EQ(Frame().SerialPaneText(1), QString());
}

TEST(SerialPaneText, ShowsPortNameRateAndFrameCodes) {
    HostPortConfig open;
    open.BaudRate = 9600;
    open.ByteSize = 8;
    open.Parity = 1;
    open.StopBits = 2;
    EXPECT_EQ(SerialPaneText(open, "COM1"), QStringLiteral("COM1:9600-8-1-2"));
    EXPECT_EQ(SerialPaneText(HostPortConfig{}, "ttyUSB0"), QStringLiteral("ttyUSB0:0-0-0-0"));
}

// One channel's stored values and whether start-up bridges the channel. A bridged channel is
// seen when the emulated program writes its bit rate register: the bridge reopens the port and
// the pane shows the pseudo-terminal with the new line.
struct StoredCase {
    const char* what;
    QVariant enable, port, isVirtual;
    bool bridged;
};

class StoredBridgeAtStartUp : public AppFixture,
                              public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredBridgeAtStartUp, BridgesOnlyEnabledRealChannels) {
    const StoredCase& c = GetParam();
    for (int channel : {0, 1}) {
        const QString prefix = QStringLiteral("SCI%1_").arg(channel);
        if (c.enable.isValid()) Store(prefix + "ENABLE", c.enable);
        if (c.port.isValid()) Store(prefix + "COM", c.port);
        if (c.isVirtual.isValid()) Store(prefix + "VIRTUAL", c.isVirtual);
    }
    Start();
    // The first opening happens before the notification is registered: no text yet.
    EXPECT_EQ(Frame().SerialPaneText(0), QString()) << c.what;
    EXPECT_EQ(Frame().SerialPaneText(1), QString()) << c.what;

    Cpu().Write8(kBrr0, 51); // 9600 bit/s at 16 MHz
    Cpu().Write8(kBrr1, 25); // 19200 bit/s
    if (c.bridged) {
        static const QRegularExpression sci0(QStringLiteral("^/dev/pts/\\d+:9600-8-0-0$"));
        static const QRegularExpression sci1(QStringLiteral("^/dev/pts/\\d+:19200-8-0-0$"));
        EXPECT_TRUE(sci0.match(Frame().SerialPaneText(0)).hasMatch())
            << Frame().SerialPaneText(0).toStdString();
        EXPECT_TRUE(sci1.match(Frame().SerialPaneText(1)).hasMatch())
            << Frame().SerialPaneText(1).toStdString();
    } else {
        EXPECT_EQ(Frame().SerialPaneText(0), QString()) << c.what;
        EXPECT_EQ(Frame().SerialPaneText(1), QString()) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoredBridgeAtStartUp,
    ::testing::Values(StoredCase{"nothing stored", {}, {}, {}, false},
                      StoredCase{"enabled", 1, "pty", 0, true},
                      StoredCase{"enabled, virtual mark absent", 1, "pty", {}, true},
                      StoredCase{"enabled but virtual", 1, "pty", 1, false},
                      StoredCase{"ENABLE 2 is not enabled", 2, "pty", 0, false},
                      StoredCase{"disabled", 0, "pty", 0, false}));

} // namespace

namespace {

// A profile file that Qt's own INI reader would try to deserialize, asking for gigabytes: the
// corrupt value reads as absent and the rest of the store still counts.
TEST_F(AppFixture, CorruptStoredValueReadsAsAbsent) {
    StoreFile("[APP]\nSCI0_ENABLE=@Variant(\\0\\0\\0\\I1x2\\0\\0\\0\\x1)\nSCI0_COM=pty\n"
              "SCI1_ENABLE=1\nSCI1_COM=pty\nSCI1_VIRTUAL=0\n");
    Start();
    Cpu().Write8(kBrr0, 51);
    Cpu().Write8(kBrr1, 25);
    EXPECT_EQ(Frame().SerialPaneText(0), QString());
    static const QRegularExpression sci1(QStringLiteral("^/dev/pts/\\d+:19200-8-0-0$"));
    EXPECT_TRUE(sci1.match(Frame().SerialPaneText(1)).hasMatch())
        << Frame().SerialPaneText(1).toStdString();
}

} // namespace
