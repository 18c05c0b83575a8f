// Corvane's gdb server: switched on in the profile, it takes a client on its port; gdb's
// continue runs the MPU on the run pump, a breakpoint stop and the window's Stop answer gdb, and
// the status bar says while a client is connected.

#include "app/app_settings.h"
#include "app/gdb_link.h"
#include "core/h83048f.h"
#include "debugger/coff_symbols.h"
#include "tests/app/app_fixture.h"
#include "tests/gdbstub/gdb_client.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>

#include <netinet/in.h>
#include <sys/socket.h>

namespace {

using gdbtest::Client;

// A port that was free a moment ago.
uint16_t FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where);
    socklen_t length = sizeof where;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length);
    ::close(fd);
    return ntohs(where.sin_port);
}

QString GdbPaneText(CMainFrame& frame) {
    for (QLabel* label : frame.statusBar()->findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("GDB"))) return label->text();
    return QString();
}

class GdbServerTest : public AppFixture {};

TEST_F(GdbServerTest, GdbAndTheWindowShareRunAndStop) {
    const uint16_t port = FreePort();
    Store(QStringLiteral("GDB_SERVER"), 1);
    Store(QStringLiteral("GDB_PORT"), port);
    Start();
    ASSERT_NE(app->GdbLink(), nullptr);
    ASSERT_EQ(app->GdbLink()->Port(), port);
    ASSERT_TRUE(Frame().LoadRom(QStringLiteral(DEBUG_CALLS_MOT)));
    std::string error;
    const uint32_t leaf =
        ReadCoffSymbolsFile(CoffPathBeside(DEBUG_CALLS_MOT), &error)->Find("leaf")->address;

    Client client(port);
    ASSERT_TRUE(client.Connected());
    client.idle = [] { QCoreApplication::processEvents(); };
    EXPECT_EQ(client.Ask("?"), "T05");
    EXPECT_TRUE(app->GdbLink()->ClientConnected());
    EXPECT_EQ(GdbPaneText(Frame()), QStringLiteral("GDB接続中 127.0.0.1:%1").arg(port));

    // gdb's continue runs the MPU on the pump; the breakpoint stop shows in both.
    char where[32];
    std::snprintf(where, sizeof where, "%x", leaf);
    EXPECT_EQ(client.Ask(std::string("Z0,") + where + ",2"), "OK");
    client.SendRaw(EncodePacket("c"));
    for (int i = 0; i < 20 && !app->RunFlag(); ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(app->RunFlag());
    for (int i = 0; i < 50 && app->RunFlag(); ++i)
        RunSlices(1);
    EXPECT_EQ(client.Reply(), "T05swbreak:;");
    EXPECT_EQ(Cpu().PC, leaf);
    EXPECT_TRUE(
        Frame().statusBar()->currentMessage().startsWith(QStringLiteral("ブレークポイント")));

    // A breakpoint set in the window beside gdb's: the ROM keeps its own, not gdb's.
    ASSERT_TRUE(Frame().Debugger().ToggleBreakpoint(leaf + 2));
    EXPECT_EQ(ReadStoredBreakpoints(*OpenProfileStore(),
                                    QFileInfo(QStringLiteral(DEBUG_CALLS_MOT)).canonicalFilePath()),
              std::vector<uint32_t>{leaf + 2});
    EXPECT_TRUE(Cpu().Debug.breakpoints.Contains(leaf));
    Frame().Debugger().ToggleBreakpoint(leaf + 2);

    // The window's Stop while gdb runs the MPU: gdb hears of an interrupt.
    EXPECT_EQ(client.Ask(std::string("z0,") + where + ",2"), "OK");
    client.SendRaw(EncodePacket("c"));
    for (int i = 0; i < 20 && !app->RunFlag(); ++i)
        QCoreApplication::processEvents();
    RunSlices(2);
    app->SetRunFlag(false);
    EXPECT_EQ(client.Reply(), "T02");

    // Detached, the status bar says no more.
    EXPECT_EQ(client.Ask("D"), "OK");
    for (int i = 0; i < 20 && app->GdbLink()->ClientConnected(); ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(app->GdbLink()->ClientConnected());
    EXPECT_EQ(GdbPaneText(Frame()), QString());
    EXPECT_TRUE(Cpu().Debug.breakpoints.Empty());
}

TEST_F(GdbServerTest, OffInAFreshProfile) {
    Start();
    EXPECT_EQ(app->GdbLink(), nullptr);
}

} // namespace
