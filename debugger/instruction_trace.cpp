#include "debugger/instruction_trace.h"

#include "core/h83048f.h"
#include "debugger/code_location.h"
#include "debugger/disassembler.h"

#include <cstdio>
#include <utility>

InstructionTrace::InstructionTrace(uint64_t count, const SymbolTable* symbols, LineSink sink)
    : count_(count), symbols_(symbols), sink_(std::move(sink)) {}

void InstructionTrace::Attach(H83048F& mpu) {
    if (!Finished()) mpu.Debug.observer = this;
}

void InstructionTrace::Before(const H83048F& mpu) {
    address_ = mpu.PC & mpu.AddressMask;
    if (next_ && *next_ != address_) sink_("-- exception: " + DescribeAddress(address_, symbols_));
    if (debug_) {
        std::optional<SourcePosition> position = debug_->PositionAt(address_);
        if (position &&
            (!position_ || position_->file != position->file || position_->line != position->line))
            sink_(debug_->DescribePosition(address_));
        position_ = position;
    }
    for (int i = 0; i < 8; ++i)
        er_[i] = mpu.ER[i];
    ccr_ = mpu.CCR;
}

void InstructionTrace::After(H83048F& mpu) {
    std::string line = FormatDisassemblyLine(Disassemble(mpu.Fetch, address_, symbols_));
    char field[24];
    for (int i = 0; i < 8; ++i) {
        if (mpu.ER[i] == er_[i]) continue;
        std::snprintf(field, sizeof field, "  er%d=%08X", i, mpu.ER[i]);
        line += field;
    }
    if (mpu.CCR != ccr_) {
        std::snprintf(field, sizeof field, "  ccr=%02X", uint8_t(mpu.CCR));
        line += field;
    }
    sink_(line);
    next_ = mpu.PC & mpu.AddressMask;
    if (++traced_ >= count_ && mpu.Debug.observer == this) mpu.Debug.observer = nullptr;
}
