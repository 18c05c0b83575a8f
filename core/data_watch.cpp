// Data watchpoints on the bus. While armed, the data accesses' copies of the address map send
// every read and write off the fast path, where each is compared with the watched ranges; while
// disarmed the fast path is the unwatched one: everything but the reads of the registers whose
// reads the hardware notices (the timers' TSR, the serial channels' SSR and RDR).

#include "core/h83048f.h"
#include "peripherals/itu.h"
#include "peripherals/sci.h"

#include <algorithm>

void H83048F::ArmWatches(bool armed) {
    WatchesArmed = armed;
    lastWriteSize_ = 0;
    if (armed) {
        WriteTrapStart = 0;
        WriteTrapSpan = 0xFFFFFFFF;
        ReadRomEnd = 0;
        ReadRamStart = 0x80000000; // beyond any masked address
        ReadIoStart = 0xFFFFFFFF;
    } else {
        WriteTrapStart = IoRegionStart;
        WriteTrapSpan = WriteHookSpan;
        ReadRomEnd = RomEnd;
        ReadRamStart = RamStart;
        ReadIoStart = IoAddress(kFirstPlainRegister);
    }
}

uint8_t H83048F::ReadAside8(uint32_t a) const {
    if (WatchesArmed) NoteRead(a, 1);
    if (a >= IoRegionStart) NoteRegisterRead(a, 1);
    return IsBacked(a) ? Image[a] : 0;
}

uint16_t H83048F::ReadAside16(uint32_t a) const {
    if (WatchesArmed) NoteRead(a, 2);
    if (a >= IoRegionStart) NoteRegisterRead(a, 2);
    return IsBacked(a) ? uint16_t(Image[a] << 8 | Image[a + 1]) : 0;
}

uint32_t H83048F::ReadAside32(uint32_t a) const {
    if (WatchesArmed) NoteRead(a, 4);
    if (a >= IoRegionStart) NoteRegisterRead(a, 4);
    return IsBacked(a) ? ImageValue(a, 4) : 0;
}

void H83048F::NoteRegisterRead(uint32_t a, int size) const {
    // The program's reads of the bus are const for the debugger's sake; the serial channels
    // remember what the program has seen of their flags and data.
    H83048F& self = const_cast<H83048F&>(*this);
    SciRegistersRead(self, uint8_t(a), size);
    if (ChipExact) ItuRegistersRead(self, uint8_t(a), size);
}

uint32_t H83048F::ImageValue(uint32_t address, uint32_t size) const {
    uint32_t value = 0;
    for (uint32_t i = 0; i < size; ++i)
        value = value << 8 | Image[(address + i) & AddressMask];
    return value;
}

namespace {

// The address of the instruction being executed: its bytes lie in the image unless it runs
// from external space, where the PC is the best guess left.
uint32_t InstructionAddress(const H83048F& mpu) {
    if (mpu.Fetch != mpu.FetchBuffer) return uint32_t(mpu.Fetch - mpu.Image.get());
    return mpu.PC & mpu.AddressMask;
}

} // namespace

void H83048F::NoteRead(uint32_t a, uint32_t size) const {
    // A store reads its bytes back for the flags; the chip makes no such read.
    const bool readBack = lastWriteSize_ == size && lastWriteAddress_ == a;
    lastWriteSize_ = 0;
    if (readBack || Debug.watchHit) return;
    const DataWatchpoint* watch = Debug.watches.Hit(a, size, false);
    if (!watch) return;
    // Reads of the emulated bus are const for the debugger's sake; a watched one records a stop.
    H83048F& self = const_cast<H83048F&>(*this);
    WatchHit hit{*watch, false, InstructionAddress(*this), std::max(a, watch->address), a, size,
                 0,      0};
    if (watch->length <= 4) {
        hit.valueAddress = watch->address;
        hit.valueSize = watch->length;
    }
    hit.oldValue = hit.newValue = ImageValue(hit.valueAddress, hit.valueSize);
    self.Debug.watchHit = hit;
    self.Attention = true;
}

void H83048F::NoteWrite(uint32_t a, uint32_t size) {
    lastWriteAddress_ = a;
    lastWriteSize_ = size;
    if (Debug.watchHit) return;
    const DataWatchpoint* watch = Debug.watches.Hit(a, size, true);
    if (!watch) return;
    WatchHit hit{*watch, true, InstructionAddress(*this), std::max(a, watch->address), a, size,
                 0,      0};
    if (watch->length <= 4) {
        hit.valueAddress = watch->address;
        hit.valueSize = watch->length;
    }
    hit.oldValue = ImageValue(hit.valueAddress, hit.valueSize);
    Debug.watchHit = hit;
    Attention = true;
}

void H83048F::StopAtWatchpoint() {
    WatchHit& hit = *Debug.watchHit;
    hit.newValue = ImageValue(hit.valueAddress, hit.valueSize);
    LastStop = StopReason::Watchpoint;
    Debug.ClearOneOffs();
}
