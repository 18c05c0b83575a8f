// The run pump's pacing: 20 ms between the tick readings of running passes, a sleep only when
// more than 10 ms remain, measured from the previous pass's reading taken before its sleep.

#include "app/run_pacer.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Real time as the pacer sees it: the tick it reads, advanced by its sleeps and by the
// slices' own run time.
struct FakeTime {
    uint32_t tick = 0;
    std::vector<uint32_t> sleeps;
    RunPacer Pacer() {
        return RunPacer([this] { return tick; },
                        [this](uint32_t ms) {
                            sleeps.push_back(ms);
                            tick += ms;
                        });
    }
};

struct GapCase {
    const char* what;
    uint32_t gap;   // ms between the previous running pass's reading and this one's
    uint32_t sleep; // 0: no sleep
};

class PacerGap : public ::testing::TestWithParam<GapCase> {};

TEST_P(PacerGap, SleepsOnlyWhenMoreThanTenMillisecondsRemain) {
    const GapCase& c = GetParam();
    FakeTime time;
    RunPacer pacer = time.Pacer();
    int slices = 0;
    pacer.Pass([&] { ++slices; }); // sleeps 20 from the construction reading
    time.sleeps.clear();
    const uint32_t previous = pacer.Last();
    time.tick = previous + c.gap;
    pacer.Pass([&] { ++slices; });
    EXPECT_EQ(slices, 2);
    if (c.sleep == 0)
        EXPECT_TRUE(time.sleeps.empty()) << c.what;
    else
        EXPECT_EQ(time.sleeps, std::vector<uint32_t>{c.sleep}) << c.what;
    EXPECT_EQ(pacer.Last(), previous + c.gap) << "the reading before the sleep is kept";
}

INSTANTIATE_TEST_SUITE_P(Gaps, PacerGap,
                         ::testing::Values(GapCase{"3 ms later: 17 ms remain", 3, 17},
                                           GapCase{"9 ms later: 11 ms remain", 9, 11},
                                           GapCase{"10 ms later: exactly 10 remain, no sleep", 10,
                                                   0},
                                           GapCase{"12 ms later: 8 remain, no sleep", 12, 0},
                                           GapCase{"a slice longer than 20 ms", 35, 0},
                                           GapCase{"stopped for a while", 5000, 0}));

TEST(RunPacer, FirstPassMeasuresFromTheLoopStart) {
    FakeTime time;
    time.tick = 500;
    RunPacer pacer = time.Pacer();
    time.tick = 504;
    pacer.Pass([] {});
    EXPECT_EQ(time.sleeps, std::vector<uint32_t>{16});
}

// Slices of 1 ms with nothing else to do: each pass measures from the previous pass's reading
// taken before its sleep, so every other pass sleeps and one slice runs per 21 ms.
TEST(RunPacer, QuickSlicesAlternateBetweenSleepingAndNot) {
    FakeTime time;
    RunPacer pacer = time.Pacer();
    for (int i = 0; i < 8; ++i)
        pacer.Pass([&] { time.tick += 1; });
    // Sleeps: 20 from the start, then 19 after every pass that did not sleep; the readings
    // are 0, 21, 22, 42, 43, 63, 64, 84.
    EXPECT_EQ(time.sleeps, (std::vector<uint32_t>{20, 19, 19, 19}));
    EXPECT_EQ(pacer.Last(), 84u);
    EXPECT_EQ(time.tick, 85u);
}

} // namespace
