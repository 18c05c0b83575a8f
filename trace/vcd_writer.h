#pragma once

#include "trace/edge_timeline.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A Value Change Dump of pins over emulated time. The timescale is the coarsest of 1 ns, 100 ps,
// ... 1 fs in which a state of the clock is a whole number of units (100 ps at 16 MHz, 1 ns at
// 1 MHz), so every change lies exactly on its state; a clock that no decimal unit divides is
// rounded to 1 ps. Each pin is a wire named as in the hardware manual (P91).
class VcdFile {
  public:
    // Writes the header for `pins` (pin numbers, ascending) to `out`, which stays the caller's.
    VcdFile(std::FILE* out, double clockMHz, const std::vector<int>& pins);
    // Writes what is buffered; the caller's file stays open.
    ~VcdFile();
    VcdFile(const VcdFile&) = delete;
    VcdFile& operator=(const VcdFile&) = delete;
    // A level change; changes of pins not in the file are ignored. States never decrease.
    void Change(uint64_t state, int pin, bool level);
    // Ends the dump with a last time stamp, so a viewer shows the levels up to `state`.
    void End(uint64_t state);
    const std::string& Timescale() const { return timescale_; }
    // The time of a state in the file's units.
    uint64_t Time(uint64_t state) const;

  private:
    static constexpr size_t kBufferSize = 1 << 16;
    void Stamp(uint64_t state);
    void WriteOut();

    std::FILE* out_;
    // Room for a stamp and a change beyond kBufferSize.
    char buffer_[kBufferSize + 64];
    size_t used_ = 0;
    std::string timescale_;
    uint64_t unitsPerState_ = 0; // 0: rounded from statePs_
    double statePs_;
    char ids_[kPinCount] = {};
    bool stamped_ = false;
    uint64_t lastTime_ = 0;
};

// The live writer: a sink of the machine's line trace that writes each change as it is known.
class VcdWriter final : public EdgeTimeline {
  public:
    VcdWriter(std::FILE* out, double clockMHz, const std::vector<int>& pins)
        : file_(out, clockMHz, pins) {}
    // Writes what is held (frames still on the line) and the last time stamp.
    void Finish(uint64_t state) {
        Flush();
        file_.End(state);
    }

  protected:
    void Edge(uint64_t state, int pin, bool level) override { file_.Change(state, pin, level); }

  private:
    VcdFile file_;
};
