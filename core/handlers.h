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
