#include "debugger/call_stack.h"

#include "debugger/disassembler.h"

#include <cstdio>
#include <optional>
#include <set>

namespace {

constexpr int kMaximumFrames = 64;
constexpr int kMaximumSteps = 512;   // instructions followed to find a frame's return
constexpr uint8_t kCallSaved = 0xF0; // ER4-ER7 survive a call; ER0-ER3 are the callee's to use

// The code around a frame: where its function starts and ends.
struct CodeRange {
    uint32_t start = 0, end = 0;
    const DebugFunction* function = nullptr;
    std::string name;
};

std::optional<CodeRange> CodeAt(uint32_t pc, const DebugInfo& debug, const SymbolTable* symbols) {
    CodeRange range;
    if (const DebugFunction* f = debug.FunctionAt(pc)) {
        range = {f->start, f->end, f, f->name};
        return range;
    }
    if (!symbols) return std::nullopt;
    const Symbol* s = symbols->Nearest(pc);
    if (!s || !s->function) return std::nullopt;
    range.start = s->address;
    range.end = symbols->NextAddressAfter(s->address).value_or(s->address + 0x10000);
    range.name = s->name;
    return range;
}

uint32_t ReadLong(const TargetMemory& memory, uint32_t address, bool& ok) {
    uint8_t b[4];
    if (!memory.Read(address, 4, b)) {
        ok = false;
        return 0;
    }
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

enum class Return { None, Subroutine, Exception };

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Follows the code from `regs.pc` to the RTS or RTE that leaves the function, applying what the
// stack pointer and the pops do on the way. Conditional branches fall through; an unconditional
// one is followed unless it leads back to code already seen; calls return balanced. On success
// `regs` hold the values at the return instruction, `restored` the registers popped.
Return FollowToReturn(FrameRegisters& regs, uint8_t& restored, const TargetMemory& memory,
                      const uint8_t* image) {
    std::set<uint32_t> seen;
    uint32_t pc = regs.pc;
    uint32_t& sp = regs.er[7];
    for (int step = 0; step < kMaximumSteps; ++step) {
        if (!seen.insert(pc).second) return Return::None;
        if (pc > 0xFFFFF0) return Return::None;
        const uint8_t* b = image + pc;
        Disassembly d = Disassemble(b, pc, nullptr);
        bool ok = true;
        if (b[0] == 0x54 && b[1] == 0x70) return Return::Subroutine; // rts
        if (b[0] == 0x56 && b[1] == 0x70) return Return::Exception;  // rte
        if (b[0] == 0x01 && b[1] == 0x00 && b[2] == 0x6D && (b[3] & 0xF8) == 0x70 && b[3] != 0x77) {
            int n = b[3] & 7; // mov.l @er7+,ern
            regs.er[n] = ReadLong(memory, sp, ok);
            restored |= uint8_t(1 << n);
            sp += 4;
        } else if (b[0] == 0x01 && b[1] == 0x00 && b[2] == 0x6D && (b[3] & 0xF8) == 0xF0) {
            sp -= 4; // mov.l ern,@-er7
        } else if (b[0] == 0x6D && (b[1] & 0xF8) == 0x70 && b[1] != 0x77) {
            sp += 2; // mov.w @er7+,rn
        } else if (b[0] == 0x6D && (b[1] & 0xF8) == 0xF0) {
            sp -= 2;
        } else if (b[0] == 0x0F && b[1] == 0xE7) {
            sp = regs.er[6]; // mov.l er6,er7
        } else if (b[0] == 0x0F && b[1] == 0xF6) {
            regs.er[6] = sp; // mov.l er7,er6
        } else if (b[0] == 0x0B && (b[1] == 0x07 || b[1] == 0x87 || b[1] == 0x97)) {
            sp += b[1] == 0x07 ? 1 : b[1] == 0x87 ? 2 : 4; // adds
        } else if (b[0] == 0x1B && (b[1] == 0x07 || b[1] == 0x87 || b[1] == 0x97)) {
            sp -= b[1] == 0x07 ? 1 : b[1] == 0x87 ? 2 : 4; // subs
        } else if (b[0] == 0x7A && (b[1] == 0x17 || b[1] == 0x37)) {
            uint32_t imm = uint32_t(b[2]) << 24 | uint32_t(b[3]) << 16 | uint32_t(b[4]) << 8 | b[5];
            sp = b[1] == 0x17 ? sp + imm : sp - imm; // add.l / sub.l #imm,er7
        } else if (b[0] == 0x40) {
            pc = pc + 2 + uint32_t(int8_t(b[1])); // bra d:8
            continue;
        } else if (b[0] == 0x58 && b[1] == 0x00) {
            pc = pc + 4 + uint32_t(int16_t(b[2] << 8 | b[3])); // bra d:16
            continue;
        } else if (b[0] == 0x5A) {
            pc = uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]; // jmp @aa:24
            continue;
        } else if (d.flow == FlowKind::Branch || d.flow == FlowKind::Return ||
                   d.flow == FlowKind::ReturnFromException || d.flow == FlowKind::Sleep) {
            return Return::None; // an indirect jump, or code that does not return here
        } else if (d.flow != FlowKind::Call && EndsWith(d.text, ",er7")) {
            return Return::None; // any other change of the stack pointer cannot be followed
        }
        if (!ok) return Return::None;
        pc += d.length;
    }
    return Return::None;
}

// Undoes the prologue up to `regs.pc` (the function's pushes and stack adjustments before it).
// Returns false when `regs.pc` lies past the prologue.
bool UndoPrologue(const CodeRange& code, FrameRegisters& regs, uint8_t& restored,
                  const TargetMemory& memory, const uint8_t* image) {
    struct Op {
        int push = -1; // register pushed
        uint32_t adjust = 0;
    };
    std::vector<Op> done;
    uint32_t pc = code.start;
    for (;;) {
        if (pc >= regs.pc) break;
        const uint8_t* b = image + pc;
        if (b[0] == 0x01 && b[1] == 0x00 && b[2] == 0x6D && (b[3] & 0xF8) == 0xF0) {
            done.push_back({b[3] & 7, 0});
            pc += 4;
        } else if (b[0] == 0x0F && b[1] == 0xF6) {
            pc += 2;
        } else if (b[0] == 0x1B && (b[1] == 0x07 || b[1] == 0x87 || b[1] == 0x97)) {
            done.push_back({-1, b[1] == 0x07 ? 1u : b[1] == 0x87 ? 2u : 4u});
            pc += 2;
        } else if (b[0] == 0x7A && b[1] == 0x37) {
            done.push_back(
                {-1, uint32_t(b[2]) << 24 | uint32_t(b[3]) << 16 | uint32_t(b[4]) << 8 | b[5]});
            pc += 6;
        } else {
            return false; // the body has begun
        }
    }
    for (auto op = done.rbegin(); op != done.rend(); ++op) {
        if (op->push >= 0) {
            bool ok = true;
            regs.er[op->push] = ReadLong(memory, regs.er[7], ok);
            if (!ok) return false;
            restored |= uint8_t(1 << op->push);
            regs.er[7] += 4;
        } else {
            regs.er[7] += op->adjust;
        }
    }
    return true;
}

// Where a function's variables are addressed from, as bytes below the stack pointer at its
// entry: ER6 once the prologue has set it (the bytes pushed before "mov.l er7,er6"), or, when
// the function keeps no frame pointer, the stack pointer after the whole prologue.
uint32_t FrameBaseDepth(const CodeRange& code, const uint8_t* image) {
    uint32_t depth = 0;
    for (uint32_t pc = code.start; pc < code.end;) {
        const uint8_t* b = image + pc;
        if (b[0] == 0x01 && b[1] == 0x00 && b[2] == 0x6D && (b[3] & 0xF8) == 0xF0) {
            depth += 4;
            pc += 4;
        } else if (b[0] == 0x0F && b[1] == 0xF6) {
            return depth;
        } else if (b[0] == 0x1B && (b[1] == 0x07 || b[1] == 0x87 || b[1] == 0x97)) {
            depth += b[1] == 0x07 ? 1 : b[1] == 0x87 ? 2 : 4;
            pc += 2;
        } else if (b[0] == 0x7A && b[1] == 0x37) {
            depth += uint32_t(b[2]) << 24 | uint32_t(b[3]) << 16 | uint32_t(b[4]) << 8 | b[5];
            pc += 6;
        } else {
            break;
        }
    }
    return depth;
}

} // namespace

