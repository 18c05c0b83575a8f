// corvane-bench: runs a CPU-bound firmware in the emulated H8/3048F at maximum speed for about
// three seconds of host time and reports the speed relative to a real 16 MHz chip.
//
//   corvane-bench [--seconds S] [--chip-exact] [--break ADDR]... [--watch ADDR[:LEN]]...
//                 [--vcd FILE] [--pins | ROM]
//
// ROM defaults to firmware/bench, as installed beside the program or built in its build folder;
// --pins runs firmware/bench_pins instead, which changes pins all the time (the workload for the
// cost of recording them).
// --chip-exact measures the chip's own behaviour (exact timer events, level interrupts) instead of
// the simplified model. With breakpoints (hexadecimal addresses) the MPU runs the run loop's
// watched form; a slice that stops at one is followed by the next, which runs on past it, and the
// stops are counted. A write watchpoint (hexadecimal ADDR, decimal LEN, default 1) arms the
// watched loop's data accesses likewise, its stops counted. --vcd records every pin into a Value
// Change Dump while it runs, as corvane-run --vcd does.

#include "common/command_line.h"
#include "common/shipped_files.h"
#include "core/h83048f.h"
#include "debugger/bus_address.h"
#include "loader/srecord_loader.h"
#include "trace/pins.h"
#include "trace/vcd_writer.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kClockMHz = 16.0;

