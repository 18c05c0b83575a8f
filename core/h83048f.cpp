// Construction, reset and the address map of the emulated H8/3048F.

#include "core/h83048f.h"

#include "core/chip_states.h"
#include "core/interrupt_levels.h"

#include <chrono>
#include <new>

uint32_t SteadyMilliseconds() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

H83048F::H83048F(double clockMHz)
    : ClockMHz(clockMHz), Image(static_cast<uint8_t*>(std::calloc(kImageSize + kImagePadding, 1))) {
    if (!Image) throw std::bad_alloc();
    ResetMpu();
}

H83048F::~H83048F() = default;

bool H83048F::SetClock(double megahertz) {
    if (!(megahertz >= 1.0 && megahertz <= 16.0)) return false;
    ClockMHz = megahertz;
    return true;
}

void H83048F::Reset() {
    std::lock_guard<std::timed_mutex> lock(CoreLock);
    ResetLocked();
}

void H83048F::ResetLocked() {
    RunState = Resetting;
    ResetMpu();
    RunState = Running;
    TimeBase = Milliseconds();
}

// The address map by MCU mode: modes 1, 2, 5 and 7 see 1 Mbyte, modes 3, 4 and 6 16 Mbytes;
// on-chip ROM is enabled in modes 5 to 7. A mode outside 1-7 keeps the previous map.
void H83048F::ConfigureAddressMap() {
    if (McuMode < 1 || McuMode > 7) return;
    bool wide = McuMode == 3 || McuMode == 4 || McuMode == 6;
    AddressMask = wide ? 0xFFFFFF : 0x0FFFFF;
    IoRegionStart = wide ? 0xFFFF1C : 0x0FFF1C;
    RomEnd = McuMode >= 5 ? 0x020000 : 0;
    RamStart = (AddressMask & 0xFF0000) | 0xEF10;
    // The chip ignores address bit 0 of word and long accesses and any write to its internal
    // ROM; the specified model does neither.
    WordAddressMask = ChipExact ? AddressMask & ~1u : AddressMask;
    WriteHookSpan = AddressMask - IoRegionStart + 1 + (ChipExact ? RomEnd : 0);
    ArmWatches(WatchesArmed);
}

void H83048F::ResetMpu() {
    ChipExact = ChipExactRequested;
    ConfigureAddressMap();
    SyscrAddress = IoAddress(0xF2);
    ResetIoRegisters(*this, McuMode);
    Trace.AllPortsChanged();
    for (ItuChannelState& channel : Modules.itu)
        channel.ClearDerived();
    Modules.watchdog = WatchdogState{};
    for (SciFrameState& frames : Modules.sciFrames)
        frames = SciFrameState{};
    for (SciReadState& reads : Modules.sciReads)
        reads = SciReadState{};
    Modules.sciLandDue = false;
    Modules.adc = AdcState{};
    for (double& v : AnalogVoltages)
        v = 0.0;
    PC = Read32(0);
    CCR |= CcrI;
    Interrupts.Clear();
    Attention = false;
    SleepExecuted = false;
    IdleState = Idle::None;
    PendingTrap = 0;
    CounterAccessAt = 0;
    ChipStatesDue = ChipExact ? ChipResetStates(*this) : 0;
    // The stack that a step over or step out was measured against is gone.
    Debug.ClearOneOffs();
    LastStop = StopReason::None;
}

void H83048F::NoteInterruptThroughMask(uint8_t vector) {
    InterruptThroughMask = MaskedInterrupt{vector, PC & 0xFFFFFF};
    if (OnInterruptThroughMask) OnInterruptThroughMask(*InterruptThroughMask);
}

// Takes the oldest queued request. A vector entry of 0 drops the request without exception
// processing. Handlers never nest: the run loop only calls this while the MPU is Running.
void H83048F::AcceptQueuedInterrupt() {
    uint8_t vector = Interrupts.Head();
    uint32_t entry = Read32(4u * vector);
    if (entry != 0) {
        if (CCR.Has(CcrI) && !InterruptThroughMask && ChipHoldsBack(*this, vector)) [[unlikely]]
            NoteInterruptThroughMask(vector);
        ER[7] -= 4;
        Write32(ER[7], uint32_t(CCR) << 24 | (PC & 0xFFFFFF));
        RunState = HandlingException;
        PC = entry & 0xFFFFFF;
    }
    Interrupts.PopHead();
}
