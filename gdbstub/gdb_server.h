#pragma once

#include "core/data_watch.h"
#include "gdbstub/gdb_packet.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class H83048F;

// What the stub asks of the program around the MPU.
struct GdbTargetHooks {
    // "monitor reset": resets the board and the MPU as the program's own reset does.
    std::function<void()> reset;
    // "monitor lcd": the two visible LCD lines, each followed by a newline.
    std::function<std::string()> lcdText;
};

// gdb's remote serial protocol over the emulated MPU, without any I/O: the client's bytes go in
// through Receive, the bytes to send come back. Between packets the MPU stands still; after a
// continue the owner runs slices for as long as Running() holds and hands each slice's end to
// AfterSlice, which answers gdb when the MPU has stopped. Registers as gdb's H8/300H target
// numbers them: ER0-ER6, SP, CCR, PC, cycles, tick and inst, four bytes each, big-endian.
class GdbServer {
  public:
    GdbServer(H83048F& mpu, GdbTargetHooks hooks);
    // Removes the breakpoints and watchpoints that gdb set.
    ~GdbServer();
    // Whether gdb put the core's breakpoint at `address` there (the program had none).
    bool OwnsBreakpoint(uint32_t address) const { return ownedBreaks_.count(address) != 0; }
    GdbServer(const GdbServer&) = delete;
    GdbServer& operator=(const GdbServer&) = delete;

    std::string Receive(std::string_view bytes);
    // After a slice while running: the stop reply when it stopped at a breakpoint or watchpoint
    // (then Running() is false), "" otherwise.
    std::string AfterSlice();
    // Stops a running MPU from the program's side (a Stop button): the stop reply, "" when it
    // was not running.
    std::string Interrupt();

    bool Running() const { return running_; }
    // gdb detached or killed the target: the owner closes the connection.
    bool Finished() const { return finished_; }
    bool Killed() const { return killed_; }

    static constexpr int kRegisterCount = 13;

  private:
    std::string Handle(std::string_view packet);
    std::string ReadRegisters() const;
    std::string WriteRegisters(std::string_view hex);
    std::string ReadRegister(std::string_view args) const;
    std::string WriteRegister(std::string_view args);
    std::string ReadMemory(std::string_view args) const;
    std::string WriteMemory(std::string_view args, bool binary);
    std::string Resume(char action, std::string_view address);
    std::string VCont(std::string_view actions);
    std::string SetStop(std::string_view args, bool insert);
    std::string Monitor(std::string_view hexCommand);
    std::string StopReply() const;
    uint32_t GdbAddress(const WatchHit& hit) const;
    uint32_t Register(int n) const;
    void SetRegister(int n, uint32_t value);
    void Forget();

    H83048F& mpu_;
    GdbTargetHooks hooks_;
    PacketReader reader_;
    std::string lastReply_; // for a '-' from the client
    bool running_ = false;
    bool finished_ = false;
    bool killed_ = false;
    // The last stop: a signal and, for a breakpoint or watchpoint, its reason.
    int stopSignal_ = 5;
    std::string stopReason_;
    // What gdb set, so that the program's own breakpoints stay untouched: breakpoints by their
    // address as the bus sees it, watchpoints as set in the core with the address gdb gave.
    std::set<uint32_t> softwareBreaks_, hardwareBreaks_, ownedBreaks_;
    struct GdbWatch {
        DataWatchpoint set;
        uint32_t given;
    };
    std::vector<GdbWatch> watches_;
};
