// Stepping by source line on the source-level debugging firmware, built unoptimised and
// optimised: into and over calls, back into the caller, a line that waits for a timer
// interrupt (whose handler has line information of its own), run to a line, and stopping a
// step early. The MPU runs in ordinary slices, as the GUI and corvane-run run it.

#include "core/h83048f.h"
#include "debugger/coff_symbols.h"
#include "debugger/debug_info.h"
#include "debugger/line_step.h"
#include "loader/srecord_loader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class LineStepTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        std::string error;
        std::optional<DebugInfo> info = ReadCoffDebugInfoFile(CoffPathBeside(GetParam()), &error);
        ASSERT_TRUE(info) << error;
        debug = std::move(*info);
        mainFile = debug.FindFile("main.c");
        ASSERT_GE(mainFile, 0);
        mpu = std::make_unique<H83048F>(16.0);
        ASSERT_TRUE(LoadRomFile(GetParam(), mpu->GetMemoryImage()));
        mpu->MaximumSpeed = true;
        mpu->Reset();
    }

    // Runs 20 ms slices until one stops; false when none did within two seconds.
    bool RunUntilStop() {
        for (int slice = 0; slice < 100; ++slice) {
            mpu->RunSlice(20, false);
            if (mpu->LastStop != StopReason::None) return true;
        }
        return false;
    }

    void Run(DebugRun run) {
        if (run == DebugRun::RunUntilStop) {
            ASSERT_TRUE(RunUntilStop());
        }
        EXPECT_FALSE(stepper.Active());
        EXPECT_EQ(mpu->Debug.observer, nullptr);
    }

    void RunToLine(uint32_t line) {
        std::optional<DebugRun> run = stepper.RunToLine(*mpu, mainFile, line);
        ASSERT_TRUE(run);
        Run(*run);
        ASSERT_EQ(Line(), line);
    }

    uint32_t Pc() const { return mpu->PC & mpu->AddressMask; }
    uint32_t Line() const {
        const DebugLine* line = debug.LineAt(Pc());
        return line ? line->line : 0;
    }
    std::string Function() const {
        const DebugFunction* function = debug.FunctionAt(Pc());
        return function ? function->name : "";
    }
    bool AtLineStart() const {
        const DebugLine* line = debug.LineAt(Pc());
        return line && line->address == Pc();
    }
    uint32_t Static(const char* name) const {
        const DebugVariable* v = debug.FindVariable(name, Pc());
        EXPECT_TRUE(v && v->storage == DebugVariable::Storage::Static) << name;
        return v ? uint32_t(v->location) : 0;
    }

    DebugInfo debug;
    int mainFile = -1;
    std::unique_ptr<H83048F> mpu;
    LineStepper stepper{debug};
};

TEST_P(LineStepTest, WaitingLineServesTheTimerInterruptAndEndsOnTheNextLine) {
    RunToLine(37);
    EXPECT_LT(mpu->Read16(Static("s_ticks")), 3u);
    for (bool into : {true, false}) {
        SCOPED_TRACE(into ? "into" : "over");
        // The loop's own line repeats until the handler has counted three ticks; the handler's
        // lines never end the step.
        while (Line() == 37) {
            Run(into ? stepper.StepInto(*mpu) : stepper.StepOver(*mpu));
            EXPECT_EQ(Function(), "main");
            EXPECT_TRUE(AtLineStart());
        }
        if (!into) break;
        EXPECT_GT(Line(), 37u);
        EXPECT_EQ(mpu->Read16(Static("s_ticks")), 3u);
    }
}

