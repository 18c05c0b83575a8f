// The bus: the address map of each MCU mode, what reads see, where writes go, the write
// dispatch into the register block and accesses at the very top of the address space.

#include "tests/core/core_fixture.h"

namespace coretest {
namespace {

struct ModeMap {
    int mode;
    int32_t size;
    bool romEnabled;
};

const ModeMap kModes[] = {
    {1, 0x100000, false}, {2, 0x100000, false}, {3, 0x1000000, false}, {4, 0x1000000, false},
    {5, 0x100000, true},  {6, 0x1000000, true}, {7, 0x100000, true},
};

void PrintTo(const ModeMap& m, std::ostream* os) {
    *os << "mode " << m.mode;
}

class BusModeTest : public CoreFixture, public ::testing::WithParamInterface<ModeMap> {};

TEST_P(BusModeTest, AddressMapOfTheMode) {
    const ModeMap& m = GetParam();
    ResetInMode(m.mode);
    const uint32_t mask = uint32_t(m.size) - 1;
    const uint32_t page = mask & 0xFF0000;

    EXPECT_EQ(cpu->GetAddressSpaceSize(), m.size);
    EXPECT_EQ(Hex(cpu->PC), Hex(m.romEnabled ? kCode : 0)) << "reset vector";
    EXPECT_EQ(cpu->Read8(page | 0xFFF1), m.mode) << "MDCR";

    // Internal ROM, H'000000-H'01FFFF.
    Poke(0x000100, {0x5A});
    Poke(0x01FFFF, {0x6B});
    EXPECT_EQ(cpu->Read8(0x000100), m.romEnabled ? 0x5A : 0);
    EXPECT_EQ(cpu->Read8(0x01FFFF), m.romEnabled ? 0x6B : 0);
    EXPECT_EQ(cpu->Read32(0), m.romEnabled ? kCode : 0);
    // The mask drops the address bits above the space.
    EXPECT_EQ(cpu->Read8(0xFF000100 | (~mask & 0xF00000)), m.romEnabled ? 0x5A : 0);

    // Internal RAM, page OR H'EF10 to page OR H'FF0F, with RAME set by the reset.
    Poke(page | 0xEF0F, {0x33});
    Poke(page | 0xEF10, {0x11});
    Poke(page | 0xFF0F, {0x22});
    EXPECT_EQ(cpu->Read8(page | 0xEF0F), 0);
    EXPECT_EQ(cpu->Read8(page | 0xEF10), 0x11);
    EXPECT_EQ(cpu->Read8(page | 0xFF0F), 0x22);

    // Between RAM and the register block nothing answers.
    for (uint32_t a = page | 0xFF10; a <= (page | 0xFF1B); ++a) {
        Poke(a, {0xEE});
        EXPECT_EQ(cpu->Read8(a), 0) << Hex(a, 6);
    }
    Poke(page | 0xFF1C, {0x77});
    EXPECT_EQ(cpu->Read8(page | 0xFF1C), 0x77) << "first byte of the register block";

    // External space: stored, never seen.
    cpu->Write8(0x030000, 0x44);
    EXPECT_EQ(Peek(0x030000), 0x44);
    EXPECT_EQ(cpu->Read8(0x030000), 0);
    EXPECT_EQ(cpu->Read8(page | 0xE000), 0) << "area 7 below RAM";
}

INSTANTIATE_TEST_SUITE_P(Mode, BusModeTest, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<ModeMap>& info) {
                             return "mode" + std::to_string(info.param.mode);
                         });

class BusTest : public CoreFixture {
  protected:
    struct PortCall {
        int calls = 0;
        uint8_t value = 0;
    };
    static void Record(uint8_t value, uint8_t, uint8_t, void* context) {
        auto* call = static_cast<PortCall*>(context);
        ++call->calls;
        call->value = value;
    }
    // Ports 1 and 2 as outputs with their notifications recorded.
    void WatchPorts1And2() {
        cpu->Modules.portCallbacks[0] = {Record, &port1};
        cpu->Modules.portCallbacks[1] = {Record, &port2};
        Poke(cpu->IoAddress(0xC0), {0xFF, 0xFF});
    }
    PortCall port1, port2;
};

TEST_F(BusTest, Mode7MasksTheTopFourBits) {
    Poke(0x0FFF68, {0xAB});
    EXPECT_EQ(cpu->Read8(0xFFFF68), 0xAB);
}

TEST_F(BusTest, Mode7AddressAboveRomReadsZeroWhateverTheImageHolds) {
    Poke(0x020000, {0x99});
    EXPECT_EQ(cpu->Read8(0x020000), 0);
}

TEST_F(BusTest, ReadsAreBigEndian) {
    Poke(0, {0x00, 0x00, 0x01, 0x00});
    EXPECT_EQ(Hex(cpu->Read32(0)), Hex(0x100));
    Poke(kData, {0x12, 0x34, 0x56, 0x78});
    EXPECT_EQ(Hex(cpu->Read16(kData)), Hex(0x1234));
    EXPECT_EQ(Hex(cpu->Read32(kData)), Hex(0x12345678));
}

TEST_F(BusTest, Mode3ReadsTheVectorTableAsZero) {
    ResetInMode(3);
    Poke(0, {0x12, 0x34, 0x56, 0x78});
    EXPECT_EQ(cpu->Read32(0), 0u);
}

TEST_F(BusTest, Mode6RamIsInvisibleWhileRameIsClear) {
    ResetInMode(6);
    cpu->Image[0xFFFFF2] = 0x0A; // SYSCR with RAME clear
    cpu->Write8(0xFFEF10, 0x5A);
    EXPECT_EQ(Peek(0xFFEF10), 0x5A);
    EXPECT_EQ(cpu->Read8(0xFFEF10), 0);
    cpu->Image[0xFFFFF2] = 0x0B;
    EXPECT_EQ(cpu->Read8(0xFFEF10), 0x5A);
}

TEST_F(BusTest, Mode6WordWriteIntoTheRegisterBlockIsStoredHighByteFirst) {
    ResetInMode(6);
    cpu->Write16(0xFFFF68, 0x1234);
    EXPECT_EQ(Peek(0xFFFF68), 0x12);
    EXPECT_EQ(Peek(0xFFFF69), 0x34);
}

TEST_F(BusTest, WordWriteDispatchesOnceForItsFirstAddress) {
    ResetInMode(6);
    WatchPorts1And2();
    cpu->Write16(0xFFFFC2, 0x1234); // P1DR, P2DR
    EXPECT_EQ(port1.calls, 1);
    EXPECT_EQ(Hex(port1.value, 2), Hex(0x34, 2));
    EXPECT_EQ(port2.calls, 0);
    EXPECT_EQ(Peek(0xFFFFC2), 0x12);
    EXPECT_EQ(Peek(0xFFFFC3), 0x34);
}

TEST_F(BusTest, LongWriteDispatchesOnceForItsFirstAddress) {
    WatchPorts1And2();
    cpu->Write32(0x0FFFC2, 0x11223344);
    EXPECT_EQ(port1.calls, 1);
    EXPECT_EQ(Hex(port1.value, 2), Hex(0x44, 2));
    EXPECT_EQ(port2.calls, 0);
    EXPECT_EQ(Hex(Peek32(0x0FFFC2)), Hex(0x11223344));
}

TEST_F(BusTest, WritesBelowTheRegisterBlockAreNotDispatched) {
    WatchPorts1And2();
    cpu->Write8(0x0FFEC2, 0xFF); // RAM whose low byte is P1DR's
    cpu->Write8(0x0300C2, 0xFF); // external space
    cpu->Write16(0x0FFF1A, 0xFFFF);
    EXPECT_EQ(port1.calls, 0);
    EXPECT_EQ(Peek(0x0FFEC2), 0xFF);
}

TEST_F(BusTest, Mode6ByteBelowTheRegisterBlockIsStoredButReadsZero) {
    ResetInMode(6);
    cpu->Write8(0xFFFF1B, 0x5C);
    EXPECT_EQ(Peek(0xFFFF1B), 0x5C);
    EXPECT_EQ(cpu->Read8(0xFFFF1B), 0);
}

TEST_F(BusTest, WritesIntoRomAreStored) {
    cpu->Write8(0x001234, 0x77);
    EXPECT_EQ(cpu->Read8(0x001234), 0x77);
    cpu->Write32(0x001240, 0xDEADBEEF);
    EXPECT_EQ(Hex(cpu->Read32(0x001240)), Hex(0xDEADBEEF));
}

TEST_F(BusTest, TheFirstByteDecidesForTheWholeAccess) {
    // ROM's last byte and the unbacked byte after it.
    Poke(0x01FFFF, {0xAB, 0xCD});
    EXPECT_EQ(Hex(cpu->Read16(0x01FFFF)), Hex(0xABCD));
    EXPECT_EQ(cpu->Read8(0x020000), 0);
    // RAM's last bytes running into the gap below the register block.
    Poke(0x0FFF0E, {0x01, 0x02, 0x03, 0x04});
    EXPECT_EQ(Hex(cpu->Read32(0x0FFF0E)), Hex(0x01020304));
    // A long word starting in external space reads 0 even where it runs into RAM.
    Poke(0x0FEF0E, {0x05, 0x06, 0x07, 0x08});
    EXPECT_EQ(cpu->Read32(0x0FEF0E), 0u);
}

TEST_F(BusTest, FetchCopiesTenBytes) {
    std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Poke(kData, bytes);
    cpu->FetchInstruction(0xFFF000); // masked into RAM
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(cpu->Fetch[i], bytes[i]) << i;
}

TEST_F(BusTest, AccessesAtTheTopOfThe16MbyteSpaceStayInsideTheImage) {
    ResetInMode(6);
    cpu->Write32(0xFFFFFE, 0x11223344);
    EXPECT_EQ(Peek(0xFFFFFE), 0x11);
    EXPECT_EQ(Peek(0xFFFFFF), 0x22);
    EXPECT_EQ(Hex(cpu->Read16(0xFFFFFE)), Hex(0x1122));
    cpu->Write16(0xFFFFFF, 0xAABB);
    EXPECT_EQ(cpu->Read8(0xFFFFFF), 0xAA);
    (void)cpu->Read32(0xFFFFFF);
    (void)cpu->Read32(0xFFFFFD);
    for (uint32_t a = 0xFFFFF6; a <= 0xFFFFFF; ++a)
        cpu->FetchInstruction(a);
    // Executing there must not read past the image either.
    cpu->ER[7] = 0xFFEF80;
    cpu->PC = 0xFFFFFE;
    cpu->Step();
    cpu->PC = 0xFFFFFA;
    cpu->Step();
}

TEST_F(BusTest, AccessesAtTheTopOfThe1MbyteSpaceStayInsideTheImage) {
    cpu->Write32(0xFFFFFF, 0x11223344);
    EXPECT_EQ(Peek(0x0FFFFF), 0x11);
    (void)cpu->Read32(0x0FFFFE);
    cpu->FetchInstruction(0x0FFFFE);
    cpu->PC = 0x0FFFFE;
    cpu->Step();
}

TEST_F(BusTest, McuModeTakesEffectAtTheNextReset) {
    cpu->McuMode = 6;
    EXPECT_EQ(cpu->GetAddressSpaceSize(), 0x100000);
    cpu->Reset();
    EXPECT_EQ(cpu->GetAddressSpaceSize(), 0x1000000);
}

TEST_F(BusTest, ModeOutsideOneToSevenKeepsThePreviousMap) {
    ResetInMode(6);
    ResetInMode(0);
    EXPECT_EQ(cpu->GetAddressSpaceSize(), 0x1000000);
    ResetInMode(8);
    EXPECT_EQ(cpu->GetAddressSpaceSize(), 0x1000000);
}

} // namespace
} // namespace coretest
