// The on-chip register block: reset values by MCU mode, the write dispatch on the low address
// byte, and the hand-off of elapsed states to the timed modules.

#include "peripherals/io_registers.h"

#include "core/h83048f.h"
#include "peripherals/adc.h"
#include "peripherals/itu.h"
#include "peripherals/ports.h"
#include "peripherals/sci.h"
#include "peripherals/sci_chip.h"
#include "peripherals/watchdog.h"

#include <array>

namespace {

// --- Reset values ---

// One register byte's reset value for MCU modes 1 to 7.
struct ResetValue {
    uint8_t low;
    uint8_t byMode[7];
};

constexpr ResetValue All(uint8_t low, uint8_t v) {
    return {low, {v, v, v, v, v, v, v}};
}
constexpr ResetValue Modes(uint8_t low, uint8_t m1, uint8_t m2, uint8_t m3, uint8_t m4, uint8_t m5,
                           uint8_t m6, uint8_t m7) {
    return {low, {m1, m2, m3, m4, m5, m6, m7}};
}

// clang-format off
constexpr ResetValue kResetValues[] = {
    // Flash memory control registers and H'FF44.
    Modes(0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00),
    Modes(0x42, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00),
    Modes(0x43, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00),
    All(0x44, 0x70),
    // DASTCR, DIVCR, MSTCR, CSCR.
    All(0x5C, 0xFE), All(0x5D, 0xFC), All(0x5E, 0x40), All(0x5F, 0x0F),
    // TSTR, TSNC, TMDR, TFCR.
    All(0x60, 0xE0), All(0x61, 0xE0), All(0x62, 0x80), All(0x63, 0xC0),
    // BRA3, BRB3, TOER, TOCR, BRA4, BRB4.
    All(0x8C, 0xFF), All(0x8D, 0xFF), All(0x8E, 0xFF), All(0x8F, 0xFF),
    All(0x90, 0xFF), All(0x91, 0xFF),
    All(0x9C, 0xFF), All(0x9D, 0xFF), All(0x9E, 0xFF), All(0x9F, 0xFF),
    // TPMR, TPCR, NDERB, NDERA, NDRB, NDRA.
    All(0xA0, 0xF0), All(0xA1, 0xFF), All(0xA2, 0x00), All(0xA3, 0x00),
    All(0xA4, 0x00), All(0xA5, 0x00), All(0xA6, 0x00), All(0xA7, 0x00),
    // Watchdog TCSR and TCNT, RSTCSR, refresh controller.
    All(0xA8, 0x18), All(0xA9, 0x00), All(0xAB, 0x3F),
    All(0xAC, 0x02), All(0xAD, 0x07), All(0xAE, 0x00), All(0xAF, 0xFF),
    // SCI0, SCI1: SMR, BRR, SCR, TDR, SSR, RDR; SCMR.
    All(0xB0, 0x00), All(0xB1, 0xFF), All(0xB2, 0x00), All(0xB3, 0xFF), All(0xB4, 0x84), All(0xB5, 0x00),
    All(0xB8, 0x00), All(0xB9, 0xFF), All(0xBA, 0x00), All(0xBB, 0xFF), All(0xBC, 0x84), All(0xBD, 0x00),
    All(0xB6, 0xF2),
    // Ports.
    Modes(0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00),  // P1DDR
    Modes(0xC1, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00),  // P2DDR
    All(0xC2, 0x00), All(0xC3, 0x00), All(0xC4, 0x00), All(0xC5, 0x00),
    All(0xC6, 0x00), All(0xC7, 0x00),
    Modes(0xC8, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xF0, 0xF0),  // P5DDR
    Modes(0xC9, 0xF8, 0xF8, 0xF8, 0xF8, 0xF8, 0x80, 0x80),  // P6DDR
    All(0xCA, 0xF0), All(0xCB, 0x80),
    Modes(0xCD, 0xF0, 0xF0, 0xF0, 0xF0, 0xE0, 0xE0, 0xE0),  // P8DDR
    All(0xCE, 0x00), All(0xCF, 0xE0), All(0xD0, 0xC0),
    Modes(0xD1, 0x00, 0x00, 0x80, 0x80, 0x00, 0x80, 0x00),  // PADDR
    All(0xD2, 0xC0), All(0xD3, 0x00), All(0xD4, 0x00), All(0xD6, 0x00),
    All(0xD8, 0x00), All(0xDA, 0x00), All(0xDB, 0xF0),
    // D/A and A/D converters.
    All(0xDC, 0x00), All(0xDD, 0x00), All(0xDE, 0x1F),
    All(0xE0, 0x00), All(0xE1, 0x00), All(0xE2, 0x00), All(0xE3, 0x00),
    All(0xE4, 0x00), All(0xE5, 0x00), All(0xE6, 0x00), All(0xE7, 0x00),
    All(0xE8, 0x00), All(0xE9, 0x7F),
    // Bus controller: ABWCR, ASTCR, WCR, WCER.
    Modes(0xEC, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00),
    All(0xED, 0xFF), All(0xEE, 0xF3), All(0xEF, 0xFF),
    // MDCR is written separately; SYSCR, BRCR, interrupt controller.
    All(0xF2, 0x0B), All(0xF3, 0xFE), All(0xF4, 0x00), All(0xF5, 0x00),
    All(0xF6, 0x00), All(0xF7, 0x00), All(0xF8, 0x00), All(0xF9, 0x00),
};
// clang-format on

// The timer channels' registers: TCR, TIOR, TIER, TSR, TCNT (2), GRA (2), GRB (2).
constexpr uint8_t kItuBases[kItuChannels] = {0x64, 0x6E, 0x78, 0x82, 0x92};
constexpr uint8_t kItuChannelReset[10] = {0x80, 0x88, 0xF8, 0xF8, 0x00,
                                          0x00, 0xFF, 0xFF, 0xFF, 0xFF};

// --- Write dispatch ---

using Reaction = void (*)(H83048F& cpu, uint32_t& value, int size);

template <int Ch> void Tcr(H83048F& c, uint32_t& v, int) {
    ItuControlWritten(c, Ch, uint8_t(v));
}
template <int Ch> void Tior(H83048F& c, uint32_t& v, int) {
    ItuIoControlWritten(c, Ch, uint8_t(v));
}
template <int Ch> void Tier(H83048F& c, uint32_t& v, int) {
    ItuInterruptEnableWritten(c, Ch, uint8_t(v));
}
template <int Ch> void Tsr(H83048F& c, uint32_t& v, int) {
    ItuStatusWritten(c, Ch, uint8_t(v));
}
template <int Ch> void ChipTsr(H83048F& c, uint32_t& v, int) {
    ItuChipStatusWritten(c, Ch, v);
}
template <int Ch> void Tcnt(H83048F& c, uint32_t& v, int) {
    ItuCounterWritten(c, Ch, uint16_t(v));
}
template <int Ch> void Gra(H83048F& c, uint32_t& v, int) {
    ItuGeneralAWritten(c, Ch, uint16_t(v));
}
template <int Ch> void Grb(H83048F& c, uint32_t& v, int) {
    ItuGeneralBWritten(c, Ch, uint16_t(v));
}

void WatchdogControl(H83048F& c, uint32_t& v, int size) {
    if (size == 2)
        v = WatchdogPasswordWrite(c, v);
    else
        v = (v & ~0xFFu) | WatchdogControlWritten(c, uint8_t(v));
}
void WatchdogCounter(H83048F& c, uint32_t& v, int) {
    WatchdogCounterWritten(c, uint8_t(v));
}

template <int Ch> void Brr(H83048F& c, uint32_t& v, int) {
    SciBitRateWritten(c, Ch, uint8_t(v));
}
template <int Ch> void Scr(H83048F& c, uint32_t& v, int) {
    SciControlWritten(c, Ch, uint8_t(v));
}
template <int Ch> void Tdr(H83048F& c, uint32_t& v, int) {
    SciTransmitDataWritten(c, Ch, uint8_t(v));
}
template <int Ch> void Ssr(H83048F& c, uint32_t& v, int size) {
    // The status reaction may alter a written byte; a wider write only reaches it.
    uint32_t byte = v & 0xFF;
    SciStatusWritten(c, Ch, byte);
    if (size == 1) v = byte & 0xFF;
}

template <int Ch> void ChipScr(H83048F& c, uint32_t& v, int) {
    SciChipControlWritten(c, Ch, uint8_t(v));
}
template <int Ch> void ChipSsr(H83048F& c, uint32_t& v, int size) {
    uint32_t byte = v & 0xFF;
    SciChipStatusWritten(c, Ch, byte);
    v = size == 1 ? byte & 0xFF : v;
}

template <int Port> void PortData(H83048F& c, uint32_t& v, int) {
    PortDataWritten(c, Port, uint8_t(v));
}

template <uint8_t Low> void Adc(H83048F& c, uint32_t& v, int size) {
    AdcRegistersWritten(c, Low, v, size);
}

template <int Ch> constexpr void AddItuChannel(std::array<Reaction, 256>& t) {
    constexpr uint8_t base = kItuBases[Ch];
    t[base + 0] = Tcr<Ch>;
    t[base + 1] = Tior<Ch>;
    t[base + 2] = Tier<Ch>;
    t[base + 3] = Tsr<Ch>;
    t[base + 4] = Tcnt<Ch>;
    t[base + 6] = Gra<Ch>;
    t[base + 8] = Grb<Ch>;
}

template <int Ch> constexpr void AddSciChannel(std::array<Reaction, 256>& t) {
    constexpr uint8_t base = Ch == 0 ? 0xB0 : 0xB8;
    t[base + 1] = Brr<Ch>;
    t[base + 2] = Scr<Ch>;
    t[base + 3] = Tdr<Ch>;
    t[base + 4] = Ssr<Ch>;
}

// Data registers of ports 1-9, A, B by port index.
template <int... Index>
constexpr void AddPorts(std::array<Reaction, 256>& t, std::integer_sequence<int, Index...>) {
    constexpr uint8_t kLow[] = {0xC2, 0xC3, 0xC6, 0xC7, 0xCA, 0xCB, 0xCE, 0xCF, 0xD2, 0xD3, 0xD6};
    ((t[kLow[Index]] = PortData<Index>), ...);
}

// ADDRA to ADDRD, ADCSR and ADCR.
template <int... Offset>
constexpr void AddAdc(std::array<Reaction, 256>& t, std::integer_sequence<int, Offset...>) {
    ((t[kAdcAddra + Offset] = Adc<uint8_t(kAdcAddra + Offset)>), ...);
}

constexpr std::array<Reaction, 256> BuildDispatchTable() {
    std::array<Reaction, 256> t{};
    AddItuChannel<0>(t);
    AddItuChannel<1>(t);
    AddItuChannel<2>(t);
    AddItuChannel<3>(t);
    AddItuChannel<4>(t);
    t[0xA8] = WatchdogControl;
    t[0xA9] = WatchdogCounter;
    AddSciChannel<0>(t);
    AddSciChannel<1>(t);
    AddPorts(t, std::make_integer_sequence<int, kPortCount>{});
    return t;
}

constexpr std::array<Reaction, 256> kDispatch = BuildDispatchTable();

// The chip's behaviour: the same registers, with the serial channels running on frame times.
constexpr std::array<Reaction, 256> BuildChipDispatchTable() {
    std::array<Reaction, 256> t = BuildDispatchTable();
    t[0xB2] = ChipScr<0>;
    t[0xB4] = ChipSsr<0>;
    t[0xBA] = ChipScr<1>;
    t[0xBC] = ChipSsr<1>;
    t[kItuChannelBase[0] + kItuTsr] = ChipTsr<0>;
    t[kItuChannelBase[1] + kItuTsr] = ChipTsr<1>;
    t[kItuChannelBase[2] + kItuTsr] = ChipTsr<2>;
    t[kItuChannelBase[3] + kItuTsr] = ChipTsr<3>;
    t[kItuChannelBase[4] + kItuTsr] = ChipTsr<4>;
    // The A/D converter converts; in the model its registers are plain storage.
    AddAdc(t, std::make_integer_sequence<int, kAdcAdcr - kAdcAddra + 1>{});
    return t;
}

constexpr std::array<Reaction, 256> kChipDispatch = BuildChipDispatchTable();

} // namespace

