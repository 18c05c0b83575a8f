// Serial communication interfaces: the register reactions as the emulated program sees them.

#include "peripherals/sci.h"

#include "core/h83048f.h"
#include "peripherals/sci_chip.h"
#include "peripherals/serial_bridge.h"

namespace {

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

} // namespace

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
    // RDRF is set only by the receiver: a 1 written to it while it reads 0 leaves it 0, as on
    // the chip. Firmware that clears TDRE with a read-modify-write while its receive handler
    // clears RDRF writes back a stale RDRF, which must not stall reception.
    if (!(cpu.IoByte(SciSsr(c)) & SsrRdrf)) value &= ~uint32_t(SsrRdrf);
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
    // RDR is free again: the next waiting byte lands in it within this same write.
    if (!(value & SsrRdrf) && FillReceiveData(cpu, c)) value |= SsrRdrf;
}

void LoadReceivedByte(H83048F& cpu, int c) {
    // The chip's receiver takes the byte in over its frame time.
    if (cpu.ChipExact) return SciChipByteWaiting(cpu, c);
    if (!(cpu.IoByte(SciSsr(c)) & SsrRdrf) && FillReceiveData(cpu, c))
        cpu.IoByte(SciSsr(c)) |= SsrRdrf;
}
