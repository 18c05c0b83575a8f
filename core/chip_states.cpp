// The chip-exact behaviour's access states outside the on-chip memories, exception processing
// and the table of instruction states for single instructions.

#include "core/chip_states.h"

#include "core/decode_table.h"

namespace {

constexpr uint8_t kAbwcr = 0xEC, kAstcr = 0xED, kWcr = 0xEE, kWcer = 0xEF;
constexpr uint32_t kModuleStates = 3;

// The timer unit (H'FF60-H'FF9F) and the watchdog (H'FFA8-H'FFAB) sit on the 16-bit internal
// bus; every other supporting module on the 8-bit one.
bool OnWideModuleBus(uint32_t a) {
    uint32_t low = a & 0xFFFF;
    return (low >= 0xFF60 && low < 0xFFA0) || (low >= 0xFFA8 && low < 0xFFAC);
}

// Wait states the bus controller inserts in a three-state access to `area`: the programmable
// wait mode and pin wait mode 1 insert WC1-0 (nothing pulls WAIT low on this board); the
// no-wait and pin auto-wait modes insert none, and neither does an area whose WCE bit is clear.
uint32_t WaitStates(const H83048F& cpu, unsigned area) {
    if (!(cpu.IoByte(kWcer) >> area & 1)) return 0;
    uint8_t wcr = cpu.IoByte(kWcr);
    unsigned mode = (wcr >> 2) & 3;
    return (mode == 0 || mode == 2) ? wcr & 3 : 0;
}

} // namespace

namespace h8chip {

uint32_t PeripheralStates(const H83048F& cpu, uint32_t a, bool word) {
    if (a >= cpu.IoRegionStart)
        return word && !OnWideModuleBus(a) ? 2 * kModuleStates : kModuleStates;
    // External space: eight areas of 128 Kbytes (1-Mbyte modes) or 2 Mbytes (16-Mbyte modes).
    const unsigned area = (a >> (cpu.AddressMask > 0xFFFFF ? 21 : 17)) & 7;
    const bool threeStates = cpu.IoByte(kAstcr) >> area & 1;
    const bool eightBit = cpu.IoByte(kAbwcr) >> area & 1;
    const uint32_t cycle = threeStates ? 3 + WaitStates(cpu, area) : 2;
    return word && eightBit ? 2 * cycle : cycle;
}

} // namespace h8chip

uint32_t ChipExceptionStates(const H83048F& cpu, uint8_t vector) {
    return h8chip::Stack(cpu, cpu.ER[7], 2) + h8chip::Stack(cpu, 4u * vector, 2) +
           h8chip::Fetches(cpu, 2) + 4;
}

uint32_t ChipResetStates(const H83048F& cpu) {
    return h8chip::Stack(cpu, 0, 2) + h8chip::Fetches(cpu, 2);
}

#define H8_CHIP_ENTRY(byte, handler) &h8chip::handler,
const ChipStatesFunction kChipStatesTable[256] = {H8_DECODE_TABLE(H8_CHIP_ENTRY)};
#undef H8_CHIP_ENTRY
