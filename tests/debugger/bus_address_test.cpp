// Addresses as the bus sees them: every entry point of the debugger that takes an address maps
// it as the MCU mode's bus does, so that H'FFEF10 of a linker map reaches the internal RAM at
// H'0FEF10 in mode 7 and stays H'FFEF10 in mode 6. corvane-run's options run as a process; the
// gdb stub's packets and the expression evaluator run in-process.

#include "core/h83048f.h"
#include "debugger/debug_info.h"
#include "debugger/expression.h"
#include "debugger/machine_memory.h"
#include "gdbstub/gdb_packet.h"
#include "gdbstub/gdb_server.h"
#include "tests/support/bus_address_forms.h"
#include "tests/support/corvane_run_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using bustest::EntryPoint;
using bustest::Hex6;
using bustest::kLoad;
using bustest::kRam;
using bustest::kStore;

std::string HexLower(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
}

// corvane-run in `mode` on the ROM: its output without the last line end, or its exit status and
// error output.
std::string RunRom(const std::string& rom, int mode, std::vector<std::string> args) {
    args.insert(args.begin(), {"--mode", std::to_string(mode)});
    args.push_back(rom);
    const ProcessResult r = RunCorvaneRun(args);
    if (r.exitCode != 0) return "exit " + std::to_string(r.exitCode) + ": " + r.err;
    return r.out.empty() ? r.out : r.out.substr(0, r.out.size() - 1);
}

// The program in an MPU in `mode`, run until it sleeps when `run` is set.
struct Machine {
    Machine(int mode, bool run) {
        bustest::LoadProgram(mpu, mode);
        if (run) mpu.RunSlice(1, false);
    }
    // The byte that the program stores and reads at H'FFEF10.
    std::string RamByte() const { return HexLower(mpu.Read8(kRam), 2); }

    H83048F mpu{16.0};
};

// The gdb stub over the program, the client's packets handed to it directly.
struct Stub : Machine {
    using Machine::Machine;

    std::string Ask(const std::string& packet) {
        return Reply(server.Receive(EncodePacket(packet)));
    }
    // Continues and runs slices until the stub answers; "" when it does not within 100 ms.
    std::string Continue() {
        Ask("c");
        for (int slice = 0; slice < 5; ++slice) {
            mpu.RunSlice(20, false);
            if (const std::string stop = server.AfterSlice(); !stop.empty()) return Reply(stop);
        }
        return "";
    }
    GdbServer server{mpu, {}};

  private:
    static std::string Reply(const std::string& bytes) {
        std::vector<PacketEvent> events;
        PacketReader().Feed(bytes, events);
        for (const PacketEvent& e : events)
            if (e.kind == PacketEvent::Packet) return e.payload;
        return "";
    }
};

// A breakpoint (type 0) or watchpoint set with Z at `address`, then a continue: the stop reply,
// and whether z with the same address took it away again.
std::string StopAt(int mode, char type, uint32_t address, uint32_t length) {
    Stub stub(mode, false);
    const std::string where =
        std::string(1, type) + "," + HexLower(address, 1) + "," + HexLower(length, 1);
    if (stub.Ask("Z" + where) != "OK") return "Z refused";
    std::string stop = stub.Continue();
    stub.Ask("z" + where);
    if (!stub.mpu.Debug.breakpoints.Empty() || !stub.mpu.Debug.watches.Empty())
        stop += " (z left it set)";
    return stop;
}

// A program's global `unsigned char *p` at H'FFEF20, in the internal RAM, set to `address` as a
// user assigns it.
struct PointerInRam {
    PointerInRam(H83048F& mpu, uint32_t address) : mpu(mpu), memory(mpu) {
        DebugType byte;
        byte.kind = DebugType::Kind::Integer;
        byte.name = "unsigned char";
        byte.size = 1;
        byte.isChar = true;
        DebugType pointer;
        pointer.kind = DebugType::Kind::Pointer;
        pointer.size = 4;
        pointer.target = 0;
        debug.types = {byte, pointer};
        DebugVariable p;
        p.name = "p";
        p.type = 1;
        p.location = int32_t(kRam + 0x10);
        debug.globals.push_back(p);
        error = Store("p", "0x" + Hex6(address));
    }
    // Assigns `value` to `target`: "" or why not.
    std::string Store(const std::string& target, const std::string& value) {
        const Assignment a = AssignExpression(target, value, debug, nullptr, memory, frame);
        return a.ok ? StoreAssignment(mpu, a) : a.error;
    }
    std::string Evaluate(const std::string& expression) const {
        return EvaluateExpression(expression, debug, nullptr, memory, frame).text;
    }