constexpr char kUsage[] =
    "usage: corvane-bench [--seconds S] [--chip-exact] [--break ADDR]... [--watch ADDR[:LEN]]...\n"
    "                     [--vcd FILE] [--pins | ROM]\n"
    "  --seconds S         run for S seconds of host time, up to 600 (default 3)\n"
    "  --chip-exact        run the chip's own behaviour instead of the standard model\n"
    "  --break ADDR        a breakpoint at hexadecimal ADDR; the run goes on past each stop\n"
    "  --watch ADDR[:LEN]  a write watchpoint on LEN bytes (default 1) at hexadecimal ADDR\n"
    "  --vcd FILE          record every pin into FILE as a Value Change Dump while running\n"
    "  --pins              run the pin-heavy bench firmware shipped with the program\n"
    "  ROM                 a CPU-bound firmware (default: the bench firmware shipped with\n"
    "                      the program)\n"
    "  --help              print this help and exit\n"
    "  --version           print the version and exit\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (const auto status = AnswerHelpOrVersion(argc, argv, "corvane-bench", kUsage))
        return *status;
    double seconds = 3.0;
    std::string rom = FindShippedFile("firmware/bench.mot", "firmware/bench/bench.mot");
    bool haveRom = false;
    std::vector<uint32_t> breakpoints;
    std::vector<DataWatchpoint> watches;
    bool chipExact = false;
    std::string vcdPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            char* end = nullptr;
            seconds = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(seconds > 0.0 && seconds <= 600.0)) return Usage();
        } else if (std::strcmp(argv[i], "--break") == 0 && i + 1 < argc) {
            char* end = nullptr;
            unsigned long address = std::strtoul(argv[++i], &end, 16);
            if (*end != '\0' || end == argv[i] || address > 0xFFFFFF) return Usage();
            breakpoints.push_back(uint32_t(address));
        } else if (std::strcmp(argv[i], "--watch") == 0 && i + 1 < argc) {
            char* end = nullptr;
            unsigned long address = std::strtoul(argv[++i], &end, 16);
            unsigned long length = 1;
            if (*end == ':') length = std::strtoul(end + 1, &end, 10);
            if (*end != '\0' || address > 0xFFFFFF || length == 0 || length > 0x10000)
                return Usage();
            watches.push_back({uint32_t(address), uint32_t(length), WatchKind::Write});
        } else if (std::strcmp(argv[i], "--vcd") == 0 && i + 1 < argc) {
            vcdPath = argv[++i];
        } else if (std::strcmp(argv[i], "--pins") == 0 && !haveRom) {
            rom = FindShippedFile("firmware/bench_pins.mot", "firmware/bench_pins/bench_pins.mot");
            haveRom = true;
        } else if (std::strcmp(argv[i], "--chip-exact") == 0) {
            chipExact = true;
        } else if (argv[i][0] != '-' && !haveRom) {
            rom = argv[i];
            haveRom = true;
        } else {
            return Usage();
        }
    }

    if (rom.empty()) {
        std::fprintf(stderr, "corvane-bench: no bench firmware beside the program; name a ROM\n");
        return 2;
    }
    auto mpu = std::make_unique<H83048F>(kClockMHz);
    RomLoadReport report;
    if (!LoadRomFile(rom.c_str(), mpu->GetMemoryImage(), report)) {
        std::fprintf(stderr, "corvane-bench: cannot load ROM file %s\n",
                     RomRefusalText(rom, report).c_str());
        return 2;
    }
    mpu->McuMode = 7;
    mpu->MaximumSpeed = true;
    mpu->ChipExactRequested = chipExact;
    mpu->Reset();
    for (uint32_t address : breakpoints)
        mpu->Debug.breakpoints.Add(BusAddress(*mpu, address));
    for (const DataWatchpoint& watch : watches)
        mpu->Debug.watches.Add(BusWatch(*mpu, watch));

    std::FILE* vcdOut = nullptr;
    std::unique_ptr<VcdWriter> vcd;
    if (!vcdPath.empty()) {
        vcdOut = std::fopen(vcdPath.c_str(), "w");
        if (!vcdOut) {
            std::fprintf(stderr, "corvane-bench: --vcd %s: %s\n", vcdPath.c_str(),
                         std::strerror(errno));
            return 2;
        }
        vcd = std::make_unique<VcdWriter>(vcdOut, kClockMHz, AllPins());
        mpu->Trace.Attach(*mpu, vcd.get());
    }

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const uint64_t startStates = mpu->StateCount;
    const uint64_t startInstructions = mpu->InstructionCount;
    uint64_t slices = 0;
    uint64_t breaks = 0;
    uint64_t watchStops = 0;
    double elapsed = 0.0;
    do {
        mpu->RunSlice(20, false);
        ++slices;
        if (mpu->LastStop == StopReason::Breakpoint) ++breaks;
        if (mpu->LastStop == StopReason::Watchpoint) ++watchStops;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);

    if (vcd) {
        mpu->Trace.Detach();
        vcd->Finish(mpu->Trace.Now());
        std::fclose(vcdOut);
    }
    const double states = double(mpu->StateCount - startStates);
    const double instructions = double(mpu->InstructionCount - startInstructions);
    // A stalled MPU spends a whole slice on one undefined instruction: no benchmark then.
    if (instructions < double(slices - breaks - watchStops) * 1000.0) {
        std::fprintf(stderr, "corvane-bench: the MPU stalled at PC=%06X\n", mpu->PC & 0xFFFFFF);
        return 1;
    }
    const double emulatedSeconds = states / (kClockMHz * 1e6);
    std::printf("corvane-bench: %llu slices, %.3f s emulated in %.3f s, %.2f states/instruction\n",
                static_cast<unsigned long long>(slices), emulatedSeconds, elapsed,
                states / instructions);
    std::printf("corvane-bench: %s behaviour\n", chipExact ? "chip-exact" : "standard");
    if (vcd) std::printf("corvane-bench: every pin recorded into %s\n", vcdPath.c_str());
    if (!breakpoints.empty())
        std::printf("corvane-bench: %zu breakpoints, %llu stops\n", breakpoints.size(),
                    static_cast<unsigned long long>(breaks));
    if (!watches.empty())
        std::printf("corvane-bench: %zu watchpoints, %llu stops\n", watches.size(),
                    static_cast<unsigned long long>(watchStops));
    std::printf("corvane-bench: %.1fx realtime at 16 MHz (%.1f Mstates/s, %.1f Minstr/s)\n",
                emulatedSeconds / elapsed, states / elapsed / 1e6, instructions / elapsed / 1e6);
    return 0;
}
