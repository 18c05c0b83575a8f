// Data watchpoints in the run loop: a slice stops right after the instruction that wrote or
// read a watched range, in both behaviours and in single steps, naming the instruction, the
// old and the new value; a store's read-back of its own bytes is no read.

#include "tests/core/core_fixture.h"

namespace coretest {
namespace {

// INC.B R0L; MOV.B R0L,@kData; MOV.B @kData,R1L; BRA back to the INC.
constexpr uint32_t kStore = kCode + 2, kLoad = kCode + 8, kBranch = kCode + 14;

class DataWatchTest : public CoreFixture, public ::testing::WithParamInterface<bool> {
  protected:
    DataWatchTest() {
        cpu->ChipExactRequested = GetParam();
        Poke32(0, kCode);
        cpu->Reset();
        Poke(kCode, {0x0A, 0x08, 0x6A, 0xA8, 0x00, 0x0F, 0xF0, 0x00, 0x6A, 0x29, 0x00, 0x0F, 0xF0,
                     0x00, 0x40, 0xF0});
        cpu->ER[7] = kStackTop;
        cpu->MaximumSpeed = true;
    }
    void Watch(uint32_t address, uint32_t length, WatchKind kind) {
        ASSERT_TRUE(cpu->Debug.watches.Add({address, length, kind}));
    }
};

TEST_P(DataWatchTest, SlicesStopAfterTheAccessingInstruction) {
    const struct {
        WatchKind kind;
        uint32_t address, length;
        uint32_t pc;        // the accessing instruction
        uint32_t stoppedAt; // the PC after it
        bool write;
        uint32_t oldValue, newValue; // at the first and second stop
    } cases[] = {
        {WatchKind::Write, kData, 1, kStore, kLoad, true, 0x00, 0x01},
        {WatchKind::Read, kData, 1, kLoad, kBranch, false, 0x01, 0x01},
        {WatchKind::Access, kData, 1, kStore, kLoad, true, 0x00, 0x01},
        // A word watched, the byte written is its first: the word's value.
        {WatchKind::Write, kData, 2, kStore, kLoad, true, 0x0000, 0x0100},
        // The byte below the watched one is never touched.
        {WatchKind::Write, kData + 1, 4, 0, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Hex(c.address) + " kind " + std::to_string(int(c.kind)));
        cpu->Reset();
        cpu->ER[0] = 0;
        Poke(kData, {0, 0, 0, 0, 0});
        cpu->Debug.watches.Clear();
        Watch(c.address, c.length, c.kind);
        cpu->RunSlice(20, false);
        if (c.pc == 0) {
            EXPECT_EQ(cpu->LastStop, StopReason::None);
            continue;
        }
        ASSERT_EQ(cpu->LastStop, StopReason::Watchpoint);
        const WatchHit& hit = *cpu->Debug.watchHit;
        EXPECT_EQ(Hex(hit.pc), Hex(c.pc));
        EXPECT_EQ(Hex(cpu->PC), Hex(c.stoppedAt));
        EXPECT_EQ(hit.write, c.write);
        EXPECT_EQ(Hex(hit.oldValue), Hex(c.oldValue));
        EXPECT_EQ(Hex(hit.newValue), Hex(c.write ? c.newValue : c.oldValue));
        // The next slice runs on to the next access, one round later.
        cpu->RunSlice(20, false);
        ASSERT_EQ(cpu->LastStop, StopReason::Watchpoint);
        EXPECT_EQ(Hex(cpu->Debug.watchHit->pc), Hex(c.kind == WatchKind::Access ? kLoad : c.pc));
    }
}

TEST_P(DataWatchTest, SingleStepsStopAtTheirAccessAndTheDebuggersWritesAreNotWatched) {
    Watch(kData, 1, WatchKind::Access);
    cpu->Step(); // INC
    EXPECT_EQ(cpu->LastStop, StopReason::None);
    cpu->Step(); // the store
    ASSERT_EQ(cpu->LastStop, StopReason::Watchpoint);
    EXPECT_EQ(Hex(cpu->Debug.watchHit->pc), Hex(kStore));
    EXPECT_EQ(cpu->Debug.watchHit->newValue, 1u);
    // Between slices the bus is the plain one again.
    cpu->Write8(kData, 7);
    EXPECT_EQ(cpu->Read8(kData), 7);
    EXPECT_EQ(Hex(cpu->WriteTrapSpan), Hex(cpu->WriteHookSpan));
    cpu->Step(); // the load
    ASSERT_EQ(cpu->LastStop, StopReason::Watchpoint);
    EXPECT_FALSE(cpu->Debug.watchHit->write);
    EXPECT_EQ(cpu->Debug.watchHit->newValue, 7u);
    // Cleared, the slices run their budget.
    cpu->Debug.watches.Clear();
    cpu->RunSlice(20, false);
    EXPECT_EQ(cpu->LastStop, StopReason::None);
    EXPECT_FALSE(cpu->Debug.watchHit);
}

INSTANTIATE_TEST_SUITE_P(Behaviours, DataWatchTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ChipExact" : "Standard"; });

} // namespace
} // namespace coretest
