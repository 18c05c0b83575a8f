#pragma once

#include <bit>
#include <cstdint>

// The condition-code register, kept as one byte per flag. An instruction that sets flags
// stores each of them without reading the register first, so the flags of successive
// instructions form no chain of dependent loads and stores on the host; the register's byte is
// put together only where it is read whole (STC, exception entry, the debug views). It reads
// and assigns like a uint8_t.
class ConditionCodes {
  public:
    ConditionCodes& operator=(uint8_t value) {
        for (int i = 0; i < 8; ++i)
            flags_[i] = (value >> i) & 1;
        return *this;
    }
    operator uint8_t() const {
        uint8_t value = 0;
        for (int i = 0; i < 8; ++i)
            value |= uint8_t(flags_[i] << i);
        return value;
    }
    ConditionCodes& operator|=(uint8_t bits) { return *this = uint8_t(*this | bits); }

    // Whether the flag `bit` (one of the Ccr bit values) is set.
    [[gnu::always_inline]] bool Has(uint8_t bit) const { return flags_[std::countr_zero(bit)]; }
    // Flags set by instructions, each stored on its own; `bit` is one of the Ccr bit values.
    [[gnu::always_inline]] void SetFlag(uint8_t bit, bool on) {
        flags_[std::countr_zero(bit)] = on;
    }
    [[gnu::always_inline]] void SetNz(bool n, bool z) {
        flags_[3] = n;
        flags_[2] = z;
    }
    [[gnu::always_inline]] void SetNzv(bool n, bool z, bool v) {
        SetNz(n, z);
        flags_[1] = v;
    }
    [[gnu::always_inline]] void SetHnzvc(bool h, bool n, bool z, bool v, bool c) {
        flags_[5] = h;
        SetNzv(n, z, v);
        flags_[0] = c;
    }
    // N, Z, V and C as the low nibble, as the branch conditions look at them.
    [[gnu::always_inline]] unsigned Nzvc() const {
        return unsigned(flags_[3]) << 3 | unsigned(flags_[2]) << 2 | unsigned(flags_[1]) << 1 |
               flags_[0];
    }

  private:
    uint8_t flags_[8] = {}; // by bit number: C, V, Z, N, U, H, UI, I
};
