#pragma once

#include <cstdint>
#include <functional>

// Paces the run slices of the running MPU against real time. Each running pass reads the
// millisecond tick; if the previous running pass's reading is less than 20 ms old it sleeps,
// but only when more than 10 ms remain, then runs one slice. The pass remembers the tick it
// read before any sleep, so consecutive passes measure from each other's first reading; the
// core's own time base does the fine pacing.
class RunPacer {
  public:
    static constexpr uint32_t kSliceMs = 20;
    static constexpr uint32_t kLongestNoSleepWait = 10;

    using Clock = std::function<uint32_t()>;
    using Sleep = std::function<void(uint32_t milliseconds)>;

    RunPacer(Clock clock, Sleep sleep);

    // One running pass: sleeps if the rule asks for it, then calls `slice`.
    void Pass(const std::function<void()>& slice);

    // The tick of the last running pass (or of construction).
    uint32_t Last() const { return last_; }

  private:
    Clock clock_;
    Sleep sleep_;
    uint32_t last_;
};
