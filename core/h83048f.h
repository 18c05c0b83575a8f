#pragma once

#include "core/condition_codes.h"
#include "core/debug_stops.h"
#include "core/h8gen.h"
#include "core/interrupt_queue.h"
#include "peripherals/module_state.h"
#include "peripherals/serial_bridge.h"
#include "trace/line_trace.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Run states of the MPU.
enum : int32_t { Running = 0, HandlingException = 1, Resetting = 3 };

// CCR bits.
enum : uint8_t {
    CcrI = 0x80,
    CcrUI = 0x40,
    CcrH = 0x20,
    CcrU = 0x10,
    CcrN = 0x08,
    CcrZ = 0x04,
    CcrV = 0x02,
    CcrC = 0x01,
};

// Size of the 24-bit address space. The image carries a few zero bytes of padding beyond it so
// that a fetch or read at the very top never touches memory outside the allocation; nothing is
// ever stored there.
inline constexpr uint32_t kImageSize = 0x1000000;
inline constexpr uint32_t kImagePadding = 16;

// A millisecond clock of 32 bits that wraps, as the pacing expects. Tests replace it.
using MillisecondClock = std::function<uint32_t()>;
uint32_t SteadyMilliseconds();

// The emulated H8/3048F: H8/300H CPU registers, the 16-Mbyte memory image with the on-chip
// register block inside it, the address map of the MCU mode, the interrupt request queue and
// the state of the emulated on-chip modules.
class H83048F final : public H8GEN {
  public:
    explicit H83048F(double clockMHz);
    ~H83048F();

    void Reset() override;
    void RunSlice(uint32_t milliseconds, bool singleStep) override;
    // Runs `states` states of emulated time at once, without pacing against the clock (or until
    // a debugger stop): for tools that move emulated time in steps finer than a millisecond.
    void RunStates(uint32_t states);
    void Step() override;
    int32_t GetRunState() override { return RunState; }
    int32_t GetStandbyFlag() override { return StandbyFlag; }
    int32_t GetAddressSpaceSize() override { return int32_t(AddressMask + 1); }
    uint8_t* GetMemoryImage() override { return Image.get(); }
    bool SetClock(double megahertz) override;
    double GetClock() override { return ClockMHz; }

    // Reset for callers that already hold the core lock (the watchdog, from inside a slice).
    void ResetLocked();

    // --- Bus: every access of the emulated MPU goes through these. ---
    uint8_t Read8(uint32_t address) const;
    uint16_t Read16(uint32_t address) const;
    uint32_t Read32(uint32_t address) const;
    void Write8(uint32_t address, uint8_t value);
    void Write16(uint32_t address, uint16_t value);
    void Write32(uint32_t address, uint32_t value);
    void FetchInstruction(uint32_t address);
    // What the MPU would read at `address`, without making an access: for debuggers and tools,
    // whose looks into the register block must not count as the program's own reads.
    uint8_t Peek8(uint32_t address) const {
        const uint32_t a = address & AddressMask;
        return IsBacked(a) ? Image[a] : 0;
    }

    // Image offset of the on-chip register with low address byte `low` in the current mode.
    uint32_t IoAddress(uint8_t low) const { return (AddressMask & 0xFFFF00u) | low; }
    uint8_t& IoByte(uint8_t low) { return Image[IoAddress(low)]; }
    uint8_t IoByte(uint8_t low) const { return Image[IoAddress(low)]; }
    uint16_t IoWord(uint8_t low) const {
        return uint16_t(IoByte(low) << 8 | IoByte(uint8_t(low + 1)));
    }
    void SetIoWord(uint8_t low, uint16_t value) {
        IoByte(low) = uint8_t(value >> 8);
        IoByte(uint8_t(low + 1)) = uint8_t(value);
    }

    // --- Interrupts ---
    // With the specified behaviour a request joins the queue; on the chip a source requests
    // for as long as its flag and enable bit are set, so a request only asks run control to
    // look at the sources again (and a trap is taken after the instruction that raised it).
    bool RequestInterrupt(uint8_t vector) {
        Attention = true;
        if (ChipExact) return RequestChipInterrupt(vector);
        return Interrupts.Request(vector);
    }
    void AcceptInterrupt() {
        if (!Interrupts.Empty()) AcceptQueuedInterrupt();
    }

    // Decodes the fetch buffer, executes one instruction and returns its cost in states. An
    // undefined encoding changes nothing and costs the current slice budget.
    uint32_t ExecuteInstruction();

    // --- Fields ---
    int32_t RunState = Resetting;
    int32_t StandbyFlag = 0;
    int32_t McuMode = 7;
    double ClockMHz;
    uint32_t TimeBase = 0;
    bool MaximumSpeed = false;
    uint32_t ER[8] = {};
    uint32_t PC = 0;
    ConditionCodes CCR;

