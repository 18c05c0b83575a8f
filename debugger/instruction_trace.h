#pragma once

#include "core/debug_stops.h"
#include "debugger/debug_info.h"
#include "debugger/symbol_table.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// A trace of the first instructions the MPU executes, for diffing two runs. Each instruction
// gives one line: FormatDisassemblyLine's "%06X  <bytes>  <instruction>", then the registers
// whose value it changed, in the order er0 to er7, ccr, each as "  er0=0000ABCD" or
// "  ccr=84" (upper-case hexadecimal, fixed widths). An exception taken between two
// instructions (an interrupt, a trap, a reset) gives a line "-- exception: %06X <symbol+off>"
// naming where it went. Once `count` instructions are traced, the trace detaches itself from
// the MPU.
class InstructionTrace final : public InstructionObserver {
  public:
    using LineSink = std::function<void(const std::string& line)>;

    InstructionTrace(uint64_t count, const SymbolTable* symbols, LineSink sink);

    // With line information, a line "FILE:LINE" goes before each instruction whose source line
    // differs from the previous instruction's.
    void ShowLines(const DebugInfo* debug) { debug_ = debug; }
    // Watches `mpu` from its next instruction (no-op for a count of 0).
    void Attach(H83048F& mpu);
    bool Finished() const { return traced_ >= count_; }

    void Before(const H83048F& mpu) override;
    void After(H83048F& mpu) override;

  private:
    uint64_t count_;
    uint64_t traced_ = 0;
    const SymbolTable* symbols_;
    LineSink sink_;
    // Before the instruction being traced.
    uint32_t address_ = 0;
    uint32_t er_[8] = {};
    uint8_t ccr_ = 0;
    const DebugInfo* debug_ = nullptr;
    std::optional<SourcePosition> position_; // of the last traced instruction
    // Where the last traced instruction handed control.
    std::optional<uint32_t> next_;
};