void ResetIoRegisters(H83048F& cpu, int mode) {
    if (mode < 1 || mode > 7) return;
    for (int low = 0x20; low <= 0x3F; ++low)
        cpu.IoByte(uint8_t(low)) = 0x00; // DMA controller
    for (uint8_t base : kItuBases)
        for (int i = 0; i < 10; ++i)
            cpu.IoByte(uint8_t(base + i)) = kItuChannelReset[i];
    for (const ResetValue& r : kResetValues)
        cpu.IoByte(r.low) = r.byMode[mode - 1];
    cpu.IoByte(0xF1) = uint8_t(mode); // MDCR
}

void DispatchIoWrite(H83048F& cpu, uint8_t lowByte, uint32_t& value, int size) {
    // A write may raise or drop an interrupt request, or change what masks one.
    cpu.Attention = true;
    cpu.Trace.RegisterWritten(lowByte);
    const std::array<Reaction, 256>& table = cpu.ChipExact ? kChipDispatch : kDispatch;
    if (Reaction reaction = table[lowByte]) reaction(cpu, value, size);
}

void AdvanceTimers(H83048F& cpu, uint32_t states) {
    AdvanceItu(cpu, states);
    AdvanceWatchdog(cpu, states);
    AdvanceSciHolds(cpu);
    cpu.Trace.Elapse(states);
    // Received bytes join the SCI at the same checkpoints, inside the slice.
    cpu.Bridge.DeliverPending();
}
