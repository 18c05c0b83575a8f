// Step over, step out, run to an address and breakpoints on a real firmware (debug_calls: a
// leaf function, a recursive one and a timer interrupt every few hundred states), and the
// instruction trace. The MPU runs at maximum speed in ordinary slices, as corvane-run runs it.

#include "core/h83048f.h"
#include "debugger/coff_symbols.h"
#include "debugger/debug_run.h"
#include "debugger/disassembler.h"
#include "debugger/instruction_trace.h"
#include "loader/srecord_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// debug_calls' results at the start of RAM.
constexpr uint32_t kTicks = 0x0FEF10;
constexpr uint32_t kRounds = 0x0FEF14;

// leaf(x) = 3x + 1; recurse(0) = leaf(0), recurse(n) = recurse(n - 1) ^ leaf(n).
uint16_t Recurse(uint16_t n) {
    return n == 0 ? 1 : uint16_t(Recurse(uint16_t(n - 1)) ^ (3 * n + 1));
}

std::unique_ptr<H83048F> LoadDebugCalls(bool chipExact = false, const char* rom = DEBUG_CALLS_MOT) {
    auto mpu = std::make_unique<H83048F>(16.0);
    EXPECT_TRUE(LoadRomFile(rom, mpu->GetMemoryImage()));
    mpu->MaximumSpeed = true;
    mpu->ChipExactRequested = chipExact;
    mpu->Reset();
    return mpu;
}

// In both behaviours: the simplified model and the chip's own (level interrupts, exact timers,
// the manual's instruction states, with the build of debug_calls whose interrupt leaves the
// chip time for the calls).
class DebugRunTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        const char* rom = GetParam() ? DEBUG_CALLS_CHIP_MOT : DEBUG_CALLS_MOT;
        std::string error;
        std::optional<SymbolTable> table = ReadCoffSymbolsFile(CoffPathBeside(rom), &error);
        ASSERT_TRUE(table) << error;
        symbols = std::move(*table);
        mpu = LoadDebugCalls(GetParam(), rom);
    }

    uint32_t Address(const char* name) const {
        const Symbol* symbol = symbols.Find(name);
        EXPECT_TRUE(symbol) << name;
        return symbol ? symbol->address : 0;
    }

    Disassembly At(uint32_t address) const {
        return Disassemble(mpu->GetMemoryImage() + address, address);
    }

    // The first call in `caller` to `callee`, found by disassembling.
    uint32_t CallSite(const char* caller, const char* callee) const {
        const uint32_t end = *symbols.NextAddressAfter(Address(caller));
        for (uint32_t a = Address(caller); a < end; a += At(a).length) {
            const Disassembly d = At(a);
            if (d.flow == FlowKind::Call && d.target == Address(callee)) return a;
        }
        ADD_FAILURE() << "no call of " << callee << " in " << caller;
        return 0;
    }

    // Runs 20 ms slices until one stops.
    StopReason RunUntilStop() {
        for (int slice = 0; slice < 100; ++slice) {
            mpu->RunSlice(20, false);
            if (mpu->LastStop != StopReason::None) return mpu->LastStop;
        }
        return StopReason::None;
    }

    void RunTo(uint32_t address) {
        ASSERT_EQ(RunToAddress(*mpu, address), DebugRun::RunUntilStop);
        ASSERT_EQ(RunUntilStop(), StopReason::Target);
        ASSERT_EQ(mpu->PC, address);
    }

    uint32_t Long(uint32_t address) const { return mpu->Read32(address); }
    uint16_t R0() const { return uint16_t(mpu->ER[0]); }

    SymbolTable symbols;
    std::unique_ptr<H83048F> mpu;
};

TEST_P(DebugRunTest, StepOverRunsACallToItsReturnWithInterruptsServed) {
    const uint32_t site = CallSite("main", "recurse");
    const uint32_t next = site + At(site).length;
    uint32_t ticksDuringSteps = 0;
    for (int round = 0; round < 20; ++round) {
        RunTo(site);
        const uint32_t stack = mpu->ER[7], ticks = Long(kTicks);
        ASSERT_EQ(StepOver(*mpu), DebugRun::RunUntilStop);
        ASSERT_EQ(RunUntilStop(), StopReason::Target);
        EXPECT_EQ(mpu->PC, next);
        EXPECT_EQ(mpu->ER[7], stack);
        EXPECT_EQ(R0(), Recurse(4));
        ticksDuringSteps += Long(kTicks) - ticks;
    }
    EXPECT_GT(ticksDuringSteps, 0u) << "the timer interrupt ran inside the stepped calls";
    EXPECT_FALSE(mpu->Debug.Active());
}