std::vector<StackFrame> WalkCallStack(const FrameRegisters& innermost, const DebugInfo& debug,
                                      const SymbolTable* symbols, const TargetMemory& memory,
                                      const uint8_t* image) {
    std::vector<StackFrame> frames;
    FrameRegisters regs = innermost;
    bool caller = false, interrupted = false;
    // The reset vector's code ends the walk: nothing called it.
    bool ok = true;
    uint32_t reset = ReadLong(memory, 0, ok) & 0xFFFFFF;
    std::optional<CodeRange> resetCode = ok ? CodeAt(reset, debug, symbols) : std::nullopt;
    while (int(frames.size()) < kMaximumFrames) {
        std::optional<CodeRange> code =
            CodeAt(caller && !interrupted ? regs.pc - 2 : regs.pc, debug, symbols);
        StackFrame frame{regs, code ? code->function : nullptr, code ? code->name : "", false,
                         caller};
        if (!frames.empty()) frames.back().interrupted = interrupted;
        frames.push_back(frame);
        if (!code || (resetCode && code->start == resetCode->start)) break;

        FrameRegisters next = regs;
        uint8_t restored = 0;
        Return how = Return::None;
        if (UndoPrologue(*code, next, restored, memory, image)) {
            how = Return::Subroutine;
        } else {
            next = regs;
            restored = 0;
            how = FollowToReturn(next, restored, memory, image);
            if (how == Return::None && (regs.known >> 6 & 1)) {
                // The ER6 chain: the caller's ER6 at @ER6, the return address above it.
                next = regs;
                bool chain = true;
                next.er[6] = ReadLong(memory, regs.er[6], chain);
                next.er[7] = regs.er[6] + 4;
                restored = 0x40;
                how = chain ? Return::Subroutine : Return::None;
            }
        }
        if (how == Return::None) break;
        bool fetched = true;
        uint32_t pushed = ReadLong(memory, next.er[7], fetched);
        if (!fetched) break;
        frames.back().registers.frameBase = next.er[7] - FrameBaseDepth(*code, image);
        next.er[7] += 4;
        next.pc = pushed & 0xFFFFFF;
        if (how == Return::Exception) {
            // Every register is preserved across an exception.
            next.known = regs.known | restored;
            interrupted = true;
        } else {
            next.known = uint8_t((regs.known & kCallSaved) | restored);
            interrupted = false;
        }
        next.known |= 0x80;
        if (next.pc == 0 || next.er[7] <= regs.er[7]) break; // no progress: a broken chain
        regs = next;
        caller = true;
    }
    return frames;
}