    // Zero-filled by the allocator: the host maps untouched pages lazily, so a core costs only
    // the memory that the firmware and the register block actually use.
    struct ImageDeleter {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t[], ImageDeleter> Image;
    uint32_t AddressMask = 0x0FFFFF;
    // Word and long accesses: the address mask, with bit 0 cleared where the chip ignores it.
    uint32_t WordAddressMask = 0x0FFFFF;
    // Writes whose masked address lies in the span starting at the register block and wrapping
    // round to the bottom of the address space take the slow path: the register block's
    // reactions, and, where the chip ignores them, writes to the internal ROM.
    uint32_t WriteHookSpan = 0x0FFFFF - 0x0FFF1C + 1;
    uint32_t IoRegionStart = 0x0FFF1C;
    uint32_t SyscrAddress = 0x0FFFF2;
    // End of the backed on-chip ROM: H'020000 in modes 5-7, 0 when the ROM is disabled.
    uint32_t RomEnd = 0x020000;
    // First byte of the 4-Kbyte on-chip RAM at the top of the address space.
    uint32_t RamStart = 0x0FEF10;
    static constexpr uint32_t kRamSize = 0x1000;
    // The data accesses' own copies of the map above, which decide whether an access takes the
    // fast path. They equal the map's values except while data watchpoints are armed: then no
    // access is fast, so every one passes the watchpoints without a test on the fast path.
    uint32_t WriteTrapStart = 0x0FFF1C;
    uint32_t WriteTrapSpan = 0x0FFFFF - 0x0FFF1C + 1;
    uint32_t ReadRomEnd = 0x020000;
    uint32_t ReadRamStart = 0x0FEF10;
    uint32_t ReadIoStart = 0x0FFFBE;
    bool WatchesArmed = false;
    // Low address byte of the first register from which on every read may come straight from
    // the image: below it lie the timers' TSR and SCI1's SSR and RDR, whose reads the modules
    // take note of.
    static constexpr uint8_t kFirstPlainRegister = 0xBE;

    // The bytes of the instruction being executed: in the image itself wherever the PC lies in
    // backed memory, so a fetch copies nothing; in FetchBuffer when it lies in external space.
    const uint8_t* Fetch = FetchBuffer;
    uint8_t FetchBuffer[16] = {};
    // Budget of the slice being run; the cost of an undefined instruction.
    uint32_t SliceBudget = 0;

    // Arms or disarms the data watchpoints in Debug.watches for the accesses that follow.
    void ArmWatches(bool armed);

    std::timed_mutex CoreLock;
    InterruptQueue Interrupts;
    // Set by whatever may change what run control must do after the current instruction: an
    // interrupt request, a write to the register block, a write to CCR, SLEEP. The run loop
    // leaves its fast path when it is set; the checkpoint clears it when nothing waits.
    bool Attention = false;
    // SLEEP was executed; the chip's behaviour then stops the CPU until an interrupt.
    bool SleepExecuted = false;
    // The chip's behaviour: the CPU sleeps (SLEEP with SSBY clear) or stands by (SSBY set).
    enum class Idle : uint8_t { None, Sleep, SoftwareStandby };
    Idle IdleState = Idle::None;
    // A TRAPA taken after the instruction that raised it (vector 8 to 11), 0 when none.
    uint8_t PendingTrap = 0;
    // The chip's behaviour: states of exception processing (reset, interrupt, trap) that run
    // control has not yet counted.
    uint32_t ChipStatesDue = 0;
    // The chip's behaviour: set while timing an instruction whose data access touches a timer
    // counter, to 1 + the states into the instruction at which it does; the run loop brings the
    // timers up to that state before the instruction executes, so the access sees the count of
    // its own state. 0 when none.
    uint32_t CounterAccessAt = 0;
    MillisecondClock Milliseconds = SteadyMilliseconds;

    // Instructions and states executed since construction (for the benchmark and tools).
    uint64_t InstructionCount = 0;
    uint64_t StateCount = 0;

    // State of the on-chip modules beside their registers.
    ModuleState Modules;
    // Host side of SCI0 and SCI1: host ports, reader threads, received-byte queues. Declared
    // after the lock and the image, so it is destroyed first: its destructor stops both readers
    // while everything they touch still exists.
    SerialBridge Bridge{*this};
    // Pin levels and serial frames for a waveform recording; idle while no sink is attached.
    LineTrace Trace;
    // Voltages of the analog inputs AN0 to AN7 in volts; nothing converts them.
    double AnalogVoltages[8] = {};

