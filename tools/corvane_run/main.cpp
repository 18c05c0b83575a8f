// corvane-run: loads a ROM image into the emulated H8/3048F, resets it, runs it at maximum
// speed (or paced against the wall clock) and prints what was asked for (registers, memory).

#include "board/board_devices.h"
#include "common/command_line.h"
#include "common/serial_device.h"
#include "core/h83048f.h"
#include "debugger/bus_address.h"
#include "debugger/call_stack.h"
#include "debugger/code_location.h"
#include "debugger/coff_symbols.h"
#include "debugger/debug_info.h"
#include "debugger/disassembly_listing.h"
#include "debugger/expression.h"
#include "debugger/instruction_trace.h"
#include "debugger/machine_memory.h"
#include "debugger/rom_symbols.h"
#include "debugger/source_files.h"
#include "gdbstub/gdb_server.h"
#include "gdbstub/gdb_socket.h"
#include "loader/srecord_loader.h"
#include "tools/corvane_run/run_options.h"
#include "tools/corvane_run/runner.h"
#include "tools/corvane_run/scenario_run.h"
#include "trace/vcd_writer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

void PrintRegisters(const H83048F& mpu) {
    std::printf("ER0=%08X ER1=%08X ER2=%08X ER3=%08X ER4=%08X ER5=%08X ER6=%08X ER7=%08X "
                "PC=%06X CCR=%02X\n",
                mpu.ER[0], mpu.ER[1], mpu.ER[2], mpu.ER[3], mpu.ER[4], mpu.ER[5], mpu.ER[6],
                mpu.ER[7], mpu.PC & 0xFFFFFF, uint8_t(mpu.CCR));
}

