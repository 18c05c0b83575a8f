#pragma once

#include <cstdint>

// What a slice has done so far, in one host register: the states executed (or slept) in the
// low half and the instructions executed in the high half, so that one add per instruction
// counts both. A slice's states stay below 2^32 as its budget does.
class SliceWork {
  public:
    uint32_t States() const { return uint32_t(packed_); }
    uint64_t Instructions() const { return packed_ >> 32; }
    void AddInstruction(uint32_t cost) { packed_ += kOneInstruction + cost; }
    void SetStates(uint32_t states) { packed_ = (packed_ & ~uint64_t(0xFFFFFFFF)) | states; }

  private:
    static constexpr uint64_t kOneInstruction = uint64_t(1) << 32;
    uint64_t packed_ = 0;
};
