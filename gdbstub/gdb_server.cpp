/*
 * Turns gdb remote-protocol packets into actions on the emulated MPU and builds the replies.
 * Receive splits the bytes with the PacketReader, acks each good packet with '+', dispatches it
 * through Handle to one handler per command letter, and keeps the encoded reply in lastReply_ so
 * that a '-' can resend it. A continue sets running_ and sends nothing yet; the owner then calls
 * AfterSlice after each slice, or Interrupt, and either one clears running_ and returns the stop
 * reply built from stopSignal_ and stopReason_. The breakpoints and watchpoints gdb sets are
 * recorded beside the core's lists, so that Forget, on detach or destruction, removes only those.
 */
#include "gdbstub/gdb_server.h"

#include "core/h83048f.h"
#include "debugger/bus_address.h"

#include <algorithm>
#include <cstdio>

namespace {

// The one error reply, used for every malformed or out-of-range request.
constexpr const char* kError = "E01";
constexpr int kSigInt = 2, kSigTrap = 5;

// Splits "a,b" or "a,b:rest" at the first `separator`.
bool SplitAt(std::string_view text, char separator, std::string_view& head,
             std::string_view& tail) {
    // Only the first separator counts: "1,2,3" split at ',' gives head "1" and tail "2,3"; with no
    // separator the outputs are left untouched.
    const size_t at = text.find(separator);
    if (at == std::string_view::npos) return false;
    head = text.substr(0, at);
    tail = text.substr(at + 1);
    return true;
}

// "ADDR,LEN" in hexadecimal; the length at most `maxLength`.
bool ParseRange(std::string_view text, uint32_t maxLength, uint32_t& address, uint32_t& length) {
    std::string_view a, n;
    // ParseHexNumber must accept the whole of each part, so "100,2x" fails; "ffef10,4" gives
    // address 0xffef10 and length 4.
    return SplitAt(text, ',', a, n) && ParseHexNumber(a, address) && ParseHexNumber(n, length) &&
           length <= maxLength;
}

std::string Hex32(uint32_t value) {
    char text[9];
    // Eight lower-case digits, zero-padded: 0x1a becomes "0000001a", filling the nine bytes with
    // the terminator.
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

} // namespace

GdbServer::GdbServer(H83048F& mpu, GdbTargetHooks hooks) : mpu_(mpu), hooks_(std::move(hooks)) {}

GdbServer::~GdbServer() {
    Forget();
}

void GdbServer::Forget() {
    // Only ownedBreaks_ is walked, so a breakpoint the program had before gdb set one at the same
    // address stays in the core.
    for (uint32_t address : ownedBreaks_)
        mpu_.Debug.breakpoints.Remove(address);
    for (const GdbWatch& watch : watches_)
        mpu_.Debug.watches.Remove(watch.set);
    ownedBreaks_.clear();
    softwareBreaks_.clear();
    hardwareBreaks_.clear();
    watches_.clear();
}

std::string GdbServer::Receive(std::string_view bytes) {
    std::vector<PacketEvent> events;
    reader_.Feed(bytes, events);
    std::string out;
    for (PacketEvent& event : events) {
        // After a 'k' or 'D', the remaining events of the same batch are dropped unanswered.
        if (finished_) break;
        switch (event.kind) {
        case PacketEvent::Packet: {
            // The ack goes out before the reply, for every packet with a good checksum.
            out += '+';
            std::string reply = Handle(event.payload);
            // A continue answers only when the MPU stops; a kill answers never.
            if (running_ || killed_) break;
            // Only a reply that is actually sent replaces the one kept for a '-'.
            lastReply_ = EncodePacket(reply);
            out += lastReply_;
            break;
        }
        case PacketEvent::Corrupt: out += '-'; break;
        case PacketEvent::Interrupt: out += Interrupt(); break;
        // This may resend a stop reply from AfterSlice or Interrupt rather than a packet's answer,
        // since those also set lastReply_.
        case PacketEvent::Nack: out += lastReply_; break;
        case PacketEvent::Ack: break;
        }
    }
    return out;
}

std::string GdbServer::Interrupt() {
    // "" tells the caller there is nothing to send; a stopped MPU has no new stop to report.
    if (!running_) return "";
    running_ = false;
    // Signal 2 with no reason gives the reply "T02".
    stopSignal_ = kSigInt;
    stopReason_.clear();
    lastReply_ = EncodePacket(StopReply());
    return lastReply_;
}

std::string GdbServer::AfterSlice() {
    if (!running_) return "";
    stopReason_.clear();
    // Any other kind of stop, such as a slice that simply ended, keeps running_ set and returns
    // "", so the owner runs the next slice.
    if (mpu_.LastStop == StopReason::Breakpoint) {
        // The PC, masked to the address space, is looked up in the sets that SetStop filled.
        const uint32_t pc = mpu_.PC & mpu_.AddressMask;
        stopReason_ =
            hardwareBreaks_.count(pc) && !softwareBreaks_.count(pc) ? "hwbreak:;" : "swbreak:;";
    } else if (mpu_.LastStop == StopReason::Watchpoint) {
        // Dereferenced without a check: a Watchpoint stop must come with watchHit set.
        const WatchHit& hit = *mpu_.Debug.watchHit;
        const char* name = hit.watch.kind == WatchKind::Write  ? "watch:"
                           : hit.watch.kind == WatchKind::Read ? "rwatch:"
                                                               : "awatch:";
        // A write watchpoint gdb gave at H'FFEF10, hit at that address, gives "watch:00ffef10;".
        stopReason_ = name + Hex32(GdbAddress(hit)) + ";";
    } else {
        return "";
    }
    running_ = false;
    stopSignal_ = kSigTrap;
    lastReply_ = EncodePacket(StopReply());
    return lastReply_;
}

std::string GdbServer::StopReply() const {
    char text[8];
    // With stopSignal_ 5 and reason "swbreak:;" the result is "T05swbreak:;".
    std::snprintf(text, sizeof text, "T%02x", stopSignal_);
    return text + stopReason_;
}

std::string GdbServer::Handle(std::string_view p) {
    // An empty packet gets an empty reply, which gdb reads as unsupported.
    if (p.empty()) return "";
    // Everything after the command letter: "mffef10,4" gives "ffef10,4".
    const std::string_view args = p.substr(1);
    switch (p[0]) {
    case '?': return StopReply();
    case 'g': return ReadRegisters();
    case 'G': return WriteRegisters(args);
    case 'p': return ReadRegister(args);
    case 'P': return WriteRegister(args);
    case 'm': return ReadMemory(args);
    case 'M': return WriteMemory(args, false);
    case 'X': return WriteMemory(args, true);
    case 'c':
    case 's': return Resume(p[0], args);
    case 'Z':
    case 'z': return SetStop(args, p[0] == 'Z');
    case 'k':
        // killed_ makes Receive send no reply and finished_ ends the serving loop; unlike 'D', the
        // stops gdb set stay until the destructor's Forget.
        killed_ = finished_ = true;
        running_ = false;
        return "";
    case 'D':
        finished_ = true;
        running_ = false;
        // On detach gdb's stops are removed at once, so the program runs on without them.
        Forget();
        return "OK";
    case 'H': return "OK"; // one thread
    case 'T': return "OK"; // that thread is alive
    case 'v':
        // Continue and step with or without a signal are announced; VCont parses a signal and then
        // ignores it.
        if (p == "vCont?") return "vCont;c;C;s;S";
        if (p.starts_with("vCont;")) return VCont(p.substr(6));
        return "";
    case 'q':
        if (p.starts_with("qSupported")) {
            // The size is hexadecimal.
            char supported[64];
            // With kMaxPacketPayload at 4096 this yields "PacketSize=1000;swbreak+;hwbreak+"; the
            // two features let the stop reasons from AfterSlice reach gdb.
            std::snprintf(supported, sizeof supported, "PacketSize=%zx;swbreak+;hwbreak+",
                          kMaxPacketPayload);
            return supported;
        }
        if (p == "qAttached") return "1";
        // Thread 1 is the only thread, matching "m1" from qfThreadInfo and the closing "l" from
        // qsThreadInfo.
        if (p == "qC") return "QC1";
        if (p == "qfThreadInfo") return "m1";
        if (p == "qsThreadInfo") return "l";
        // The monitor command arrives hex-encoded after "qRcmd,"; Monitor decodes it.
        if (p.starts_with("qRcmd,")) return Monitor(p.substr(6));
        return "";
    default: return "";
    }
}

uint32_t GdbServer::Register(int n) const {
    // Callers keep n within 0 to 12; numbers 0 to 7 read ER directly, so gdb's SP is ER[7].
    if (n < 8) return mpu_.ER[n];
    switch (n) {
    // CCR is zero-extended into its 32-bit slot.
    case 8: return uint8_t(mpu_.CCR);
    case 9: return mpu_.PC & mpu_.AddressMask;
    // Number 10 is the state count and 12 the instruction count, both cut to 32 bits; 11 falls to
    // the default and reads 0.
    case 10: return uint32_t(mpu_.StateCount);
    case 12: return uint32_t(mpu_.InstructionCount);
    default: return 0;
    }
}

void GdbServer::SetRegister(int n, uint32_t value) {
    if (n < 8) {
        mpu_.ER[n] = value;
    } else if (n == 8) {
        mpu_.CCR = uint8_t(value);
        // Run control looks again at requests that the new mask may let through.
        mpu_.Attention = true;
    } else if (n == 9) {
        // Bits above the address space are dropped, as Resume does for a new PC.
        mpu_.PC = value & mpu_.AddressMask;
    }
    // The counters are the emulator's own: writes to them change nothing.
}

std::string GdbServer::ReadRegisters() const {
    std::string out;
    for (int n = 0; n < kRegisterCount; ++n)
        out += Hex32(Register(n));
    return out;
}

std::string GdbServer::WriteRegisters(std::string_view hex) {
    // 13 registers of 8 hex digits each: exactly 104 characters.
    if (hex.size() != size_t(kRegisterCount) * 8) return kError;
    uint32_t values[kRegisterCount];
    for (int n = 0; n < kRegisterCount; ++n)
        if (!ParseHexNumber(hex.substr(size_t(n) * 8, 8), values[n])) return kError;
    for (int n = 0; n < kRegisterCount; ++n)
        SetRegister(n, values[n]);
    return "OK";
}

std::string GdbServer::ReadRegister(std::string_view args) const {
    uint32_t n;
    // The register number is hexadecimal: "pc" asks for register 12, and "d" (13) is refused.
    if (!ParseHexNumber(args, n) || n >= uint32_t(kRegisterCount)) return kError;
    return Hex32(Register(int(n)));
}

std::string GdbServer::WriteRegister(std::string_view args) {
    std::string_view number, hex;
    uint32_t n, value;
    // "P9=00000100" sets the PC to H'100; the value must be exactly eight digits.
    if (!SplitAt(args, '=', number, hex) || !ParseHexNumber(number, n) ||
        n >= uint32_t(kRegisterCount) || hex.size() != 8 || !ParseHexNumber(hex, value))
        return kError;
    SetRegister(int(n), value);
    return "OK";
}

// What the CPU would read, without side effects: reads of the register block change nothing.
std::string GdbServer::ReadMemory(std::string_view args) const {
    uint32_t address, length;
    // Each byte becomes two hex digits, so half the payload limit, 2048 bytes, fills a
    // 4096-character reply.
    if (!ParseRange(args, kMaxPacketPayload / 2, address, length)) return kError;
    std::string bytes;
    for (uint32_t i = 0; i < length; ++i)
        bytes.push_back(char(mpu_.Peek8(address + i)));
    return HexBytes(bytes);
}

// Each byte as the firmware's byte write would store it: into the register block it acts as
// the firmware's write does.
std::string GdbServer::WriteMemory(std::string_view args, bool binary) {
    std::string_view range, data;
    uint32_t address, length;
    std::string bytes;
    if (!SplitAt(args, ':', range, data) || !ParseRange(range, kMaxPacketPayload, address, length))
        return kError;
    // The decoded data must be exactly LEN bytes: "M100,2:abcd" writes two bytes, "M100,2:ab" is
    // refused.
    if (!(binary ? UnescapeBinary(data, bytes) : ParseHexBytes(data, bytes)) ||
        bytes.size() != length)
        return kError;
    // Nothing is written until the whole packet has parsed, so a refused packet leaves memory as
    // it was.
    for (uint32_t i = 0; i < length; ++i)
        mpu_.Write8(address + i, uint8_t(bytes[i]));
    return "OK";
}

std::string GdbServer::Resume(char action, std::string_view address) {
    // "c100" resumes at H'100; with no address the PC stays as it is.
    if (!address.empty()) {
        uint32_t pc;
        if (!ParseHexNumber(address, pc)) return kError;
        mpu_.PC = pc & mpu_.AddressMask;
    }
    // The old reason is cleared so that a '?' after this resume does not report a stale
    // breakpoint.
    stopReason_.clear();
    if (action == 'c') {
        // No reply yet: AfterSlice or Interrupt supplies it when the MPU stops.
        running_ = true;
        return "";
    }
    // A step runs one Step before replying, so its T05 goes out in the same Receive.
    mpu_.Step();
    stopSignal_ = kSigTrap;
    if (mpu_.LastStop == StopReason::Watchpoint) {
        // running_ is set only to pass AfterSlice's guard; AfterSlice clears it again and fills in
        // the watchpoint reason, while a breakpoint hit on a step leaves a plain "T05".
        running_ = true; // AfterSlice names the watchpoint
        AfterSlice();
    }
    return StopReply();
}

// One thread: the first action applies ("c", "s", "C sig", "S sig", each perhaps ":thread").
std::string GdbServer::VCont(std::string_view actions) {
    // From "c:1;s" only "c" is kept: first the text up to ';', then up to ':'.
    std::string_view action = actions.substr(0, actions.find(';'));
    action = action.substr(0, action.find(':'));
    if (action.empty()) return kError;
    const char kind = action[0];
    if ((kind == 'c' || kind == 's') && action.size() == 1) return Resume(kind, {});
    uint32_t signal;
    // "C05" resumes like "c"; the signal must parse as hexadecimal but has no effect.
    if ((kind == 'C' || kind == 'S') && ParseHexNumber(action.substr(1), signal))
        return Resume(kind == 'C' ? 'c' : 's', {});
    return kError;
}

// The accessed address of a watchpoint hit in the form gdb gave the watchpoint's address: gdb
// finds the watchpoint that triggered by that address.
uint32_t GdbServer::GdbAddress(const WatchHit& hit) const {
    // The offset into the core's watch is added to the address gdb gave: a watch gdb gave at
    // H'FFEF10, hit two bytes in, reports H'FFEF12.
    for (const GdbWatch& watch : watches_)
        if (watch.set == hit.watch) return watch.given + (hit.accessAddress - hit.watch.address);
    // A hit on a watchpoint gdb did not set reports the raw accessed address.
    return hit.accessAddress;
}

// "TYPE,ADDR,KIND": 0 and 1 breakpoints (KIND the instruction length), 2 to 4 write, read and
// access watchpoints (KIND the length). The stops go where the bus sees the address: gdb gives
// global variables as linked (H'FFEF10 for the internal RAM in any mode).
std::string GdbServer::SetStop(std::string_view args, bool insert) {
    std::string_view type, rest, at, kindText;
    uint32_t given, kind;
    // The type must be a single digit from 0 to 4.
    if (!SplitAt(args, ',', type, rest) || type.size() != 1 || type[0] < '0' || type[0] > '4')
        return kError;
    rest = rest.substr(0, rest.find(';')); // conditions are not evaluated here
    if (!SplitAt(rest, ',', at, kindText) || !ParseHexNumber(at, given) ||
        !ParseHexNumber(kindText, kind))
        return kError;
    // The core works with the bus address; `given` is kept only for the watchpoint's stop reply.
    const uint32_t address = BusAddress(mpu_, given);
    if (type[0] <= '1') {
        // The two sets differ only in the stop reason they give; the core holds a single
        // breakpoint for both kinds.
        std::set<uint32_t>& kinds = type[0] == '0' ? softwareBreaks_ : hardwareBreaks_;
        if (insert) {
            kinds.insert(address);
            // Only when Add succeeds is the address counted as gdb's, so a breakpoint the program
            // already had is never removed by gdb.
            if (mpu_.Debug.breakpoints.Add(address)) ownedBreaks_.insert(address);
        } else {
            kinds.erase(address);
            // The core breakpoint goes only when neither kind remains and gdb owns it: after Z0
            // and Z1 at one address, a z0 keeps it.
            if (!softwareBreaks_.count(address) && !hardwareBreaks_.count(address) &&
                ownedBreaks_.erase(address))
                mpu_.Debug.breakpoints.Remove(address);
        }
        return "OK";
    }
    // KIND is the watched length in bytes; zero or more than the core's longest range is refused.
    if (kind == 0 || kind > DataWatchSet::kLongestRange) return kError;
    // Types '2', '3' and '4' index this table as 0, 1 and 2.
    const WatchKind kinds[] = {WatchKind::Write, WatchKind::Read, WatchKind::Access};
    const DataWatchpoint watch{address, kind, kinds[type[0] - '2']};
    if (!FitsAddressSpace(mpu_, watch)) return kError;
    if (insert) {
        // A watch the core refuses is not recorded, yet gdb is still told OK.
        if (mpu_.Debug.watches.Add(watch)) watches_.push_back({watch, given});
        return "OK";
    }
    // The z packet must rebuild the same DataWatchpoint as its Z packet, since removal compares
    // the whole value.
    auto mine = std::find_if(watches_.begin(), watches_.end(),
                             [&](const GdbWatch& w) { return w.set == watch; });
    if (mine != watches_.end()) {
        watches_.erase(mine);
        mpu_.Debug.watches.Remove(watch);
    }
    // Removing a watch gdb did not set answers OK and leaves the core untouched.
    return "OK";
}

std::string GdbServer::Monitor(std::string_view hexCommand) {
    std::string command;
    if (!ParseHexBytes(hexCommand, command)) return kError;
    // Trailing spaces and newlines are dropped, so "reset\n" matches.
    while (!command.empty() && (command.back() == ' ' || command.back() == '\n'))
        command.pop_back();
    if (command == "reset") {
        if (hooks_.reset) hooks_.reset();
        // After a reset, '?' answers a plain "T05".
        stopSignal_ = kSigTrap;
        stopReason_.clear();
        // Console output for qRcmd goes back hex-encoded, as are both other answers.
        return HexBytes("The MPU was reset.\n");
    }
    if (command == "lcd") return HexBytes(hooks_.lcdText ? hooks_.lcdText() : "no LCD\n");
    return HexBytes("Unknown monitor command \"" + command + "\"; the commands are: reset, lcd\n");
}
