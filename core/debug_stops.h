#pragma once

#include "core/data_watch.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

class H83048F;

// The places where a running slice stops before executing an instruction, for the debugger.
// While none is set, slices take the threaded run loop untouched; otherwise the watched loop,
// which looks at every instruction the MPU arrives at.

// Breakpoint addresses, sorted. A watched slice looks them up only when the PC leaves the gap
// between two of them that it ran in (GapAround), so the check on every instruction is one
// subtraction and one comparison.
class BreakpointSet {
  public:
    // False when the address was already set / not set.
    bool Add(uint32_t address) {
        auto at = std::lower_bound(addresses_.begin(), addresses_.end(), address);
        if (at != addresses_.end() && *at == address) return false;
        addresses_.insert(at, address);
        return true;
    }
    bool Remove(uint32_t address) {
        auto at = std::lower_bound(addresses_.begin(), addresses_.end(), address);
        if (at == addresses_.end() || *at != address) return false;
        addresses_.erase(at);
        return true;
    }
    // Sets a missing breakpoint, removes a present one; returns whether it is set now.
    bool Toggle(uint32_t address) { return Remove(address) ? false : Add(address); }
    void Clear() { addresses_.clear(); }

    bool Contains(uint32_t address) const {
        return std::binary_search(addresses_.begin(), addresses_.end(), address);
    }
    bool Empty() const { return addresses_.empty(); }
    // The stretch of addresses around `address` that holds no breakpoint, as its first address
    // and its length; a breakpoint at `address` itself lies just before it. A watched slice
    // runs on without looking while the masked PC stays inside.
    struct Gap {
        uint32_t start;
        uint32_t size;
        bool Holds(uint32_t address) const { return address - start < size; }
    };
    Gap GapAround(uint32_t address) const {
        auto above = std::upper_bound(addresses_.begin(), addresses_.end(), address);
        const uint64_t end = above == addresses_.end() ? uint64_t(1) << 32 : *above;
        const uint32_t start = above == addresses_.begin() ? 0 : *(above - 1) + 1;
        return Gap{start, uint32_t(std::min<uint64_t>(end - start, 0xFFFFFFFF))};
    }
    // In ascending order.
    const std::vector<uint32_t>& Addresses() const { return addresses_; }

  private:
    std::vector<uint32_t> addresses_;
};

// Where a debugger run ends: arriving at `address` with the stack pointer at or above
// `stackAtLeast`. The stack bound tells a return to a caller's level apart from a deeper visit
// of the same code (recursion, or an interrupt handler calling it).
struct RunTarget {
    uint32_t address;
    uint32_t stackAtLeast = 0;
};

// Why the last slice ended.
enum class StopReason : uint8_t {
    None,       // it used its budget (or did not run)
    Breakpoint, // the MPU arrived at a breakpoint; PC is its address
    Target,     // the MPU arrived at the debugger's run target
    Sleep,      // a SLEEP instruction executed while DebugStops::stopAfterSleep was set
    Watchpoint, // the last instruction accessed a watched range; DebugStops::watchHit says how
};

// Watches each instruction of a watched slice or a single step: Before with PC at the
// instruction, After right after it executed (Fetch holds its bytes, PC the next address), before
// timers and interrupt acceptance. After may remove the observer.
class InstructionObserver {
  public:
    virtual void Before(const H83048F& mpu) = 0;
    virtual void After(H83048F& mpu) = 0;

  protected:
    ~InstructionObserver() = default;
};

struct DebugStops {
    BreakpointSet breakpoints;
    // One-off stops of the debugger's step over, step out and run to cursor. Any stop, and a
    // reset, clears both.
    std::optional<RunTarget> target;
    // Step out: the first RTS or RTE that leaves the stack pointer above this value returns
    // from the current subroutine; the instruction it returns to, at that stack level, becomes
    // the target.
    std::optional<uint32_t> returnAbove;
    // Not owned; null when nothing watches.
    InstructionObserver* observer = nullptr;
    // A slice ends right after a SLEEP instruction, in either form of the run loop (a headless
    // run that waits for the firmware to finish). It stays set across stops and resets.
    bool stopAfterSleep = false;
    // Data watchpoints, and the access that ended the last slice (kept until the next slice).
    DataWatchSet watches;
    std::optional<WatchHit> watchHit;

    bool Active() const {
        return !breakpoints.Empty() || target || returnAbove || observer || !watches.Empty();
    }
    void ClearOneOffs() {
        target.reset();
        returnAbove.reset();
    }
};