std::vector<std::string> FormatBacktrace(const std::vector<StackFrame>& frames,
                                         const DebugInfo& debug, const SymbolTable* symbols,
                                         const TargetMemory& memory) {
    std::vector<std::string> lines;
    int number = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const StackFrame& f = frames[i];
        std::string line = "#" + std::to_string(number++) + "  ";
        if (f.caller) {
            char address[16];
            std::snprintf(address, sizeof address, "0x%06x", f.registers.pc);
            line += std::string(address) + " in ";
        }
        line += f.name.empty() ? "??" : f.name;
        line += " (";
        if (f.function) {
            for (size_t a = 0; a < f.function->arguments.size(); ++a) {
                const std::string& name = f.function->arguments[a].name;
                EvaluationResult r =
                    EvaluateExpression(name, debug, symbols, memory, f.registers, false);
                line += (a ? ", " : "") + name + "=" + (r.ok ? r.text : "<" + r.text + ">");
            }
        }
        line += ")";
        // A return address follows the call: its line is the call's.
        uint32_t lookup =
            f.caller && !(i > 0 && frames[i - 1].interrupted) ? f.registers.pc - 2 : f.registers.pc;
        if (std::string at = debug.DescribePosition(lookup); !at.empty()) line += " at " + at;
        lines.push_back(line);
        if (f.interrupted)
            lines.push_back("#" + std::to_string(number++) + "  <signal handler called>");
    }
    return lines;
}