    H83048F& mpu;
    const MachineMemory memory;
    const FrameRegisters frame;
    DebugInfo debug;
    std::string error;
};

TEST(BusAddress, EveryEntryPointReachesWhatTheBusReachesInTheMode) {
    const std::string dir = testing::TempDir() + "bus_address_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const std::string rom = dir + "/program.mot";
    std::ofstream(rom) << bustest::ProgramSRecords();

    const EntryPoint entries[] = {
        {"--dump", kRam, "{bus}: 5A",
         [&](int mode, uint32_t a) {
             return RunRom(rom, mode, {"--until-sleep", "--dump", Hex6(a) + ":1"});
         }},
        {"--watch", kRam, "watch: PC=000102 {bus} 00 -> 5A",
         [&](int mode, uint32_t a) {
             return RunRom(rom, mode, {"--until-sleep", "--watch", Hex6(a)});
         }},
        {"--rwatch", kRam, "rwatch: PC=000108 {bus} read 5A",
         [&](int mode, uint32_t a) {
             return RunRom(rom, mode, {"--until-sleep", "--rwatch", Hex6(a)});
         }},
        {"--break", kStore, "break: PC={bus}",
         [&](int mode, uint32_t a) {
             return RunRom(rom, mode, {"--until-sleep", "--break", Hex6(a)});
         }},
        {"--disassemble", kLoad, "{bus}  6a 29 00 ff ef 10  mov.b\t@0xffef10:32,r1l",
         [&](int mode, uint32_t a) {
             return RunRom(rom, mode, {"--disassemble", Hex6(a) + ":6"});
         }},
        {"gdb m", kRam, "5a",
         [](int mode, uint32_t a) { return Stub(mode, true).Ask("m" + HexLower(a, 1) + ",1"); }},
        {"gdb M", kRam, "a5",
         [](int mode, uint32_t a) {
             Stub stub(mode, false);
             stub.Ask("M" + HexLower(a, 1) + ",1:a5");
             return stub.RamByte();
         }},
        {"gdb X", kRam, "a5",
         [](int mode, uint32_t a) {
             Stub stub(mode, false);
             stub.Ask("X" + HexLower(a, 1) + ",1:\xa5");
             return stub.RamByte();
         }},
        {"gdb Z0", kStore, "T05swbreak:;",
         [](int mode, uint32_t a) { return StopAt(mode, '0', a, 2); }},
        {"gdb Z2", kRam, "T05watch:{given};",
         [](int mode, uint32_t a) { return StopAt(mode, '2', a, 1); }},
        {"gdb Z3", kRam, "T05rwatch:{given};",
         [](int mode, uint32_t a) { return StopAt(mode, '3', a, 1); }},
        {"expression *p", kRam, "90 'Z'",
         [](int mode, uint32_t a) {
             Machine machine(mode, true);
             const PointerInRam p(machine.mpu, a);
             return p.error.empty() ? p.Evaluate("*p") : p.error;
         }},
        {"assignment *p = 0xa5", kRam, "a5",
         [](int mode, uint32_t a) {
             Machine machine(mode, false);
             PointerInRam p(machine.mpu, a);
             const std::string error = p.error.empty() ? p.Store("*p", "0xa5") : p.error;
             return error.empty() ? machine.RamByte() : error;
         }},
    };
    for (const EntryPoint& entry : entries)
        bustest::CheckBothForms(entry);
    std::filesystem::remove_all(dir);
}

} // namespace