TEST_P(LineStepTest, StepIntoACallStopsAfterItsPrologueAndComesBackToTheCaller) {
    RunToLine(41);
    const uint32_t callerStack = mpu->ER[7];
    Run(stepper.StepInto(*mpu));
    EXPECT_EQ(Function(), "fact");
    EXPECT_EQ(Pc(), *debug.BreakAddressOf(*debug.FindFunction("fact")));
    EXPECT_LT(mpu->ER[7], callerStack);

    // Out of the recursion line by line: every stop is the start of a line, and main's next
    // line comes with fact(5) stored.
    int steps = 0;
    while (Function() != "main" && ++steps < 200) {
        Run(stepper.StepInto(*mpu));
        EXPECT_TRUE(AtLineStart()) << std::hex << Pc();
    }
    EXPECT_EQ(Function(), "main");
    EXPECT_EQ(mpu->ER[7], callerStack);
    EXPECT_NE(Line(), 41u);
    EXPECT_EQ(mpu->Read32(Static("g_results")), 120u);
}

TEST_P(LineStepTest, StepOverRunsCallsThroughWithinTheFunction) {
    RunToLine(41);
    const uint32_t stack = mpu->ER[7];
    int steps = 0;
    while (mpu->Read32(Static("g_results")) != 120u && ++steps < 10) {
        Run(stepper.StepOver(*mpu));
        EXPECT_EQ(Function(), "main");
        EXPECT_EQ(mpu->ER[7], stack);
    }
    EXPECT_LT(steps, 3);
    EXPECT_NE(Line(), 41u);
}

TEST_P(LineStepTest, RunToLineStopsAtItsFirstArrivalAndABreakpointOnTheWayComesFirst) {
    RunToLine(24);
    EXPECT_EQ(Function(), "fact");
    const uint32_t factBreak = *debug.BreakAddressOf(*debug.FindFunction("fact"));
    mpu->Debug.breakpoints.Add(factBreak);
    std::optional<DebugRun> run = stepper.RunToLine(*mpu, mainFile, 42);
    ASSERT_TRUE(run);
    ASSERT_TRUE(RunUntilStop());
    EXPECT_EQ(mpu->LastStop, StopReason::Breakpoint);
    EXPECT_EQ(Pc(), factBreak);
    stepper.Cancel(*mpu);
    EXPECT_EQ(mpu->Debug.observer, nullptr);

    // A line without code: there is nothing after the file's last line.
    EXPECT_FALSE(stepper.RunToLine(*mpu, mainFile, 1000));
    EXPECT_EQ(mpu->Debug.observer, nullptr);
}

TEST_P(LineStepTest, StoppingALongStepDetachesIt) {
    RunToLine(37);
    ASSERT_EQ(stepper.StepInto(*mpu), DebugRun::RunUntilStop);
    // A few single steps (watched too, one of them into the timer's handler) are far from the
    // three ticks the line waits for.
    for (int i = 0; i < 5; ++i)
        mpu->RunSlice(1, true);
    EXPECT_TRUE(stepper.Active());
    stepper.Cancel(*mpu);
    EXPECT_FALSE(stepper.Active());
    EXPECT_FALSE(mpu->Debug.Active());
}

TEST_P(LineStepTest, StepIntoRunsThroughACallOfCodeWithoutLineInformation) {
    // fact without its lines is like a library routine built without -g.
    const int fact = int(debug.FindFunction("fact") - debug.functions.data());
    std::erase_if(debug.lines, [&](const DebugLine& l) { return l.function == fact; });
    RunToLine(41);
    const uint32_t stack = mpu->ER[7];
    Run(stepper.StepInto(*mpu));
    EXPECT_EQ(Function(), "main");
    EXPECT_EQ(mpu->ER[7], stack);
    EXPECT_TRUE(AtLineStart());
    EXPECT_EQ(mpu->Read32(Static("g_results")), 120u);
}

TEST_P(LineStepTest, WithoutLineInformationItIsOneInstruction) {
    mpu->Reset();
    const uint32_t pc = Pc();
    ASSERT_EQ(debug.LineAt(pc), nullptr);
    EXPECT_EQ(stepper.StepInto(*mpu), DebugRun::Done);
    EXPECT_NE(Pc(), pc);
    EXPECT_EQ(mpu->Debug.observer, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Builds, LineStepTest,
                         ::testing::Values(SOURCEDEBUG_MOT, SOURCEDEBUG_O2_MOT),
                         [](const auto& info) { return info.index == 0 ? "O0" : "O2"; });

} // namespace
