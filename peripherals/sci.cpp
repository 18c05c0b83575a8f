// Serial communication interfaces: the register reactions as the emulated program sees them.

#include "peripherals/sci.h"

#include "core/h83048f.h"
#include "peripherals/sci_chip.h"
#include "peripherals/serial_bridge.h"

namespace {

// Timer advances that a byte waits when the program cleared RDRF without reading RDR (a
// program that discards its input): while a slice runs they come at least 1000 states apart,
// but the first may come right after the clear, and one more may end a slice.
constexpr uint8_t kUnreadHold = 3;

// Moves the next waiting received byte into RDR and requests RXI when it is enabled; false
// when no byte waits. The caller sets RDRF.
bool FillReceiveData(H83048F& cpu, int c) {
    std::optional<uint8_t> b = TakeReceivedByte(cpu, c);
    if (!b) return false;
    cpu.IoByte(SciRdr(c)) = *b;
    cpu.Trace.ByteOnLine(cpu, c, true, *b);
    if (cpu.IoByte(SciScr(c)) & ScrRie) cpu.RequestInterrupt(SciRxiVector(c));
    return true;
}

// Lands the next waiting byte if RDR is free: RDRF clear, and the last byte taken by the
// program or its wait over.
void LandReceivedByte(H83048F& cpu, int c) {
    SciReadState& reads = cpu.Modules.sciReads[c];
    if (cpu.IoByte(SciSsr(c)) & SsrRdrf) return;
    if (!reads.dataRead && reads.holdAdvances) return;
    if (!FillReceiveData(cpu, c)) return;
    RaiseStatusFlags(cpu, c, SsrRdrf);
    reads.dataRead = false;
    reads.holdAdvances = 0;
}

void LandSoon(H83048F& cpu) {
    cpu.Modules.sciLandDue = true;
    cpu.Attention = true;
}

// Whether an access of `size` bytes at `low` touches the register at `reg`.
bool Touches(uint8_t low, int size, uint8_t reg) {
    return reg >= low && reg < low + size;
}

} // namespace

void RaiseStatusFlags(H83048F& cpu, int c, uint8_t flags) {
    cpu.Modules.sciReads[c].status.Raise(cpu.IoByte(SciSsr(c)), flags);
}

void SciBitRateWritten(H83048F& cpu, int c, uint8_t value) {
    // Stored first, so that the reopened host port runs at the new rate. SMR on its own never
    // reaches the host port; the next BRR write does.
    cpu.IoByte(SciBrr(c)) = value;
    cpu.Bridge.FirmwareSetLine(c);
}

void SciControlWritten(H83048F& cpu, int c, uint8_t value) {
    if (value == cpu.IoByte(SciScr(c)) || !(value & ScrTie)) return;
    // Enabling TIE (or rewriting SCR with TIE set) hands the transmitter a clear TDRE: the
    // status reaction below then runs with the new SCR in place and requests TXI at once.
    cpu.IoByte(SciScr(c)) = value;
    cpu.Write8(cpu.IoAddress(SciSsr(c)), uint8_t(cpu.IoByte(SciSsr(c)) & ~SsrTdre));
}

void SciTransmitDataWritten(H83048F& cpu, int c, uint8_t) {
    cpu.Modules.tdrWritten[c] = true;
}

void SciStatusWritten(H83048F& cpu, int c, uint32_t& value) {
    const uint8_t scr = cpu.IoByte(SciScr(c));
    const uint8_t old = cpu.IoByte(SciSsr(c));
    SciReadState& reads = cpu.Modules.sciReads[c];
    if (old & SsrRdrf) {
        // A program whose last look at SSR found RDRF clear writes back a stale 0 (a transmit
        // routine's read-modify-write of TDRE, say): the byte landed after that look and stays.
        if (reads.statusRead && !(reads.status.seen & SsrRdrf)) value |= SsrRdrf;
    } else {
        // RDRF is set only by the receiver: a 1 written to it while it reads 0 leaves it 0.
        value &= ~uint32_t(SsrRdrf);
    }
    if (!(value & SsrTdre)) {
        // The program hands TDR to the transmitter, which takes it at once.
        value |= SsrTdre;
        if (cpu.Modules.tdrWritten[c]) {
            cpu.Modules.tdrWritten[c] = false;
            cpu.Trace.ByteOnLine(cpu, c, false, cpu.IoByte(SciTdr(c)));
            SendHostByte(cpu, c, cpu.IoByte(SciTdr(c)));
        }
        if (scr & ScrTie) cpu.RequestInterrupt(SciTxiVector(c));
    }
    if (!(value & SsrRdrf)) {
        // RDR is free for the next byte once the program can have read the one in it.
        if (old & SsrRdrf) {
            reads.status.Forget(SsrRdrf);
            if (!reads.dataRead) reads.holdAdvances = kUnreadHold;
        }
        LandSoon(cpu);
    }
}

void LoadReceivedByte(H83048F& cpu, int c) {
    // The chip's receiver takes the byte in over its frame time.
    if (cpu.ChipExact) return SciChipByteWaiting(cpu, c);
    LandReceivedByte(cpu, c);
}

void SciRegistersRead(H83048F& cpu, uint8_t low, int size) {
    for (int c = 0; c < 2; ++c) {
        SciReadState& reads = cpu.Modules.sciReads[c];
        const uint8_t ssr = cpu.IoByte(SciSsr(c));
        if (Touches(low, size, SciSsr(c))) {
            reads.status.Read(ssr);
            reads.statusRead = true;
        }
        if (Touches(low, size, SciRdr(c)) && !cpu.ChipExact) {
            reads.dataRead = true;
            if (!(ssr & SsrRdrf)) LandSoon(cpu);
        }
    }
}

void LandReceivedBytes(H83048F& cpu) {
    cpu.Modules.sciLandDue = false;
    for (int c = 0; c < 2; ++c)
        LandReceivedByte(cpu, c);
}

void AdvanceSciHolds(H83048F& cpu) {
    for (SciReadState& reads : cpu.Modules.sciReads)
        if (reads.holdAdvances && --reads.holdAdvances == 0) LandSoon(cpu);
}
