// The gdb stub as gdb meets it: a TCP connection to the listening socket, packets with
// checksums, every kind of packet the stub knows, the protocol's error answers, and 0x03 while
// the MPU runs.

#include "core/h83048f.h"
#include "gdbstub/gdb_packet.h"
#include "gdbstub/gdb_server.h"
#include "gdbstub/gdb_socket.h"
#include "tests/gdbstub/gdb_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace {

using gdbtest::Client;

constexpr uint32_t kCode = 0x001000, kData = 0x0FF000;
// INC.B R0L; MOV.B R0L,@kData; MOV.B @kData,R1L; BRA back to the INC.
constexpr uint32_t kStore = kCode + 2, kLoad = kCode + 8, kBranch = kCode + 14;

class GdbStubTest : public ::testing::Test {
  protected:
    GdbStubTest() {
        mpu = std::make_unique<H83048F>(16.0);
        uint8_t* image = mpu->GetMemoryImage();
        const uint8_t code[] = {0x0A, 0x08, 0x6A, 0xA8, 0x00, 0x0F, 0xF0, 0x00,
                                0x6A, 0x29, 0x00, 0x0F, 0xF0, 0x00, 0x40, 0xF0};
        std::copy(std::begin(code), std::end(code), image + kCode);
        image[2] = kCode >> 8; // the reset vector
        mpu->MaximumSpeed = true;
        mpu->Reset();
        std::string error;
        EXPECT_TRUE(socket.Listen("127.0.0.1", 0, error)) << error;
        GdbTargetHooks hooks;
        hooks.reset = [this] { mpu->Reset(); };
        hooks.lcdText = [] { return std::string("HELLO\nWORLD\n"); };
        server = std::make_unique<GdbServer>(*mpu, hooks);
        serving = std::thread([this] {
            if (socket.Accept(5000))
                ServeGdbClient(*server, socket, [this] { mpu->RunSlice(20, false); });
        });
        client = std::make_unique<Client>(socket.Port());
    }
    ~GdbStubTest() override {
        client.reset(); // the stub sees the connection end
        serving.join();
    }

    std::string Register(int n) { return client->Ask("p" + std::to_string(n)); }

    std::unique_ptr<H83048F> mpu;
    GdbSocket socket;
    std::unique_ptr<GdbServer> server;
    std::thread serving;
    std::unique_ptr<Client> client;
};