// Rows of 16 bytes, each address as the bus sees it (a range may wrap round the top of the
// mode's address space, as the bus does).
void PrintDump(const H83048F& mpu, const DumpRange& range) {
    const uint8_t* image = mpu.Image.get();
    for (uint32_t offset = 0; offset < range.length; offset += 16) {
        std::printf("%06X:", BusAddress(mpu, range.address + offset));
        for (uint32_t i = offset; i < range.length && i < offset + 16; ++i)
            std::printf(" %02X", image[BusAddress(mpu, range.address + i)]);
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
// The path a port name opens; the standard streams by their name.
std::string PortText(const std::string& name) {
    return name == SerialDevice::kStandardStreamsName ? name : SerialDevice::DevicePath(name);
}

void AnnounceSerialMode(uint8_t channel, const HostPortConfig& config, const char* name, void*) {
    if (config.BaudRate == 0) return;
    std::fprintf(stderr, "sci%d: %s %u-%u-%u-%u\n", channel, PortText(name).c_str(),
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
                         c, PortText(options.sciPorts[c]).c_str());
    }
}

// The symbols and debugging information of name.coff beside the ROM name.mot; none when it is
// missing or unreadable.
struct RomSymbols {
    std::string path;
    std::optional<SymbolTable> table;
    std::optional<DebugInfo> debug;
    std::string error; // why there is no table
    const SymbolTable* Table() const { return table ? &*table : nullptr; }
    const DebugInfo* Debug() const { return debug && !debug->Empty() ? &*debug : nullptr; }
};

RomSymbols ReadRomSymbols(const std::string& rom) {
    RomSymbols symbols;
    symbols.path = SymbolFileFor(rom);
    symbols.table = ReadSymbolsFile(symbols.path, &symbols.error);
    // Source-level information is read from COFF files so far; an ELF file gives its symbols.
    if (symbols.table && !IsElfFile(symbols.path))
        symbols.debug = ReadCoffDebugInfoFile(symbols.path);
    return symbols;
}

// One breakpoint for the --break value `text` at `address` as the bus sees it; an odd address
// is an error, reported on stderr.
bool SetBreakpoint(H83048F& mpu, const std::string& text, uint32_t address) {
    if (address & 1) {
        std::fprintf(stderr,
                     "corvane-run: --break %s: %06X is odd; instructions start at even "
                     "addresses\n",
                     text.c_str(), address);
        return false;
    }
    mpu.Debug.breakpoints.Add(BusAddress(mpu, address));
    return true;
}

// Resolves --break values into breakpoints of the MPU: a source line may give several (one per
// function with code for it). A value that names nothing is an error, reported on stderr.
bool SetBreakpoints(H83048F& mpu, const RunOptions& options, const RomSymbols& symbols) {
    for (const std::string& text : options.breaks) {
        std::string error;
        std::optional<std::vector<uint32_t>> addresses =
            ParseBreakLocation(text, symbols.Table(), symbols.Debug(), &error);
        if (!addresses) {
            if (!symbols.table) error += " (" + symbols.path + ": " + symbols.error + ")";
            std::fprintf(stderr, "corvane-run: --break %s: %s\n", text.c_str(), error.c_str());
            return false;
        }
        for (uint32_t address : *addresses)
            if (!SetBreakpoint(mpu, text, address)) return false;
    }
    return true;
}

// Resolves --watch and --rwatch values into data watchpoints at their addresses as the bus sees
// them; a value that names nothing, or a range that runs past the top of the mode's address
// space, is an error, reported on stderr.
bool SetWatchpoints(H83048F& mpu, const RunOptions& options, const RomSymbols& symbols) {
    const struct {
        const std::vector<std::string>& texts;
        const char* option;
        WatchKind kind;
    } lists[] = {{options.watches, "--watch", WatchKind::Write},
                 {options.readWatches, "--rwatch", WatchKind::Read}};
    for (const auto& list : lists) {
        for (const std::string& text : list.texts) {
            std::string error;
            std::optional<DataRange> range =
                ParseDataRange(text, symbols.Table(), symbols.Debug(), &error);
            if (!range && !symbols.table) error += " (" + symbols.path + ": " + symbols.error + ")";
            std::optional<DataWatchpoint> watch;
            if (range) watch = BusWatch(mpu, {range->address, range->length, list.kind});
            if (watch && !FitsAddressSpace(mpu, *watch))
                error = "the range runs past the top of the address space of mode " +
                        std::to_string(options.mode);
            if (!error.empty()) {
                std::fprintf(stderr, "corvane-run: %s %s: %s\n", list.option, text.c_str(),
                             error.c_str());
                return false;
            }
            mpu.Debug.watches.Add(*watch);
        }
    }
    return true;
}

// "watch: PC=0001A2 0FF000 00 -> 01" for a write, "rwatch: PC=0001A2 0FF000 read 01" for a read.
void PrintWatchHit(const WatchHit& hit) {
    const int digits = int(hit.valueSize * 2);
    if (hit.write)
        std::printf("watch: PC=%06X %06X %0*X -> %0*X\n", hit.pc, hit.valueAddress, digits,
                    hit.oldValue, digits, hit.newValue);
    else
        std::printf("rwatch: PC=%06X %06X read %0*X\n", hit.pc, hit.valueAddress, digits,
                    hit.newValue);
}

// --print: each expression evaluated in the innermost frame, "EXPR = VALUE" on standard output;
// an expression that cannot be evaluated is named on standard error. Returns whether all could.
bool PrintExpressions(H83048F& mpu, const RunOptions& options, const RomSymbols& symbols) {
    bool all = true;
    const MachineMemory memory(mpu);
    FrameRegisters frame = CurrentFrame(mpu);
    if (symbols.Debug())
        frame =
            WalkCallStack(frame, *symbols.Debug(), symbols.Table(), memory, mpu.GetMemoryImage())
                .front()
                .registers;
    for (const std::string& expression : options.prints) {
        if (!symbols.Debug()) {
            std::fprintf(stderr, "corvane-run: --print %s: no debugging information (%s)\n",
                         expression.c_str(),
                         symbols.table ? (symbols.path + " has none").c_str()
                                       : (symbols.path + ": " + symbols.error).c_str());
            all = false;
            continue;
        }
        EvaluationResult r =
            EvaluateExpression(expression, *symbols.Debug(), symbols.Table(), memory, frame);
        if (r.ok)
            std::printf("%s = %s\n", expression.c_str(), r.text.c_str());
        else
            std::fprintf(stderr, "corvane-run: --print %s: %s\n", expression.c_str(),
                         r.text.c_str());
        all = all && r.ok;
    }
    return all;
}

// --gdb: waits for gdb on the port asked for and runs the MPU under its control until it
// detaches or kills the target or the connection drops. Returns false when the port cannot be
// opened.
bool RunUnderGdb(H83048F& mpu, BoardDevices& board, const RunOptions& options) {
    GdbSocket socket;
    std::string error;
    if (!socket.Listen(options.gdbAddress, *options.gdbPort, error)) {
        std::fprintf(stderr, "corvane-run: --gdb: %s\n", error.c_str());
        return false;
    }
    std::fprintf(stderr, "gdb: listening on %s:%u\n", options.gdbAddress.c_str(),
                 unsigned(socket.Port()));
    // The protocol has no authentication: whoever reaches the port controls the emulated MPU.
    if (!options.gdbAddress.starts_with("127."))
        std::fprintf(stderr,
                     "corvane-run: warning: --gdb-address %s accepts gdb clients from other "
                     "machines, unauthenticated\n",
                     options.gdbAddress.c_str());
    std::fflush(stderr);
    while (!socket.Accept(-1)) {
    }
    GdbTargetHooks hooks;
    hooks.reset = [&] {
        mpu.Reset();
        board.StartUp();
    };
    hooks.lcdText = [&] {
        return LcdLineText(board.Lcd(), 0) + "\n" + LcdLineText(board.Lcd(), 1) + "\n";
    };
    GdbServer server(mpu, hooks);
    uint32_t last = mpu.Milliseconds();
    ServeGdbClient(server, socket, [&] {
        if (options.realtime)
            PacedPass(mpu, 20, last);
        else
            mpu.RunSlice(20, false);
    });
    return true;
}

// --disassemble: lists the loaded ROM, with the symbols of the COFF file beside it when there
// is one, each range from its address as the bus of the reset MPU's mode sees it. Every request
// is checked before anything is printed. Returns the exit status.
int ListRom(const RunOptions& options, const H83048F& mpu) {
    const RomSymbols symbols = ReadRomSymbols(options.rom);
    std::vector<CodeRange> ranges;
    for (const std::string& request : options.disassemble) {
        std::string error;
        std::optional<CodeRange> range =
            ParseCodeRange(request, symbols.table ? *symbols.table : SymbolTable(), error);
        if (!range) {
            if (!symbols.table) error += " (no symbols: " + symbols.error + ")";
            std::fprintf(stderr, "corvane-run: --disassemble: %s\n", error.c_str());
            return 2;
        }
        const uint32_t start = BusAddress(mpu, range->start);
        ranges.push_back({start, start + (range->end - range->start)});
    }
    SourceFiles sources(options.sourceDirs, options.rom);
    for (const CodeRange& range : ranges)
        for (const std::string& line :
             ListDisassembly(mpu.Image.get(), range, symbols.Table(), symbols.Debug(),
                             options.source ? &sources : nullptr))
            std::printf("%s\n", line.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (const auto status = AnswerHelpOrVersion(argc, argv, "corvane-run", RunUsage().c_str()))
        return *status;
    RunOptions options;
    std::string error;
    if (!ParseRunOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "corvane-run: %s\n%s", error.c_str(), RunUsage().c_str());
        return 2;
    }

    if (options.RunsScenarios()) return RunScenarioOptions(options);

    // A reader of the firmware's bytes on standard output that goes away loses the rest of
    // them; it does not end the run.
    std::signal(SIGPIPE, SIG_IGN);
    auto mpu = std::make_unique<H83048F>(options.clockMHz);
    RomLoadReport report;
    if (!LoadRomFile(options.rom.c_str(), mpu->GetMemoryImage(), report)) {
        std::fprintf(stderr, "corvane-run: cannot load ROM file %s\n",
                     RomRefusalText(options.rom, report).c_str());
        return 2;
    }
    for (const std::string& warning : RomWarningTexts(options.rom, report))
        std::fprintf(stderr, "corvane-run: warning: %s\n", warning.c_str());
    mpu->McuMode = options.mode;
    mpu->MaximumSpeed = !options.realtime;
    mpu->ChipExactRequested = options.chipExact;
    if (!options.disassemble.empty()) {
        mpu->Reset(); // the address map of the mode
        return ListRom(options, *mpu);
    }
    TellInterruptsThroughMask(*mpu);
    // The board as Corvane starts it: the LCD and LEDs on their ports, then the MPU's reset,
    // then the switches released and the DIP switch all OFF.
    BoardDevices board(*mpu);
    BridgeSerialChannels(*mpu, options);
    mpu->Reset();
    board.StartUp();
    // The reset zeroed the analog inputs; the voltages asked for go on now.
    for (const AnalogInput& input : options.analogInputs)
        mpu->AnalogVoltages[input.channel] = input.volts;

    RomSymbols symbols;
    if (!options.breaks.empty() || options.trace || !options.prints.empty() || options.backtrace ||
        !options.watches.empty() || !options.readWatches.empty())
        symbols = ReadRomSymbols(options.rom);
    if (!SetBreakpoints(*mpu, options, symbols)) return 2;
    if (!SetWatchpoints(*mpu, options, symbols)) return 2;
    InstructionTrace trace(options.trace, symbols.Table(),
                           [](const std::string& line) { std::printf("%s\n", line.c_str()); });
    trace.ShowLines(symbols.Debug());
    trace.Attach(*mpu);

    // The pins' waveform, from the reset on.
    std::FILE* vcdOut = nullptr;
    std::unique_ptr<VcdWriter> vcd;
    if (!options.vcdPath.empty()) {
        vcdOut = std::fopen(options.vcdPath.c_str(), "w");
        if (!vcdOut) {
            std::fprintf(stderr, "corvane-run: --vcd %s: %s\n", options.vcdPath.c_str(),
                         std::strerror(errno));
            return 2;
        }
        vcd = std::make_unique<VcdWriter>(vcdOut, options.clockMHz,
                                          options.vcdPins.empty() ? AllPins() : options.vcdPins);
        mpu->Trace.Attach(*mpu, vcd.get());
    }

    RunEnd end = RunEnd::TimeUp;
    // A breakpoint at the reset address is reached before anything runs.
    if (options.gdbPort) {
        if (!RunUnderGdb(*mpu, board, options)) return 2;
    } else if (mpu->Debug.breakpoints.Contains(mpu->PC & mpu->AddressMask))
        end = RunEnd::Breakpoint;
    else if (options.untilSleep)
        end = RunUntilSleep(*mpu, board, options.milliseconds);
    else
        end = RunWithSwitches(*mpu, board, options.milliseconds, options.switchEvents,
                              options.realtime);
    mpu->Debug.observer = nullptr;
    if (vcd) {
        mpu->Trace.Detach();
        vcd->Finish(mpu->Trace.Now());
        const bool failed = std::ferror(vcdOut);
        if (std::fclose(vcdOut) != 0 || failed) {
            std::fprintf(stderr, "corvane-run: --vcd %s: writing failed\n",
                         options.vcdPath.c_str());
            return 1;
        }
    }

    if (end == RunEnd::Breakpoint) {
        const uint32_t pc = mpu->PC & mpu->AddressMask;
        std::string where = DescribeAddress(pc, symbols.Table());
        if (symbols.Debug())
            if (std::string line = symbols.Debug()->DescribePosition(pc); !line.empty())
                where += " " + line;
        std::printf("break: PC=%s\n", where.c_str());
    }
    if (end == RunEnd::Watchpoint) PrintWatchHit(*mpu->Debug.watchHit);
    const bool printed = PrintExpressions(*mpu, options, symbols);
    if (options.backtrace) {
        const MachineMemory memory(*mpu);
        const DebugInfo none;
        const DebugInfo& debug = symbols.Debug() ? *symbols.Debug() : none;
        std::vector<StackFrame> frames = WalkCallStack(CurrentFrame(*mpu), debug, symbols.Table(),
                                                       memory, mpu->GetMemoryImage());
        for (const std::string& line : FormatBacktrace(frames, debug, symbols.Table(), memory))
            std::printf("%s\n", line.c_str());
    }

    if (options.regs) PrintRegisters(*mpu);
    for (const DumpRange& range : options.dumps)
        PrintDump(*mpu, range);
    if (options.lcd) PrintLcd(board.Lcd());
    if (options.leds) PrintLeds(board);
    return printed ? 0 : 1;
}
