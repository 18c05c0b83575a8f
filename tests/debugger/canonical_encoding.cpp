#include "tests/debugger/canonical_encoding.h"

#include <algorithm>

namespace disasmtest {

namespace {

// Long register fields use three bits; the assembler writes bit 3 as 0.
void ClearLongBit(uint8_t& field) {
    field &= 0xF7;
}

// 01 0x (MOV.L) and 01 4x (LDC.W / STC.W) memory forms.
void CanonicalPrefixedMemory(Encoding& b) {
    bool ccr = (b[1] >> 4) == 4;
    b[1] &= 0xF0;
    uint8_t* data = &b[3];
    if (b[2] == 0x78) {
        // b3 holds the address register in bits 6-4; the assembler repeats a MOV.L store's
        // direction in bit 7.
        bool store = (b[5] >> 4) == 0xA;
        b[3] = uint8_t((b[3] & 0x70) | (store && !ccr ? 0x80 : 0));
        b[4] = 0x6B;
        b[6] = 0;
        data = &b[5];
    } else if (b[2] == 0x6B && ((b[3] >> 4) == 0x2 || (b[3] >> 4) == 0xA)) {
        b[4] = 0;
    }
    if (ccr)
        *data &= 0xF0;
    else
        ClearLongBit(*data);
}

} // namespace

std::optional<Encoding> CanonicalEncoding(const uint8_t* code) {
    Encoding b;
    std::copy(code, code + b.size(), b.begin());
    unsigned hi = b[1] >> 4;
    switch (b[0]) {
    case 0x00: b[1] = 0; break;
    case 0x01:
        if (hi == 0x0 || hi == 0x4) CanonicalPrefixedMemory(b);
        if (hi == 0x8) b[1] = 0x80;
        if ((hi == 0xC || hi == 0xD) && (b[2] & 2)) ClearLongBit(b[3]);
        if (hi == 0xF) b[3] &= 0x77;
        break;
    case 0x02:
    case 0x03: b[1] &= 0x0F; break;
    case 0x0A:
    case 0x0F:
    case 0x1A:
    case 0x1F:
        if (hi >= 8) ClearLongBit(b[1]);
        break;
    case 0x0B:
    case 0x1B:
        if (hi != 0x5 && hi != 0xD) ClearLongBit(b[1]);
        break;
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x13:
    case 0x17:
        if ((hi & 3) == 3) ClearLongBit(b[1]);
        break;
    case 0x52:
    case 0x53:
    case 0x7A: ClearLongBit(b[1]); break;
    case 0x54:
    case 0x56: b[1] = 0x70; break;
    case 0x57: b[1] &= 0x30; break;
    case 0x58:
        b[1] &= 0xF0;
        if (b[3] & 1) return std::nullopt;
        break;
    case 0x5C:
        b[1] = 0;
        if (b[3] & 1) return std::nullopt;
        break;
    case 0x55:
        if (b[1] & 1) return std::nullopt;
        break;
    case 0x59:
    case 0x5D: b[1] &= 0x70; break;
    case 0x6A:
    case 0x6B:
        if (hi == 0x2 || hi == 0xA) b[2] = 0;
        break;
    case 0x70:
    case 0x71:
    case 0x72:
    case 0x73: b[1] &= 0x7F; break;
    case 0x78:
        b[1] &= 0x70;
        b[4] = 0;
        break;
    case 0x7B:
        b[2] = 0x59;
        b[3] = 0x8F;
        break;
    case 0x7C:
    case 0x7D:
    case 0x7E:
    case 0x7F: {
        uint8_t op = b[2];
        // 7E takes the bit-changing operations too; the assembler writes them as 7F.
        if (b[0] == 0x7E &&
            ((op >= 0x60 && op <= 0x62) || op == 0x67 || (op >= 0x70 && op <= 0x72)))
            b[0] = 0x7F;
        // The operand byte: a register (60-63), #xx:3 with an inversion bit (67, 74-77) or a
        // plain #xx:3 (70-73) in the high nibble; the low nibble is 0.
        b[3] &= op >= 0x70 && op <= 0x73 ? 0x70 : 0xF0;
        break;
    }
    default:
        if (b[0] >= 0x40 && b[0] <= 0x4F && (b[1] & 1)) return std::nullopt;
        break;
    }
    return b;
}

} // namespace disasmtest