    // Which behaviour the MPU and the board follow: the simplified model (false) or the chip's
    // own (true). Callers set the request; it takes effect at the next reset, which latches it
    // into ChipExact so that nothing switches behaviour in the middle of a run.
    bool ChipExactRequested = false;
    bool ChipExact = false;

    // Breakpoints and the debugger's one-off stops. A slice stops when the MPU arrives at one,
    // before executing the instruction there; the instruction a slice starts at is always
    // executed, so running on from a stop goes past it.
    DebugStops Debug;
    // Why the last RunSlice returned.
    StopReason LastStop = StopReason::None;

    // The first interrupt that the specified model took while CCR masked it, where the chip
    // would have held it back: firmware that relies on that runs here and not on the board.
    // Recorded once; whoever tells the user clears it when a new program starts.
    struct MaskedInterrupt {
        uint8_t vector;
        uint32_t pc; // where it interrupted the program
    };
    std::optional<MaskedInterrupt> InterruptThroughMask;
    // Called once when it is recorded (from inside the run loop), to tell the user.
    std::function<void(const MaskedInterrupt&)> OnInterruptThroughMask;

  private:
    class SliceStart;
    void ResetMpu();
    // Runs a slice of `budget` states in the run loop for the behaviour and the debugger stops.
    void RunBudget(uint32_t budget);
    // The run loops, one form per behaviour: the chip's times each instruction by the manual.
    template <bool Chip> [[gnu::flatten]] void RunPlainSlice(uint32_t budget);
    template <bool Chip> [[gnu::flatten]] void RunWatchedSlice(uint32_t budget);
    // Brings the timers up to the counter access of the instruction starting at `start`, but
    // not to the state `limit`, where the next event waits for the checkpoint.
    void SyncCounters(uint32_t start, uint32_t& advanced, uint32_t limit);
    void ConfigureAddressMap();
    void AcceptQueuedInterrupt();
    void NoteInterruptThroughMask(uint8_t vector);
    bool RequestChipInterrupt(uint8_t vector);
    // Run control's checkpoints, one per behaviour; each returns the next state count at which
    // the fast path must stop again. `total` may move on (idle states skipped).
    uint32_t SpecifiedCheckpoint(uint32_t& total, uint32_t& advanced, uint32_t budget);
    uint32_t ChipCheckpoint(uint32_t& total, uint32_t& advanced, uint32_t budget);
    // The checkpoint of the behaviour in force.
    uint32_t Checkpoint(uint32_t& total, uint32_t& advanced, uint32_t budget) {
        return ChipExact ? ChipCheckpoint(total, advanced, budget)
                         : SpecifiedCheckpoint(total, advanced, budget);
    }
    // Hands elapsed states to the timed modules: in batches, or event by event on the chip.
    void AdvanceModules(uint32_t states);
    // Ends a slice right after SLEEP: the instruction's aftermath as a single step has it (no
    // idle time skipped), then the stop is recorded.
    void StopAfterSleep(uint32_t total, uint32_t& advanced);
    // Hands the states not yet advanced to the timed modules and counts the slice's work.
    void EndSlice(uint32_t total, uint32_t advanced, uint64_t instructions);
    // Backed memory (see IsReadable) by the map itself, for fetches and slow paths.
    bool IsBacked(uint32_t maskedAddress) const;
    // Backed memory that a data read may take straight from the image.
    bool IsReadable(uint32_t maskedAddress) const;
    bool WriteHooked(uint32_t maskedAddress) const;
    bool WriteTrapped(uint32_t maskedAddress) const;
    // Data reads off the fast path: unbacked memory, or any read while watchpoints are armed.
    uint8_t ReadAside8(uint32_t maskedAddress) const;
    uint16_t ReadAside16(uint32_t maskedAddress) const;
    uint32_t ReadAside32(uint32_t maskedAddress) const;
    // An access of the MPU while watchpoints are armed.
    void NoteRead(uint32_t maskedAddress, uint32_t size) const;
    // A read of the register block by the MPU, for the modules that notice reads.
    void NoteRegisterRead(uint32_t maskedAddress, int size) const;
    void NoteWrite(uint32_t maskedAddress, uint32_t size);
    // Completes a watchpoint hit with the new value and records the stop.
    void StopAtWatchpoint();
    uint32_t ImageValue(uint32_t address, uint32_t size) const;
    // The last write while armed, so that a store's read-back of its own bytes is no read.
    mutable uint32_t lastWriteAddress_ = 0;
    mutable uint32_t lastWriteSize_ = 0;
};

// --- Bus, inline: it is on every instruction's path. ---

// Words and longs move as one host access and a byte swap, from the chip's big-endian order.
static_assert(std::endian::native == std::endian::little, "the bus swaps bytes for this host");

// On-chip ROM, RAM while RAME is set, and the register block are backed; external space reads
// as 0. Only the first byte's address decides.
inline bool H83048F::IsBacked(uint32_t a) const {
    if (a < RomEnd) return true;
    if (a - RamStart < kRamSize) return Image[SyscrAddress] & 1;
    return a >= IoRegionStart;
}

inline bool H83048F::IsReadable(uint32_t a) const {
    if (a < ReadRomEnd) return true;
    if (a - ReadRamStart < kRamSize) return Image[SyscrAddress] & 1;
    return a >= ReadIoStart;
}

inline uint8_t H83048F::Read8(uint32_t address) const {
    uint32_t a = address & AddressMask;
    return IsReadable(a) ? Image[a] : ReadAside8(a);
}

inline uint16_t H83048F::Read16(uint32_t address) const {
    uint32_t a = address & WordAddressMask;
    if (!IsReadable(a)) return ReadAside16(a);
    uint16_t bigEndian;
    std::memcpy(&bigEndian, &Image[a], 2);
    return __builtin_bswap16(bigEndian);
}

inline uint32_t H83048F::Read32(uint32_t address) const {
    uint32_t a = address & WordAddressMask;
    if (!IsReadable(a)) return ReadAside32(a);
    uint32_t bigEndian;
    std::memcpy(&bigEndian, &Image[a], 4);
    return __builtin_bswap32(bigEndian);
}

// Forced inline: the threaded run loop fetches in each of its dispatch blocks, and the
// compiler would otherwise call one shared out-of-line copy (about 4% of the run time).
[[gnu::always_inline]] inline void H83048F::FetchInstruction(uint32_t address) {
    uint32_t a = address & AddressMask;
    // Firmware runs from the internal ROM: that test comes first and falls through.
    if (a < RomEnd || IsBacked(a)) [[likely]] {
        Fetch = &Image[a];
    } else if (Fetch != FetchBuffer) {
        // External space drives nothing onto the bus: the previous instruction's bytes stay.
        std::memcpy(FetchBuffer, Fetch, 10);
        Fetch = FetchBuffer;
    }
}

#include "peripherals/io_registers.h"

// True for a write that needs more than a store: see WriteHookSpan.
inline bool H83048F::WriteHooked(uint32_t a) const {
    return ((a - IoRegionStart) & AddressMask) < WriteHookSpan;
}

// True for a write off the fast path: a hooked one, or any while watchpoints are armed.
inline bool H83048F::WriteTrapped(uint32_t a) const {
    return ((a - WriteTrapStart) & AddressMask) < WriteTrapSpan;
}

inline void H83048F::Write8(uint32_t address, uint8_t value) {
    uint32_t a = address & AddressMask;
    if (WriteTrapped(a)) {
        if (WatchesArmed) NoteWrite(a, 1);
        if (WriteHooked(a)) {
            if (a < IoRegionStart) return; // internal ROM
            uint32_t v = value;
            DispatchIoWrite(*this, uint8_t(a), v, 1);
            value = uint8_t(v);
        }
    }
    Image[a] = value;
}

inline void H83048F::Write16(uint32_t address, uint16_t value) {
    uint32_t a = address & WordAddressMask;
    uint32_t v = value;
    if (WriteTrapped(a)) {
        if (WatchesArmed) NoteWrite(a, 2);
        if (WriteHooked(a)) {
            if (a < IoRegionStart) return;
            DispatchIoWrite(*this, uint8_t(a), v, 2);
        }
    }
    // One big-endian store where the word fits, so that a later read of it is forwarded whole.
    if (a + 1 < kImageSize) [[likely]] {
        const uint16_t bigEndian = __builtin_bswap16(uint16_t(v));
        std::memcpy(&Image[a], &bigEndian, 2);
    } else {
        Image[a] = uint8_t(v >> 8);
    }
}

inline void H83048F::Write32(uint32_t address, uint32_t value) {
    uint32_t a = address & WordAddressMask;
    if (WriteTrapped(a)) {
        if (WatchesArmed) NoteWrite(a, 4);
        if (WriteHooked(a)) {
            if (a < IoRegionStart) return;
            DispatchIoWrite(*this, uint8_t(a), value, 4);
        }
    }
    if (a + 3 < kImageSize) [[likely]] {
        const uint32_t bigEndian = __builtin_bswap32(value);
        std::memcpy(&Image[a], &bigEndian, 4);
        return;
    }
    // At the top of the 16-Mbyte space nothing is stored beyond it.
    for (uint32_t i = 0; a + i < kImageSize; ++i)
        Image[a + i] = uint8_t(value >> (24 - 8 * i));
}
