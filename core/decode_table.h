#pragma once

// The first-level decode table as a list: one handler per first instruction byte. Handlers look
// at the following bytes themselves. The list builds both the handler table and the run loop's
// dispatch, which keeps one indirect jump per handler so the host predicts each well.

// clang-format off
#define H8_DECODE_TABLE(X) \
    X(0x00, OpNop) X(0x01, OpPrefix01) X(0x02, OpStcReg) X(0x03, OpLdcReg) \
    X(0x04, OpOrc) X(0x05, OpXorc) X(0x06, OpAndc) X(0x07, OpLdcImm) \
    X(0x08, OpAddB_RR) X(0x09, OpAddW_RR) X(0x0A, OpIncB_AddL) X(0x0B, OpAddsInc) \
    X(0x0C, OpMovB_RR) X(0x0D, OpMovW_RR) X(0x0E, OpAddx_RR) X(0x0F, OpDaa_MovL) \
    X(0x10, OpShift10) X(0x11, OpShift11) X(0x12, OpRotate12) X(0x13, OpRotate13) \
    X(0x14, OpOrB_RR) X(0x15, OpXorB_RR) X(0x16, OpAndB_RR) X(0x17, OpUnaryGroup) \
    X(0x18, OpSubB_RR) X(0x19, OpSubW_RR) X(0x1A, OpDecB_SubL) X(0x1B, OpSubsDec) \
    X(0x1C, OpCmpB_RR) X(0x1D, OpCmpW_RR) X(0x1E, OpSubx_RR) X(0x1F, OpDas_CmpL) \
    X(0x20, OpMovB_Abs8Load) X(0x21, OpMovB_Abs8Load) X(0x22, OpMovB_Abs8Load) X(0x23, OpMovB_Abs8Load) \
    X(0x24, OpMovB_Abs8Load) X(0x25, OpMovB_Abs8Load) X(0x26, OpMovB_Abs8Load) X(0x27, OpMovB_Abs8Load) \
    X(0x28, OpMovB_Abs8Load) X(0x29, OpMovB_Abs8Load) X(0x2A, OpMovB_Abs8Load) X(0x2B, OpMovB_Abs8Load) \
    X(0x2C, OpMovB_Abs8Load) X(0x2D, OpMovB_Abs8Load) X(0x2E, OpMovB_Abs8Load) X(0x2F, OpMovB_Abs8Load) \
    X(0x30, OpMovB_Abs8Store) X(0x31, OpMovB_Abs8Store) X(0x32, OpMovB_Abs8Store) X(0x33, OpMovB_Abs8Store) \
    X(0x34, OpMovB_Abs8Store) X(0x35, OpMovB_Abs8Store) X(0x36, OpMovB_Abs8Store) X(0x37, OpMovB_Abs8Store) \
    X(0x38, OpMovB_Abs8Store) X(0x39, OpMovB_Abs8Store) X(0x3A, OpMovB_Abs8Store) X(0x3B, OpMovB_Abs8Store) \
    X(0x3C, OpMovB_Abs8Store) X(0x3D, OpMovB_Abs8Store) X(0x3E, OpMovB_Abs8Store) X(0x3F, OpMovB_Abs8Store) \
    X(0x40, OpBcc8) X(0x41, OpBcc8) X(0x42, OpBcc8) X(0x43, OpBcc8) \
    X(0x44, OpBcc8) X(0x45, OpBcc8) X(0x46, OpBcc8) X(0x47, OpBcc8) \
    X(0x48, OpBcc8) X(0x49, OpBcc8) X(0x4A, OpBcc8) X(0x4B, OpBcc8) \
    X(0x4C, OpBcc8) X(0x4D, OpBcc8) X(0x4E, OpBcc8) X(0x4F, OpBcc8) \
    X(0x50, OpMulxuB) X(0x51, OpDivxuB) X(0x52, OpMulxuW) X(0x53, OpDivxuW) \
    X(0x54, OpRts) X(0x55, OpBsr8) X(0x56, OpRte) X(0x57, OpTrapa) \
    X(0x58, OpBcc16) X(0x59, OpJmpReg) X(0x5A, OpJmpAbs) X(0x5B, OpJmpIndirect) \
    X(0x5C, OpBsr16) X(0x5D, OpJsrReg) X(0x5E, OpJsrAbs) X(0x5F, OpJsrIndirect) \
    X(0x60, OpBitReg_Rn) X(0x61, OpBitReg_Rn) X(0x62, OpBitReg_Rn) X(0x63, OpBitReg_Rn) \
    X(0x64, OpOrW_RR) X(0x65, OpXorW_RR) X(0x66, OpAndW_RR) X(0x67, OpBitReg_StoreImm) \
    X(0x68, OpMovB_Indirect) X(0x69, OpMovW_Indirect) X(0x6A, OpMovB_Absolute) X(0x6B, OpMovW_Absolute) \
    X(0x6C, OpMovB_PostIncPreDec) X(0x6D, OpMovW_PostIncPreDec) X(0x6E, OpMovB_Disp16) X(0x6F, OpMovW_Disp16) \
    X(0x70, OpBitReg_Imm) X(0x71, OpBitReg_Imm) X(0x72, OpBitReg_Imm) X(0x73, OpBitReg_Imm) \
    X(0x74, OpBitReg_Logic) X(0x75, OpBitReg_Logic) X(0x76, OpBitReg_Logic) X(0x77, OpBitReg_Logic) \
    X(0x78, OpMov_Disp24) X(0x79, OpImm16Group) X(0x7A, OpImm32Group) X(0x7B, OpEepmov) \
    X(0x7C, OpBitMem_7C) X(0x7D, OpBitMem_7D) X(0x7E, OpBitMem_7E) X(0x7F, OpBitMem_7F) \
    X(0x80, OpAddB_Imm) X(0x81, OpAddB_Imm) X(0x82, OpAddB_Imm) X(0x83, OpAddB_Imm) \
    X(0x84, OpAddB_Imm) X(0x85, OpAddB_Imm) X(0x86, OpAddB_Imm) X(0x87, OpAddB_Imm) \
    X(0x88, OpAddB_Imm) X(0x89, OpAddB_Imm) X(0x8A, OpAddB_Imm) X(0x8B, OpAddB_Imm) \
    X(0x8C, OpAddB_Imm) X(0x8D, OpAddB_Imm) X(0x8E, OpAddB_Imm) X(0x8F, OpAddB_Imm) \
    X(0x90, OpAddx_Imm) X(0x91, OpAddx_Imm) X(0x92, OpAddx_Imm) X(0x93, OpAddx_Imm) \
    X(0x94, OpAddx_Imm) X(0x95, OpAddx_Imm) X(0x96, OpAddx_Imm) X(0x97, OpAddx_Imm) \
    X(0x98, OpAddx_Imm) X(0x99, OpAddx_Imm) X(0x9A, OpAddx_Imm) X(0x9B, OpAddx_Imm) \
    X(0x9C, OpAddx_Imm) X(0x9D, OpAddx_Imm) X(0x9E, OpAddx_Imm) X(0x9F, OpAddx_Imm) \
    X(0xA0, OpCmpB_Imm) X(0xA1, OpCmpB_Imm) X(0xA2, OpCmpB_Imm) X(0xA3, OpCmpB_Imm) \
    X(0xA4, OpCmpB_Imm) X(0xA5, OpCmpB_Imm) X(0xA6, OpCmpB_Imm) X(0xA7, OpCmpB_Imm) \
    X(0xA8, OpCmpB_Imm) X(0xA9, OpCmpB_Imm) X(0xAA, OpCmpB_Imm) X(0xAB, OpCmpB_Imm) \
    X(0xAC, OpCmpB_Imm) X(0xAD, OpCmpB_Imm) X(0xAE, OpCmpB_Imm) X(0xAF, OpCmpB_Imm) \
    X(0xB0, OpSubx_Imm) X(0xB1, OpSubx_Imm) X(0xB2, OpSubx_Imm) X(0xB3, OpSubx_Imm) \
    X(0xB4, OpSubx_Imm) X(0xB5, OpSubx_Imm) X(0xB6, OpSubx_Imm) X(0xB7, OpSubx_Imm) \
    X(0xB8, OpSubx_Imm) X(0xB9, OpSubx_Imm) X(0xBA, OpSubx_Imm) X(0xBB, OpSubx_Imm) \
    X(0xBC, OpSubx_Imm) X(0xBD, OpSubx_Imm) X(0xBE, OpSubx_Imm) X(0xBF, OpSubx_Imm) \
    X(0xC0, OpOrB_Imm) X(0xC1, OpOrB_Imm) X(0xC2, OpOrB_Imm) X(0xC3, OpOrB_Imm) \
    X(0xC4, OpOrB_Imm) X(0xC5, OpOrB_Imm) X(0xC6, OpOrB_Imm) X(0xC7, OpOrB_Imm) \
    X(0xC8, OpOrB_Imm) X(0xC9, OpOrB_Imm) X(0xCA, OpOrB_Imm) X(0xCB, OpOrB_Imm) \
    X(0xCC, OpOrB_Imm) X(0xCD, OpOrB_Imm) X(0xCE, OpOrB_Imm) X(0xCF, OpOrB_Imm) \
    X(0xD0, OpXorB_Imm) X(0xD1, OpXorB_Imm) X(0xD2, OpXorB_Imm) X(0xD3, OpXorB_Imm) \
    X(0xD4, OpXorB_Imm) X(0xD5, OpXorB_Imm) X(0xD6, OpXorB_Imm) X(0xD7, OpXorB_Imm) \
    X(0xD8, OpXorB_Imm) X(0xD9, OpXorB_Imm) X(0xDA, OpXorB_Imm) X(0xDB, OpXorB_Imm) \
    X(0xDC, OpXorB_Imm) X(0xDD, OpXorB_Imm) X(0xDE, OpXorB_Imm) X(0xDF, OpXorB_Imm) \
    X(0xE0, OpAndB_Imm) X(0xE1, OpAndB_Imm) X(0xE2, OpAndB_Imm) X(0xE3, OpAndB_Imm) \
    X(0xE4, OpAndB_Imm) X(0xE5, OpAndB_Imm) X(0xE6, OpAndB_Imm) X(0xE7, OpAndB_Imm) \
    X(0xE8, OpAndB_Imm) X(0xE9, OpAndB_Imm) X(0xEA, OpAndB_Imm) X(0xEB, OpAndB_Imm) \
    X(0xEC, OpAndB_Imm) X(0xED, OpAndB_Imm) X(0xEE, OpAndB_Imm) X(0xEF, OpAndB_Imm) \
    X(0xF0, OpMovB_Imm) X(0xF1, OpMovB_Imm) X(0xF2, OpMovB_Imm) X(0xF3, OpMovB_Imm) \
    X(0xF4, OpMovB_Imm) X(0xF5, OpMovB_Imm) X(0xF6, OpMovB_Imm) X(0xF7, OpMovB_Imm) \
    X(0xF8, OpMovB_Imm) X(0xF9, OpMovB_Imm) X(0xFA, OpMovB_Imm) X(0xFB, OpMovB_Imm) \
    X(0xFC, OpMovB_Imm) X(0xFD, OpMovB_Imm) X(0xFE, OpMovB_Imm) X(0xFF, OpMovB_Imm)

