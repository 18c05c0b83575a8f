// The serial monitor window offscreen, with the echo firmware running in the core: the
// firmware's text appears, typed text reaches the firmware and comes back, both with the
// channel unbridged (the monitor is the firmware's only peer) and bridged to a pseudo-terminal
// (the monitor sees both directions, its input goes in beside the host's).

#include "core/h83048f.h"
#include "debug/wnd_serial_monitor.h"
#include "loader/srecord_loader.h"
#include "tests/serial/pty_peer.h"
#include "trace/serial_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

std::string Mot(const char* name) {
    return std::string(FIRMWARE_DIR) + "/" + name + "/" + name + ".mot";
}

class SerialMonitor : public ::testing::Test {
  protected:
    void Start(const char* firmware) {
        ASSERT_TRUE(LoadRomFile(Mot(firmware).c_str(), cpu->GetMemoryImage()));
        cpu->MaximumSpeed = true;
        cpu->Reset();
        monitor = std::make_unique<CWndSerialMonitor>(nullptr, *cpu, 1);
        monitor->show();
    }
    void Run(int slices) {
        for (int i = 0; i < slices; ++i)
            cpu->RunSlice(20, false);
        monitor->TakeNewBytes();
    }
    void Type(const QString& text) {
        auto* input = monitor->findChild<QLineEdit*>();
        input->setFocus();
        input->insert(text); // QTest types ASCII keys only; the katakana are inserted
        QTest::keyClick(input, Qt::Key_Return);
    }
    // The text shown in `colour`, without line breaks.
    QString ColouredAs(const QColor& colour) {
        QString text;
        const QTextDocument* doc = monitor->findChild<QTextEdit*>()->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().foreground().color() == colour)
                    text += it.fragment().text();
        return text;
    }

    std::unique_ptr<H83048F> cpu = std::make_unique<H83048F>(16.0);
    std::unique_ptr<CWndSerialMonitor> monitor;
};

TEST_F(SerialMonitor, FirmwareTextAppearsInTheSentColour) {
    Start("sci_hello");
    Run(3);
    EXPECT_EQ(monitor->windowTitle(), QStringLiteral("シリアルモニタ SCI1"));
    EXPECT_EQ(monitor->Text(), QStringLiteral("SCI1: Corvane says hello\n"));
    EXPECT_EQ(ColouredAs(CWndSerialMonitor::kSentColour),
              QStringLiteral("SCI1: Corvane says hello"));

    monitor->findChild<QComboBox*>()->setCurrentIndex(1); // hexadecimal
    EXPECT_TRUE(monitor->Text().startsWith(QStringLiteral("53 43 49 31 3A ")));
    EXPECT_TRUE(monitor->Text().contains(QStringLiteral("0D 0A ")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("monitor.txt"));
    ASSERT_TRUE(monitor->SaveTo(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), monitor->Text());
}

TEST_F(SerialMonitor, TypedTextReachesTheEchoAndComesBackUnbridged) {
    Start("sci_echo");
    Run(2);
    monitor->findChildren<QComboBox*>()[1]->setCurrentIndex(3); // CR+LF
    Type(QStringLiteral("hi ｱｲ"));
    Run(3);
    // Received (green) and echoed (blue): the katakana travel as JIS X 0201 bytes.
    EXPECT_EQ(ColouredAs(CWndSerialMonitor::kReceivedColour), QStringLiteral("hi ｱｲ"));
    EXPECT_EQ(ColouredAs(CWndSerialMonitor::kSentColour), QStringLiteral("hi ｱｲ"));

    monitor->findChildren<QCheckBox*>()[1]->setChecked(true); // hexadecimal input
    Type(QStringLiteral("02 48 3"));
    Run(3);
    EXPECT_TRUE(ColouredAs(CWndSerialMonitor::kSentColour).endsWith(QStringLiteral("<02>H<03>")));
    Type(QStringLiteral("4G"));
    EXPECT_EQ(monitor->findChild<QLineEdit*>()->text(), QStringLiteral("4G")); // kept, refused
}

TEST_F(SerialMonitor, BridgedChannelShowsBothPeersAndTakesInputBesideTheHost) {
    Start("sci_echo");
    SerialBridgeSettings settings;
    settings.enable = 1;
    settings.channel = 1;
    std::strcpy(settings.portName, "pty");
    ASSERT_TRUE(ConfigureSerialBridge(*cpu, settings));
    PtyPeer peer = PtyPeer::OpenPath(cpu->Bridge.PortPath(1));
    ASSERT_TRUE(peer.IsOpen());
    Run(2);
    ASSERT_TRUE(peer.WriteAll({'p', 't', 'y'}));
    for (int i = 0; i < 50 && ColouredAs(CWndSerialMonitor::kSentColour).size() < 3; ++i)
        Run(1);
    EXPECT_EQ(peer.ReadCount(3), (std::vector<uint8_t>{'p', 't', 'y'}));
    Type(QStringLiteral("mon"));
    Run(3);
    EXPECT_EQ(peer.ReadCount(3), (std::vector<uint8_t>{'m', 'o', 'n'}));
    EXPECT_EQ(ColouredAs(CWndSerialMonitor::kReceivedColour), QStringLiteral("ptymon"));
    EXPECT_EQ(ColouredAs(CWndSerialMonitor::kSentColour), QStringLiteral("ptymon"));
}

TEST(SerialText, BytesAsTextAndInputAsBytes) {
    EXPECT_EQ(SerialByteText('A'), "A");
    EXPECT_EQ(SerialByteText(0x1B), "<1B>");
    EXPECT_EQ(SerialByteText(0xB1), "ｱ");
    EXPECT_EQ(SerialByteText(0x80), "<80>");
    EXPECT_EQ(SerialByteText('\r') + SerialByteText('\n'), "\n");
    EXPECT_EQ(SerialTextBytes("a", LineEnding::CrLf), (std::vector<uint8_t>{'a', '\r', '\n'}));
    EXPECT_EQ(SerialTextBytes("ｱ", LineEnding::None), (std::vector<uint8_t>{0xB1}));
    std::string error;
    EXPECT_EQ(ParseSerialHex("02 48 30 03", error), (std::vector<uint8_t>{2, 0x48, 0x30, 3}));
    EXPECT_FALSE(ParseSerialHex("123", error));
    EXPECT_FALSE(ParseSerialHex("  ", error));
}

} // namespace
