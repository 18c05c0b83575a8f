// The first-level decode table: one handler per first instruction byte. Handlers look at the
// following bytes themselves, through small switches or tables of their own.

#include "core/ops.h"

// clang-format off
const InstructionHandler kDecodeTable[256] = {
    OpNop, OpPrefix01, OpStcReg, OpLdcReg,  // 00-03
    OpOrc, OpXorc, OpAndc, OpLdcImm,  // 04-07
    OpAddB_RR, OpAddW_RR, OpIncB_AddL, OpAddsInc,  // 08-0B
    OpMovB_RR, OpMovW_RR, OpAddx_RR, OpDaa_MovL,  // 0C-0F
    OpShift10, OpShift11, OpRotate12, OpRotate13,  // 10-13
    OpOrB_RR, OpXorB_RR, OpAndB_RR, OpUnaryGroup,  // 14-17
    OpSubB_RR, OpSubW_RR, OpDecB_SubL, OpSubsDec,  // 18-1B
    OpCmpB_RR, OpCmpW_RR, OpSubx_RR, OpDas_CmpL,  // 1C-1F
    OpMovB_Abs8Load, OpMovB_Abs8Load, OpMovB_Abs8Load, OpMovB_Abs8Load,  // 20-23
    OpMovB_Abs8Load, OpMovB_Abs8Load, OpMovB_Abs8Load, OpMovB_Abs8Load,  // 24-27
    OpMovB_Abs8Load, OpMovB_Abs8Load, OpMovB_Abs8Load, OpMovB_Abs8Load,  // 28-2B
    OpMovB_Abs8Load, OpMovB_Abs8Load, OpMovB_Abs8Load, OpMovB_Abs8Load,  // 2C-2F
    OpMovB_Abs8Store, OpMovB_Abs8Store, OpMovB_Abs8Store, OpMovB_Abs8Store,  // 30-33
    OpMovB_Abs8Store, OpMovB_Abs8Store, OpMovB_Abs8Store, OpMovB_Abs8Store,  // 34-37
    OpMovB_Abs8Store, OpMovB_Abs8Store, OpMovB_Abs8Store, OpMovB_Abs8Store,  // 38-3B
    OpMovB_Abs8Store, OpMovB_Abs8Store, OpMovB_Abs8Store, OpMovB_Abs8Store,  // 3C-3F
    OpBcc8, OpBcc8, OpBcc8, OpBcc8,  // 40-43
    OpBcc8, OpBcc8, OpBcc8, OpBcc8,  // 44-47
    OpBcc8, OpBcc8, OpBcc8, OpBcc8,  // 48-4B
    OpBcc8, OpBcc8, OpBcc8, OpBcc8,  // 4C-4F
    OpMulxuB, OpDivxuB, OpMulxuW, OpDivxuW,  // 50-53
    OpRts, OpBsr8, OpRte, OpTrapa,  // 54-57
    OpBcc16, OpJmpReg, OpJmpAbs, OpJmpIndirect,  // 58-5B
    OpBsr16, OpJsrReg, OpJsrAbs, OpJsrIndirect,  // 5C-5F
    OpBitReg_Rn, OpBitReg_Rn, OpBitReg_Rn, OpBitReg_Rn,  // 60-63
    OpOrW_RR, OpXorW_RR, OpAndW_RR, OpBitReg_StoreImm,  // 64-67
    OpMovB_Indirect, OpMovW_Indirect, OpMovB_Absolute, OpMovW_Absolute,  // 68-6B
    OpMovB_PostIncPreDec, OpMovW_PostIncPreDec, OpMovB_Disp16, OpMovW_Disp16,  // 6C-6F
    OpBitReg_Imm, OpBitReg_Imm, OpBitReg_Imm, OpBitReg_Imm,  // 70-73
    OpBitReg_Logic, OpBitReg_Logic, OpBitReg_Logic, OpBitReg_Logic,  // 74-77
    OpMov_Disp24, OpImm16Group, OpImm32Group, OpEepmov,  // 78-7B
    OpBitMem_7C, OpBitMem_7D, OpBitMem_7E, OpBitMem_7F,  // 7C-7F
    OpAddB_Imm, OpAddB_Imm, OpAddB_Imm, OpAddB_Imm,  // 80-83
    OpAddB_Imm, OpAddB_Imm, OpAddB_Imm, OpAddB_Imm,  // 84-87
    OpAddB_Imm, OpAddB_Imm, OpAddB_Imm, OpAddB_Imm,  // 88-8B
    OpAddB_Imm, OpAddB_Imm, OpAddB_Imm, OpAddB_Imm,  // 8C-8F
    OpAddx_Imm, OpAddx_Imm, OpAddx_Imm, OpAddx_Imm,  // 90-93
    OpAddx_Imm, OpAddx_Imm, OpAddx_Imm, OpAddx_Imm,  // 94-97
    OpAddx_Imm, OpAddx_Imm, OpAddx_Imm, OpAddx_Imm,  // 98-9B
    OpAddx_Imm, OpAddx_Imm, OpAddx_Imm, OpAddx_Imm,  // 9C-9F
    OpCmpB_Imm, OpCmpB_Imm, OpCmpB_Imm, OpCmpB_Imm,  // A0-A3
    OpCmpB_Imm, OpCmpB_Imm, OpCmpB_Imm, OpCmpB_Imm,  // A4-A7
    OpCmpB_Imm, OpCmpB_Imm, OpCmpB_Imm, OpCmpB_Imm,  // A8-AB
    OpCmpB_Imm, OpCmpB_Imm, OpCmpB_Imm, OpCmpB_Imm,  // AC-AF
    OpSubx_Imm, OpSubx_Imm, OpSubx_Imm, OpSubx_Imm,  // B0-B3
    OpSubx_Imm, OpSubx_Imm, OpSubx_Imm, OpSubx_Imm,  // B4-B7
    OpSubx_Imm, OpSubx_Imm, OpSubx_Imm, OpSubx_Imm,  // B8-BB
    OpSubx_Imm, OpSubx_Imm, OpSubx_Imm, OpSubx_Imm,  // BC-BF
    OpOrB_Imm, OpOrB_Imm, OpOrB_Imm, OpOrB_Imm,  // C0-C3
    OpOrB_Imm, OpOrB_Imm, OpOrB_Imm, OpOrB_Imm,  // C4-C7
    OpOrB_Imm, OpOrB_Imm, OpOrB_Imm, OpOrB_Imm,  // C8-CB
    OpOrB_Imm, OpOrB_Imm, OpOrB_Imm, OpOrB_Imm,  // CC-CF
    OpXorB_Imm, OpXorB_Imm, OpXorB_Imm, OpXorB_Imm,  // D0-D3
    OpXorB_Imm, OpXorB_Imm, OpXorB_Imm, OpXorB_Imm,  // D4-D7
    OpXorB_Imm, OpXorB_Imm, OpXorB_Imm, OpXorB_Imm,  // D8-DB
    OpXorB_Imm, OpXorB_Imm, OpXorB_Imm, OpXorB_Imm,  // DC-DF
    OpAndB_Imm, OpAndB_Imm, OpAndB_Imm, OpAndB_Imm,  // E0-E3
    OpAndB_Imm, OpAndB_Imm, OpAndB_Imm, OpAndB_Imm,  // E4-E7
    OpAndB_Imm, OpAndB_Imm, OpAndB_Imm, OpAndB_Imm,  // E8-EB
    OpAndB_Imm, OpAndB_Imm, OpAndB_Imm, OpAndB_Imm,  // EC-EF
    OpMovB_Imm, OpMovB_Imm, OpMovB_Imm, OpMovB_Imm,  // F0-F3
    OpMovB_Imm, OpMovB_Imm, OpMovB_Imm, OpMovB_Imm,  // F4-F7
    OpMovB_Imm, OpMovB_Imm, OpMovB_Imm, OpMovB_Imm,  // F8-FB
    OpMovB_Imm, OpMovB_Imm, OpMovB_Imm, OpMovB_Imm,  // FC-FF
};
// clang-format on
