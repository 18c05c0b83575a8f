// The port window: its two lines per port, the row list, row updates, its size and hiding on
// close.

#include "core/h83048f.h"
#include "debug/wnd_port.h"
#include "peripherals/ports.h"

#include <QFontMetrics>
#include <gtest/gtest.h>
#include <memory>

namespace {

const std::vector<int> kBoardPorts = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

TEST(PortRowLines, PutEachDirectionLetterOverItsDataBit) {
    struct Case {
        QChar name;
        PortRow row;
        const char* directions;
        const char* data;
    };
    const Case cases[] = {
        {u'1',
         {true, 0x0F, 0x5A},
         "               I I I I O O O O",
         "PORT1 : 0x5A   0-1-0-1 1-0-1-0"},
        {u'5',
         {true, 0x03, 0x01},
         "               I I I I I I O O",
         "PORT5 : 0x01   0-0-0-0 0-0-0-1"},
        {u'B',
         {true, 0xFF, 0xC3},
         "               O O O O O O O O",
         "PORTB : 0xC3   1-1-0-0 0-0-1-1"},
    };
    for (const Case& c : cases) {
        const QStringList lines = PortRowLines(c.name, c.row);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], QLatin1String(c.directions));
        EXPECT_EQ(lines[1], QLatin1String(c.data));
    }
}

TEST(PortWindow, HasARowForEachListedPortAndSkipsNumbersOutOfRange) {
    CWndPort window(nullptr, {3, 0, 36, 10, -4, 3, CWndPort::kListEnd, 5});
    EXPECT_EQ(window.RowsInUse(), 2);
    EXPECT_TRUE(window.Row(2).inUse);
    EXPECT_TRUE(window.Row(9).inUse);
    EXPECT_FALSE(window.Row(4).inUse); // after the end of the list
    const QStringList lines = window.Lines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("PORT3 ")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("PORTA ")));
}

TEST(PortWindow, IsAsWideAsTheWidestLineAndTwoLinesHighPerPort) {
    CWndPort window(nullptr, kBoardPorts);
    const QFontMetrics metrics(window.TextFont());
    EXPECT_EQ(window.RowsInUse(), 11);
    EXPECT_EQ(window.size(),
              QSize(metrics.horizontalAdvance(QStringLiteral("PORTX : 0xFF   1-1-1-1 1-1-1-1")),
                    11 * 2 * metrics.height()));
}

TEST(PortWindow, RowUpdatesChangeOnlyRowsInUse) {
    CWndPort window(nullptr, {1, 5});
    window.SetRow(4, 0x03, 0x01);
    window.SetRowData(0, 0xA5);
    window.SetRow(6, 0xFF, 0xFF); // port 7 has no row here
    window.SetRowData(40, 0x12);  // no such row
    window.SetRow(-1, 0xFF, 0xFF);
    EXPECT_EQ(window.Lines(), QStringList({
                                  "               I I I I I I I I",
                                  "PORT1 : 0xA5   1-0-1-0 0-1-0-1",
                                  "               I I I I I I O O",
                                  "PORT5 : 0x01   0-0-0-0 0-0-0-1",
                              }));
    // A data update keeps the direction.
    window.SetRowData(4, 0x02);
    EXPECT_EQ(window.Row(4).direction, 0x03);
    EXPECT_EQ(window.Row(4).data, 0x02);
}

TEST(PortWindow, FactoryMakesAHiddenToolWindowAndTheCloseBoxHidesIt) {
    QWidget owner;
    std::unique_ptr<PortWindow> created = CreatePortWindow(&owner, QPoint(12, 34), kBoardPorts);
    ASSERT_NE(created, nullptr);
    auto* window = static_cast<CWndPort*>(created->Window());
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("入出力ポート"));
    EXPECT_EQ(window->pos(), QPoint(12, 34));

    // The frame's first fill: every port's DDR and DR, port 7 with no outputs.
    H83048F cpu(16.0);
    cpu.Reset();
    cpu.IoByte(kPortRegisters[kPort5].dr) = 0x01;
    for (int port = 0; port < kPortCount; ++port)
        created->SetRow(port, PortDirection(cpu, port), PortData(cpu, port));
    const QStringList lines = window->Lines();
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines[2 * kPort7], QStringLiteral("               I I I I I I I I"));
    EXPECT_TRUE(lines[2 * kPort5 + 1].startsWith(QStringLiteral("PORT5 : 0x01")));

    window->show();
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(window->isVisible());
    window->show();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Lines(), lines); // showing reads nothing again
}

} // namespace