TEST_P(DebugRunTest, StepOverARecursiveCallReturnsAtTheCallersDepth) {
    // The first arrival at the recursive call site is recurse(4) calling recurse(3); deeper
    // passes through the same site and their returns must not end the step.
    RunTo(CallSite("recurse", "recurse"));
    const uint32_t stack = mpu->ER[7];
    ASSERT_EQ(StepOver(*mpu), DebugRun::RunUntilStop);
    ASSERT_EQ(RunUntilStop(), StopReason::Target);
    EXPECT_EQ(R0(), Recurse(3));
    EXPECT_EQ(mpu->ER[7], stack);
}

TEST_P(DebugRunTest, StepOverAPlainInstructionIsOneStep) {
    const uint32_t pc = mpu->PC;
    ASSERT_NE(At(pc).flow, FlowKind::Call);
    EXPECT_EQ(StepOver(*mpu), DebugRun::Done);
    EXPECT_EQ(mpu->PC, pc + At(pc).length);
    EXPECT_EQ(mpu->InstructionCount, 1u);
}

TEST_P(DebugRunTest, StepOutReturnsOneLevelAtATime) {
    // The first leaf call comes from recurse(0), four levels below main's call.
    RunTo(Address("leaf"));
    const uint32_t stack = mpu->ER[7];
    ASSERT_EQ(StepOut(*mpu), DebugRun::RunUntilStop);
    ASSERT_EQ(RunUntilStop(), StopReason::Target);
    const uint32_t leafSite = CallSite("recurse", "leaf");
    EXPECT_EQ(mpu->PC, leafSite + At(leafSite).length) << "back in recurse(0)";
    EXPECT_EQ(mpu->ER[7], stack + 4);
    EXPECT_EQ(R0(), 1u);

    ASSERT_EQ(StepOut(*mpu), DebugRun::RunUntilStop);
    ASSERT_EQ(RunUntilStop(), StopReason::Target);
    const uint32_t site = CallSite("recurse", "recurse");
    EXPECT_EQ(mpu->PC, site + At(site).length) << "back in recurse(1), not further out";
    EXPECT_EQ(R0(), Recurse(0));
}

TEST_P(DebugRunTest, StepOutOfAnInterruptHandlerReturnsToTheInterruptedCode) {
    mpu->Debug.breakpoints.Add(Address("int_imia0"));
    ASSERT_EQ(RunUntilStop(), StopReason::Breakpoint);
    ASSERT_EQ(mpu->GetRunState(), HandlingException);
    const uint32_t frame = mpu->Read32(mpu->ER[7]);
    const uint32_t stack = mpu->ER[7];
    const uint32_t ticks = Long(kTicks);
    mpu->Debug.breakpoints.Clear();
    ASSERT_EQ(StepOut(*mpu), DebugRun::RunUntilStop);
    ASSERT_EQ(RunUntilStop(), StopReason::Target);
    EXPECT_EQ(mpu->PC, frame & 0xFFFFFF);
    EXPECT_EQ(mpu->CCR, frame >> 24);
    EXPECT_EQ(mpu->ER[7], stack + 4);
    EXPECT_EQ(mpu->GetRunState(), Running);
    EXPECT_EQ(Long(kTicks), ticks + 1);
}

TEST_P(DebugRunTest, ABreakpointOnTheWayEndsAStep) {
    RunTo(CallSite("main", "recurse"));
    mpu->Debug.breakpoints.Add(Address("leaf"));
    ASSERT_EQ(StepOver(*mpu), DebugRun::RunUntilStop);
    EXPECT_EQ(RunUntilStop(), StopReason::Breakpoint);
    EXPECT_EQ(mpu->PC, Address("leaf"));
    EXPECT_FALSE(mpu->Debug.target) << "the step is over";

    // A stopped step leaves nothing behind.
    ASSERT_EQ(StepOut(*mpu), DebugRun::RunUntilStop);
    CancelDebugRun(*mpu);
    mpu->Debug.breakpoints.Clear();
    EXPECT_FALSE(mpu->Debug.Active());
}