std::string Hex8(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

TEST_F(GdbStubTest, QueriesRegistersAndMemory) {
    ASSERT_TRUE(client->Connected());
    const struct {
        std::string packet, reply;
    } cases[] = {
        {"qSupported:multiprocess+;swbreak+;hwbreak+", "PacketSize=1000;swbreak+;hwbreak+"},
        {"qAttached", "1"},
        {"?", "T05"},
        {"vCont?", "vCont;c;C;s;S"},
        {"Hg0", "OK"},
        {"qTStatus", ""}, // unknown: the empty reply
        {"p9", Hex8(kCode)},
        {"p8", "00000080"}, // CCR after the reset: I set
        {"pd", "E01"},      // no register 13
        {"P0=12345678", "OK"},
        {"p0", "12345678"},
        {"P0=123", "E01"},
        {"M" + Hex8(kData) + ",2:abcd", "OK"},
        {"m" + Hex8(kData) + ",4", "abcd0000"},
        {"X" + Hex8(kData) + ",2:a", "E01"},    // the length does not match
        {"M" + Hex8(kData) + ",1:zz", "E01"},   // not hexadecimal
        {"m" + Hex8(kData) + ",100000", "E01"}, // beyond the packet size
        {"m12", "E01"},
        {"Z9,1000,2", "E01"},
        {"Z2,1000,0", "E01"},
        {"vCont;x", "E01"},
        {"qRcmd," + HexBytes("lcd"), HexBytes("HELLO\nWORLD\n")},
        {"qRcmd," + HexBytes("frobnicate"),
         HexBytes("Unknown monitor command \"frobnicate\"; the commands are: reset, lcd\n")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(client->Ask(c.packet), c.reply) << c.packet;

    // Binary data as gdb frames it: '}' escapes '#' (0x23 ^ 0x20 = 0x03), '$' and '}'.
    const std::string binary = "X" + Hex8(kData) + ",3:}\x03}\x04}]";
    uint8_t sum = 0;
    for (char c : binary)
        sum = uint8_t(sum + uint8_t(c));
    char check[3];
    std::snprintf(check, sizeof check, "%02x", sum);
    client->SendRaw("$" + binary + "#" + check);
    EXPECT_EQ(client->Reply(), "OK");
    EXPECT_EQ(client->Ask("m" + Hex8(kData) + ",3"), "23247d");

    // g: 13 registers of 4 bytes; G writes them back.
    const std::string registers = client->Ask("g");
    ASSERT_EQ(registers.size(), 13u * 8);
    EXPECT_EQ(registers.substr(0, 8), "12345678");
    EXPECT_EQ(registers.substr(9 * 8, 8), Hex8(kCode));
    std::string changed = registers;
    changed.replace(9 * 8, 8, Hex8(kStore));
    EXPECT_EQ(client->Ask("G" + changed), "OK");
    EXPECT_EQ(Register(9), Hex8(kStore));
    EXPECT_EQ(client->Ask("G" + changed.substr(8)), "E01");

    // Framing faults: a bad checksum and an overlong packet are refused, the next one answered.
    client->SendRaw("$g#00");
    EXPECT_EQ(client->Reply(), "-");
    client->SendRaw(EncodePacket(std::string(5000, 'q')));
    EXPECT_EQ(client->Reply(), "-");
    client->SendRaw("-"); // asks for the last reply again: the short G's
    EXPECT_EQ(client->Reply(), "E01");
    EXPECT_EQ(client->Ask("qAttached"), "1");
}

TEST_F(GdbStubTest, RunsStepsAndStops) {
    ASSERT_TRUE(client->Connected());
    EXPECT_EQ(client->Ask("s"), "T05");
    EXPECT_EQ(Register(9), Hex8(kStore));
    EXPECT_EQ(client->Ask("vCont;s:1"), "T05");
    EXPECT_EQ(Register(9), Hex8(kLoad));

    // Breakpoints: continue stops before the instruction there.
    EXPECT_EQ(client->Ask("Z0," + Hex8(kBranch) + ",2"), "OK");
    EXPECT_EQ(client->Ask("c"), "T05swbreak:;");
    EXPECT_EQ(Register(9), Hex8(kBranch));
    EXPECT_EQ(client->Ask("z0," + Hex8(kBranch) + ",2"), "OK");
    EXPECT_EQ(client->Ask("Z1," + Hex8(kLoad) + ",2"), "OK");
    EXPECT_EQ(client->Ask("vCont;c"), "T05hwbreak:;");
    EXPECT_EQ(Register(9), Hex8(kLoad));
    EXPECT_EQ(client->Ask("z1," + Hex8(kLoad) + ",2"), "OK");
    EXPECT_TRUE(mpu->Debug.breakpoints.Empty());

    // Watchpoints: the stop follows the instruction that made the access.
    const struct {
        char type;
        const char* name;
        uint32_t pcAfter;
    } watches[] = {{'2', "watch", kLoad}, {'3', "rwatch", kBranch}, {'4', "awatch", kLoad}};
    for (const auto& w : watches) {
        SCOPED_TRACE(w.name);
        const std::string where = Hex8(kData) + ",1";
        EXPECT_EQ(client->Ask(std::string("Z") + w.type + "," + where), "OK");
        EXPECT_EQ(client->Ask("c"), std::string("T05") + w.name + ":" + Hex8(kData) + ";");
        EXPECT_EQ(Register(9), Hex8(w.pcAfter));
        EXPECT_EQ(client->Ask(std::string("z") + w.type + "," + where), "OK");
    }
    EXPECT_TRUE(mpu->Debug.watches.Empty());

    // 0x03 stops a run that nothing else would stop.
    client->SendRaw(EncodePacket("c"));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    client->SendRaw("\x03");
    EXPECT_EQ(client->Reply(), "T02");
    EXPECT_GT(std::stoul(client->Ask("pc"), nullptr, 16), 1000u) << "it ran meanwhile";

    // monitor reset: back at the reset vector.
    EXPECT_EQ(client->Ask("qRcmd," + HexBytes("reset")), HexBytes("The MPU was reset.\n"));
    EXPECT_EQ(Register(9), Hex8(kCode));

    // Detaching ends the session: the stub closes the connection.
    EXPECT_EQ(client->Ask("D"), "OK");
    EXPECT_EQ(client->Reply(), "<closed>");
    EXPECT_TRUE(server->Finished());
    EXPECT_FALSE(server->Killed());
}

TEST_F(GdbStubTest, KillEndsTheSessionWithoutAReply) {
    ASSERT_TRUE(client->Connected());
    EXPECT_EQ(client->Ask("Z0," + Hex8(kBranch) + ",2"), "OK");
    client->SendRaw(EncodePacket("k"));
    EXPECT_EQ(client->Reply(), "<closed>");
    serving.join();
    serving = std::thread([] {});
    EXPECT_TRUE(server->Killed());
    server.reset();
    EXPECT_TRUE(mpu->Debug.breakpoints.Empty()) << "gdb's breakpoints go with the session";
}

} // namespace