// clang-format on

// Each distinct handler of the table once: the run loops build one dispatch block per handler.
// clang-format off
#define H8_HANDLER_LIST(X) \
    X(OpNop) X(OpPrefix01) X(OpStcReg) X(OpLdcReg) X(OpOrc) X(OpXorc) X(OpAndc) X(OpLdcImm) \
    X(OpAddB_RR) X(OpAddW_RR) X(OpIncB_AddL) X(OpAddsInc) X(OpMovB_RR) X(OpMovW_RR) X(OpAddx_RR) \
    X(OpDaa_MovL) X(OpShift10) X(OpShift11) X(OpRotate12) X(OpRotate13) X(OpOrB_RR) X(OpXorB_RR) \
    X(OpAndB_RR) X(OpUnaryGroup) X(OpSubB_RR) X(OpSubW_RR) X(OpDecB_SubL) X(OpSubsDec) \
    X(OpCmpB_RR) X(OpCmpW_RR) X(OpSubx_RR) X(OpDas_CmpL) X(OpMovB_Abs8Load) X(OpMovB_Abs8Store) \
    X(OpBcc8) X(OpMulxuB) X(OpDivxuB) X(OpMulxuW) X(OpDivxuW) X(OpRts) X(OpBsr8) X(OpRte) \
    X(OpTrapa) X(OpBcc16) X(OpJmpReg) X(OpJmpAbs) X(OpJmpIndirect) X(OpBsr16) X(OpJsrReg) \
    X(OpJsrAbs) X(OpJsrIndirect) X(OpBitReg_Rn) X(OpOrW_RR) X(OpXorW_RR) X(OpAndW_RR) \
    X(OpBitReg_StoreImm) X(OpMovB_Indirect) X(OpMovW_Indirect) X(OpMovB_Absolute) \
    X(OpMovW_Absolute) X(OpMovB_PostIncPreDec) X(OpMovW_PostIncPreDec) X(OpMovB_Disp16) \
    X(OpMovW_Disp16) X(OpBitReg_Imm) X(OpBitReg_Logic) X(OpMov_Disp24) X(OpImm16Group) \
    X(OpImm32Group) X(OpEepmov) X(OpBitMem_7C) X(OpBitMem_7D) X(OpBitMem_7E) X(OpBitMem_7F) \
    X(OpAddB_Imm) X(OpAddx_Imm) X(OpCmpB_Imm) X(OpSubx_Imm) X(OpOrB_Imm) X(OpXorB_Imm) \
    X(OpAndB_Imm) X(OpMovB_Imm)
// clang-format on
