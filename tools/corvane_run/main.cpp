// corvane-run: loads a ROM image into the emulated H8/3048F, resets it, runs it at maximum
// speed (or paced against the wall clock) and prints what was asked for (registers, memory).

#include "board/board_devices.h"
#include "common/serial_device.h"
#include "core/h83048f.h"
#include "debugger/coff_symbols.h"
#include "debugger/disassembly_listing.h"
#include "loader/srecord_loader.h"
#include "tools/corvane_run/run_options.h"
#include "tools/corvane_run/runner.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

void PrintRegisters(const H83048F& mpu) {
    std::printf("ER0=%08X ER1=%08X ER2=%08X ER3=%08X ER4=%08X ER5=%08X ER6=%08X ER7=%08X "
                "PC=%06X CCR=%02X\n",
                mpu.ER[0], mpu.ER[1], mpu.ER[2], mpu.ER[3], mpu.ER[4], mpu.ER[5], mpu.ER[6],
                mpu.ER[7], mpu.PC & 0xFFFFFF, mpu.CCR);
}

void PrintDump(const uint8_t* image, const DumpRange& range) {
    for (uint32_t offset = 0; offset < range.length; offset += 16) {
        std::printf("%06X:", range.address + offset);
        for (uint32_t i = offset; i < range.length && i < offset + 16; ++i)
            std::printf(" %02X", image[range.address + i]);
        std::printf("\n");
    }
}

void PrintLcd(const Sc1602Controller& lcd) {
    for (int line = 0; line < 2; ++line)
        std::printf("lcd%d: |%s|\n", line + 1, LcdLineText(lcd, line).c_str());
}

void PrintLeds(const BoardDevices& board) {
    std::printf("leds: %d%d\n", board.LedLit(0) ? 1 : 0, board.LedLit(1) ? 1 : 0);
}

// Announces each opening of a bridged channel's host port on stderr, so that a script can find
// the pseudo-terminal to connect to.
void AnnounceSerialMode(uint8_t channel, const HostPortConfig& config, const char* name, void*) {
    if (config.BaudRate == 0) return;
    std::fprintf(stderr, "sci%d: %s %u-%u-%u-%u\n", channel, SerialDevice::DevicePath(name).c_str(),
                 config.BaudRate, config.ByteSize, config.Parity, config.StopBits);
}

void BridgeSerialChannels(H83048F& mpu, const RunOptions& options) {
    SetSerialModeCallback(mpu, AnnounceSerialMode, nullptr);
    for (int c = 0; c < 2; ++c) {
        if (options.sciPorts[c].empty()) continue;
        SerialBridgeSettings settings;
        settings.enable = 1;
        settings.channel = int8_t(c);
        std::strncpy(settings.portName, options.sciPorts[c].c_str(), sizeof settings.portName - 1);
        ConfigureSerialBridge(mpu, settings);
        if (!mpu.Bridge.IsOpen(c))
            std::fprintf(stderr,
                         "corvane-run: sci%d: cannot open %s (missing, in use or not a serial "
                         "port); the channel runs without a peer\n",
                         c, SerialDevice::DevicePath(options.sciPorts[c]).c_str());
    }
}

// --disassemble: lists the loaded ROM, with the symbols of the COFF file beside it when there
// is one. Every request is checked before anything is printed. Returns the exit status.
int ListRom(const RunOptions& options, const uint8_t* image) {
    std::string symbolError;
    std::optional<SymbolTable> symbols =
        ReadCoffSymbolsFile(CoffPathBeside(options.rom), &symbolError);
    std::vector<CodeRange> ranges;
    for (const std::string& spec : options.disassemble) {
        std::string error;
        std::optional<CodeRange> range =
            ParseCodeRange(spec, symbols ? *symbols : SymbolTable(), error);
        if (!range) {
            if (!symbols) error += " (no symbols: " + symbolError + ")";
            std::fprintf(stderr, "corvane-run: --disassemble: %s\n", error.c_str());
            return 2;
        }
        ranges.push_back(*range);
    }
    for (const CodeRange& range : ranges)
        for (const std::string& line : ListDisassembly(image, range, symbols ? &*symbols : nullptr))
            std::printf("%s\n", line.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    RunOptions options;
    std::string error;
    if (!ParseRunOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "corvane-run: %s\n%s", error.c_str(), RunUsage().c_str());
        return 2;
    }

    auto mpu = std::make_unique<H83048F>(options.clockMHz);
    if (!LoadRomFile(options.rom.c_str(), mpu->GetMemoryImage())) {
        std::fprintf(stderr,
                     "corvane-run: cannot load ROM file %s (missing, unreadable or not "
                     "an S-record file)\n",
                     options.rom.c_str());
        return 2;
    }
    if (!options.disassemble.empty()) return ListRom(options, mpu->GetMemoryImage());
    mpu->McuMode = options.mode;
    mpu->MaximumSpeed = !options.realtime;
    // The board as Corvane starts it: the LCD and LEDs on their ports, then the MPU's reset,
    // then the switches released and the DIP switch all OFF.
    BoardDevices board(*mpu);
    BridgeSerialChannels(*mpu, options);
    mpu->Reset();
    board.StartUp();

    if (options.untilSleep)
        RunUntilSleep(*mpu, options.milliseconds);
    else
        RunWithSwitches(*mpu, board, options.milliseconds, options.switchEvents, options.realtime);

    if (options.regs) PrintRegisters(*mpu);
    for (const DumpRange& range : options.dumps)
        PrintDump(mpu->GetMemoryImage(), range);
    if (options.lcd) PrintLcd(board.Lcd());
    if (options.leds) PrintLeds(board);
    return 0;
}
