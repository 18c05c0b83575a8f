#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace disasmtest {

using Encoding = std::array<uint8_t, 10>;

// For an instruction the MPU executes: the encoding the cross assembler writes for it, that is
// the same bytes with every bit the MPU ignores set to its assembled value (02 40 -> 02 00 for
// STC CCR,R0H, 54 00 -> 54 70 for RTS, 7E aa 60 -> 7F aa 60 for BSET Rn,@aa:8, ...). Nothing
// for a branch with an odd displacement, which no assembler writes.
std::optional<Encoding> CanonicalEncoding(const uint8_t* code);

} // namespace disasmtest
