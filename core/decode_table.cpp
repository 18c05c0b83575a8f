// The handler table built from the decode list.

#include "core/handlers.h"

#define H8_TABLE_ENTRY(byte, handler) &h8ops::handler,
const InstructionHandler kDecodeTable[256] = {H8_DECODE_TABLE(H8_TABLE_ENTRY)};
#undef H8_TABLE_ENTRY