INSTANTIATE_TEST_SUITE_P(Behaviours, DebugRunTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ChipExact" : "Standard"; });

TEST(DebugRunLoop, WatchedSlicesRunExactlyAsThreadedOnes) {
    // The same firmware for 50 ms, once unwatched, once with a breakpoint that is never
    // reached, in both behaviours; itu_periodic sleeps between its interrupts. Everything must
    // come out the same.
    const struct {
        const char* rom;
        bool chipExact;
        uint32_t interruptCount; // where the firmware counts its timer interrupts
    } cases[] = {{DEBUG_CALLS_MOT, false, kTicks},
                 {DEBUG_CALLS_MOT, true, kTicks},
                 {ITU_PERIODIC_MOT, false, 0x0FEF14},
                 {ITU_PERIODIC_MOT, true, 0x0FEF14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rom) + (c.chipExact ? " chip-exact" : ""));
        H83048F plain(16.0), watched(16.0);
        for (H83048F* mpu : {&plain, &watched}) {
            ASSERT_TRUE(LoadRomFile(c.rom, mpu->GetMemoryImage()));
            mpu->MaximumSpeed = true;
            mpu->ChipExactRequested = c.chipExact;
            mpu->Reset();
        }
        watched.Debug.breakpoints.Add(0x01FFFE);
        for (int slice = 0; slice < 10; ++slice) {
            plain.RunSlice(5, false);
            watched.RunSlice(5, false);
            ASSERT_EQ(watched.LastStop, StopReason::None);
        }
        EXPECT_GT(plain.Read32(c.interruptCount), 10u) << "the timer interrupt ran";
        EXPECT_EQ(watched.InstructionCount, plain.InstructionCount);
        EXPECT_EQ(watched.StateCount, plain.StateCount);
        EXPECT_EQ(watched.PC, plain.PC);
        EXPECT_EQ(watched.CCR, plain.CCR);
        EXPECT_EQ(watched.GetRunState(), plain.GetRunState());
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(watched.ER[i], plain.ER[i]) << "ER" << i;
        // RAM and the on-chip registers.
        EXPECT_EQ(std::memcmp(watched.GetMemoryImage() + 0x0FEF10,
                              plain.GetMemoryImage() + 0x0FEF10, 0x100000 - 0x0FEF10),
                  0);
    }
}

TEST(InstructionTraceTest, TracesTheFirstInstructionsAndDetaches) {
    auto mpu = LoadDebugCalls();
    std::vector<std::string> lines;
    InstructionTrace trace(3, nullptr, [&](const std::string& line) { lines.push_back(line); });
    trace.Attach(*mpu);
    mpu->Step(); // single steps are traced too
    mpu->RunSlice(1, false);
    EXPECT_TRUE(trace.Finished());
    EXPECT_EQ(mpu->Debug.observer, nullptr);
    ASSERT_EQ(lines.size(), 3u);
    // The start-up code: mov.l #_stack_top,er7, then the three addresses of its copy loop.
    EXPECT_EQ(lines[0].substr(0, 26), "000336  7a 07 00 0f ff 10 ");
    EXPECT_EQ(lines[0].substr(lines[0].size() - 14), "  er7=000FFF10");
    EXPECT_EQ(lines[1].substr(0, 8), "00033C  ");
    EXPECT_NE(lines[1].find("  er0="), std::string::npos);
}

TEST(InstructionTraceTest, MarksExceptionsAndOnlyChangedRegisters) {
    auto mpu = LoadDebugCalls();
    SymbolTable symbols;
    symbols.Add({0x100, "int_imia0", true});
    std::vector<std::string> lines;
    InstructionTrace trace(20000, &symbols,
                           [&](const std::string& line) { lines.push_back(line); });
    trace.Attach(*mpu);
    while (!trace.Finished())
        mpu->RunSlice(1, false);
    size_t exceptions = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("-- ", 0) != 0) continue;
        EXPECT_EQ(lines[i], "-- exception: 000100 <int_imia0>");
        ASSERT_LT(i + 1, lines.size());
        EXPECT_EQ(lines[i + 1].substr(0, 8), "000100  ") << "the handler's first instruction";
        ++exceptions;
    }
    EXPECT_GT(exceptions, 3u);
    EXPECT_EQ(lines.size(), 20000u + exceptions);
}

} // namespace
