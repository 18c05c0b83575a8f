#pragma once

// Every instruction handler, inline: the run loops expand them into their dispatch blocks and
// the decode table takes their addresses for single instructions.

#include "core/decode_table.h"
#include "core/ops.h"
#include "core/ops_arithmetic.h"
#include "core/ops_bit.h"
#include "core/ops_branch.h"
#include "core/ops_logic.h"
#include "core/ops_shift.h"
#include "core/ops_transfer.h"

#include "core/chip_states.h"

// One instruction of a run loop's dispatch block, added to the slice's work: its cost from the
// handler in the standard behaviour; in the chip's (Chip true) its states from the manual's
// timing, taken before it runs, with the timers brought up to a counter access it makes. An
// undefined encoding costs the slice's budget. Uses the loop's work, budget, advanced and
// checkpointAt.
#define H8_TIMED_INSTRUCTION(handler)                                                              \
    if constexpr (Chip) {                                                                          \
        const uint32_t chipStates = h8chip::handler(*this);                                        \
        if (CounterAccessAt) [[unlikely]]                                                          \
            SyncCounters(work.States(), advanced, checkpointAt);                                   \
        work.AddInstruction(h8ops::handler(*this) == kUndefined ? budget : chipStates);            \
    } else {                                                                                       \
        uint32_t cost = h8ops::handler(*this);                                                     \
        work.AddInstruction(cost == kUndefined ? budget : cost);                                   \
    }
