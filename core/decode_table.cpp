// The handler table built from the decode list.

#include "core/decode_table.h"
#include "core/ops.h"

#define H8_TABLE_ENTRY(byte, handler) handler,
const InstructionHandler kDecodeTable[256] = {H8_DECODE_TABLE(H8_TABLE_ENTRY)};
#undef H8_TABLE_ENTRY
