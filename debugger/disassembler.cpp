// H8/300H disassembler in the syntax of the cross toolchain (h8300-hms-objdump -m h8300h).
//
// A walk over the same first-byte map as the core's decode table: the first byte selects an
// operand form, the form reads the fields the MPU examines and builds the text from small
// pieces. Bits that the MPU ignores are ignored here too, so every encoding the MPU executes
// reads as the instruction it executes, and every encoding it refuses reads as ".word".

#include "debugger/disassembler.h"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace {

// --- Fields ---

unsigned Hi(uint8_t x) {
    return x >> 4;
}
unsigned Lo(uint8_t x) {
    return x & 0xF;
}
// The address register of register-indirect forms and immediate bit numbers sit in bits 6-4.
unsigned Bits64(uint8_t x) {
    return (x >> 4) & 7;
}
uint32_t Word(const uint8_t* b) {
    return uint32_t(b[0]) << 8 | b[1];
}
uint32_t Triple(const uint8_t* b) {
    return uint32_t(b[0]) << 16 | Word(b + 1);
}
uint32_t Long(const uint8_t* b) {
    return uint32_t(b[0]) << 24 | Triple(b + 1);
}

// --- Text pieces ---

std::string Format(const char* format, auto... values) {
    char text[48];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string Hex(uint32_t v) {
    return Format("0x%x", v);
}
std::string Imm(uint32_t v) {
    return "#" + Hex(v);
}
// A register field: RnH / RnL, Rn / En, ERn. Long registers use the low three bits.
std::string R8(unsigned r) {
    return Format("r%u%c", r & 7, r & 8 ? 'l' : 'h');
}
std::string R16(unsigned r) {
    return Format("%c%u", r & 8 ? 'e' : 'r', r & 7);
}
std::string R32(unsigned r) {
    return Format("er%u", r & 7);
}
std::string Reg(int size, unsigned r) {
    return size == 1 ? R8(r) : size == 2 ? R16(r) : R32(r);
}
std::string AtReg(unsigned r) {
    return "@" + R32(r);
}
std::string PostInc(unsigned r) {
    return "@" + R32(r) + "+";
}
std::string PreDec(unsigned r) {
    return "@-" + R32(r);
}
// Displacements as encoded; objdump marks the 24-bit one ":32". The MPU takes 24 bits from the
// three bytes after a zero byte, and so does the text: the zero byte is not examined.
std::string Disp16(uint32_t d, unsigned r) {
    return Format("@(0x%x:16,", d) + R32(r) + ")";
}
std::string Disp24(uint32_t d, unsigned r) {
    return Format("@(0x%x:32,", d) + R32(r) + ")";
}
// Absolute addresses as encoded: 8 bits (in the page H'FFFF00), 16 bits (sign-extended by the
// MPU), 24 bits (after a zero byte that is not examined; objdump marks them ":32").
std::string Abs8(uint32_t aa) {
    return Format("@0x%x:8", aa);
}
std::string Abs16(uint32_t aa) {
    return Format("@0x%x:16", aa);
}
std::string Abs24(uint32_t aa) {
    return Format("@0x%x:32", aa);
}

const char* const kSizeSuffix[5] = {"", ".b", ".w", "", ".l"};

std::string Sized(std::string_view mnemonic, int size) {
    return std::string(mnemonic) + kSizeSuffix[size];
}

// --- Decoding state: one instruction being read and written ---

struct Reader {
    const uint8_t* b;
    uint32_t address;
    const SymbolTable* symbols;
    Disassembly& d;

    // Records a recognised instruction; returns true so that forms can end with it.
    bool Emit(int length, std::string_view mnemonic, std::string_view operands = {}) {
        d.length = uint8_t(length);
        d.text = std::string(mnemonic);
        if (!operands.empty()) {
            d.text += '\t';
            d.text += operands;
        }
        return true;
    }
    bool Flow(FlowKind kind, std::optional<uint32_t> target = std::nullopt) {
        d.flow = kind;
        if (target) d.target = *target & 0xFFFFFF;
        return true;
    }
    // Appends "<symbol+off>" for a static target when symbols are loaded.
    void Annotate() {
        if (!symbols || !d.target) return;
        std::string where = symbols->Describe(*d.target);
        if (!where.empty()) d.text += " " + where;
    }
};

using Form = bool (*)(Reader&);

// --- Forms by first byte ---

bool Nop(Reader& r) {
    return r.Emit(2, "nop");
}

// Two registers in b1: source high nibble, destination low nibble.
template <int Size> bool RegReg(Reader& r, std::string_view mnemonic) {
    return r.Emit(2, mnemonic, Reg(Size, Hi(r.b[1])) + "," + Reg(Size, Lo(r.b[1])));
}

// #xx:8,Rd with the register in the low nibble of b0.
bool ImmToReg8(Reader& r, std::string_view mnemonic) {
    return r.Emit(2, mnemonic, Imm(r.b[1]) + "," + R8(Lo(r.b[0])));
}

bool CcrForm(Reader& r, std::string_view mnemonic) {
    return r.Emit(2, mnemonic, Imm(r.b[1]) + ",ccr");
}

// 0A, 1A (INC.B / DEC.B or ADD.L / SUB.L), 0F, 1F (DAA / DAS or MOV.L / CMP.L).
bool ByteOrLong(Reader& r, std::string_view byteOp, std::string_view longOp) {
    unsigned hi = Hi(r.b[1]);
    if (hi == 0) return r.Emit(2, byteOp, R8(Lo(r.b[1])));
    if (hi >= 8) return r.Emit(2, longOp, R32(hi) + "," + R32(Lo(r.b[1])));
    return false;
}

// 0B, 1B: ADDS / SUBS #1, #2, #4 and INC / DEC .W, .L #1, #2.
bool AdjustGroup(Reader& r, std::string_view step, std::string_view count) {
    unsigned rd = Lo(r.b[1]);
    switch (Hi(r.b[1])) {
    case 0x0: return r.Emit(2, step, "#1," + R32(rd));
    case 0x8: return r.Emit(2, step, "#2," + R32(rd));
    case 0x9: return r.Emit(2, step, "#4," + R32(rd));
    case 0x5: return r.Emit(2, Sized(count, 2), "#1," + R16(rd));
    case 0xD: return r.Emit(2, Sized(count, 2), "#2," + R16(rd));
    case 0x7: return r.Emit(2, Sized(count, 4), "#1," + R32(rd));
    case 0xF: return r.Emit(2, Sized(count, 4), "#2," + R32(rd));
    default: return false;
    }
}

// 10-13: the high nibble of b1 picks the operation (0-3 or 8-B) and the size.
bool ShiftGroup(Reader& r, std::string_view first, std::string_view second) {
    unsigned hi = Hi(r.b[1]), rd = Lo(r.b[1]);
    int size = (hi & 7) == 0 ? 1 : (hi & 7) == 1 ? 2 : (hi & 7) == 3 ? 4 : 0;
    if (size == 0 || (hi & 4)) return false;
    return r.Emit(2, Sized(hi & 8 ? second : first, size), Reg(size, rd));
}

// 17: NOT, EXTU, NEG, EXTS.
bool UnaryGroup(Reader& r) {
    unsigned rd = Lo(r.b[1]);
    switch (Hi(r.b[1])) {
    case 0x0: return r.Emit(2, "not.b", R8(rd));
    case 0x1: return r.Emit(2, "not.w", R16(rd));
    case 0x3: return r.Emit(2, "not.l", R32(rd));
    case 0x5: return r.Emit(2, "extu.w", R16(rd));
    case 0x7: return r.Emit(2, "extu.l", R32(rd));
    case 0x8: return r.Emit(2, "neg.b", R8(rd));
    case 0x9: return r.Emit(2, "neg.w", R16(rd));
    case 0xB: return r.Emit(2, "neg.l", R32(rd));
    case 0xD: return r.Emit(2, "exts.w", R16(rd));
    case 0xF: return r.Emit(2, "exts.l", R32(rd));
    default: return false;
    }
}

// MULXU / DIVXU (and the signed forms after 01 C0 / 01 D0): a byte or word source, a word or
// long destination.
bool MultiplyDivide(Reader& r, std::string_view mnemonic, bool word, uint8_t regs, int length) {
    std::string operands =
        word ? R16(Hi(regs)) + "," + R32(Lo(regs)) : R8(Hi(regs)) + "," + R16(Lo(regs));
    return r.Emit(length, mnemonic, operands);
}

const char* const kConditions[16] = {"bra", "brn", "bhi", "bls", "bcc", "bcs", "bne", "beq",
                                     "bvc", "bvs", "bpl", "bmi", "bge", "blt", "bgt", "ble"};

// PC-relative: objdump prints the displacement from the next instruction and the target.
bool Relative(Reader& r, int length, std::string_view mnemonic, int32_t displacement,
              FlowKind kind) {
    uint32_t target = r.address + uint32_t(length) + uint32_t(displacement);
    std::string offset = displacement == 0 ? "0" : Format("%+d", displacement);
    r.Emit(length, mnemonic, "." + offset + " (" + Hex(target & 0xFFFFFF) + ")");
    r.Flow(kind, target);
    r.Annotate();
    return true;
}

bool BranchCondition(Reader& r, unsigned condition, int length, int32_t displacement) {
    FlowKind kind = condition == 0   ? FlowKind::Branch
                    : condition == 1 ? FlowKind::Plain
                                     : FlowKind::ConditionalBranch;
    return Relative(r, length, kConditions[condition], displacement, kind);
}

bool Bcc8(Reader& r) {
    return BranchCondition(r, Lo(r.b[0]), 2, int8_t(r.b[1]));
}
bool Bcc16(Reader& r) {
    return BranchCondition(r, Hi(r.b[1]), 4, int16_t(Word(r.b + 2)));
}
bool Bsr8(Reader& r) {
    return Relative(r, 2, "bsr", int8_t(r.b[1]), FlowKind::Call);
}
bool Bsr16(Reader& r) {
    return Relative(r, 4, "bsr", int16_t(Word(r.b + 2)), FlowKind::Call);
}

bool JumpRegister(Reader& r, std::string_view mnemonic, FlowKind kind) {
    r.Emit(2, mnemonic, AtReg(Bits64(r.b[1])));
    return r.Flow(kind);
}
bool JumpAbsolute(Reader& r, std::string_view mnemonic, FlowKind kind) {
    uint32_t target = Triple(r.b + 1);
    r.Emit(4, mnemonic, Format("@0x%x:24", target));
    r.Flow(kind, target);
    r.Annotate();
    return true;
}
// @@aa:8: the target is the long word in the vector area, known only at run time.
bool JumpIndirect(Reader& r, std::string_view mnemonic, FlowKind kind) {
    r.Emit(2, mnemonic, Format("@@%u (0x%x)", r.b[1], r.b[1]));
    return r.Flow(kind);
}

bool Rts(Reader& r) {
    r.Emit(2, "rts");
    return r.Flow(FlowKind::Return);
}
bool Rte(Reader& r) {
    r.Emit(2, "rte");
    return r.Flow(FlowKind::ReturnFromException);
}
bool Trapa(Reader& r) {
    r.Emit(2, "trapa", Imm((r.b[1] >> 4) & 3));
    return r.Flow(FlowKind::Trap);
}

// --- Data transfer ---

// A register and a memory operand; bit 7 of the register byte selects the direction.
bool Transfer(Reader& r, int length, int size, bool store, unsigned reg, const std::string& mem) {
    std::string value = Reg(size, reg);
    return r.Emit(length, Sized("mov", size), store ? value + "," + mem : mem + "," + value);
}

bool MovAbs8(Reader& r, bool store) {
    return Transfer(r, 2, 1, store, Lo(r.b[0]), Abs8(r.b[1]));
}

// 68, 69: @ERs / @ERd.
bool MovIndirect(Reader& r, int size) {
    uint8_t b1 = r.b[1];
    return Transfer(r, 2, size, b1 & 0x80, Lo(b1), AtReg(Bits64(b1)));
}

// The @aa:16 / @aa:24 forms, shared by 6A, 6B (at b1) and the MOV.L, LDC and STC prefixes (at
// b3). Returns the operand and the extra length, or nothing for other nibbles.
struct Absolute {
    bool valid = false;
    bool store = false;
    int extra = 0;
    std::string text;
};
Absolute AbsoluteOperand(uint8_t mode, const uint8_t* after) {
    switch (Hi(mode)) {
    case 0x0: return {true, false, 2, Abs16(Word(after))};
    case 0x2: return {true, false, 4, Abs24(Triple(after + 1))};
    case 0x8: return {true, true, 2, Abs16(Word(after))};
    case 0xA: return {true, true, 4, Abs24(Triple(after + 1))};
    default: return {};
    }
}

bool MovAbsolute(Reader& r, int size) {
    Absolute a = AbsoluteOperand(r.b[1], r.b + 2);
    if (!a.valid) return false;
    return Transfer(r, 2 + a.extra, size, a.store, Lo(r.b[1]), a.text);
}

// 6C, 6D: @ERs+ loads and @-ERd stores. POP and PUSH are the ER7 cases, which objdump shows in
// their MOV form.
bool MovPostIncPreDec(Reader& r, int size, uint8_t regs, int length) {
    bool store = regs & 0x80;
    unsigned ar = Bits64(regs);
    return Transfer(r, length, size, store, Lo(regs), store ? PreDec(ar) : PostInc(ar));
}

bool MovDisp16(Reader& r, int size) {
    uint8_t b1 = r.b[1];
    return Transfer(r, 4, size, b1 & 0x80, Lo(b1), Disp16(Word(r.b + 2), Bits64(b1)));
}

// The @(d:24,ERn) operand after 78 s0: the mode byte's high nibble 2 (load) or A (store).
bool Disp24Mode(uint8_t mode) {
    return Hi(mode) == 0x2 || Hi(mode) == 0xA;
}

// 78 s0 6A/6B 2d/Ad 00 dd dd dd.
bool MovDisp24(Reader& r) {
    const uint8_t* b = r.b;
    if ((b[1] & 0x80) || (b[2] != 0x6A && b[2] != 0x6B) || !Disp24Mode(b[3])) return false;
    return Transfer(r, 8, b[2] == 0x6A ? 1 : 2, Hi(b[3]) == 0xA, Lo(b[3]),
                    Disp24(Triple(b + 5), Bits64(b[1])));
}

// 79, 7A: MOV, ADD, CMP, SUB, OR, XOR, AND with #xx:16 / #xx:32.
bool ImmediateGroup(Reader& r, int size) {
    static const char* const ops[7] = {"mov", "add", "cmp", "sub", "or", "xor", "and"};
    unsigned op = Hi(r.b[1]);
    if (op > 6) return false;
    uint32_t imm = size == 2 ? Word(r.b + 2) : Long(r.b + 2);
    return r.Emit(size == 2 ? 4 : 6, Sized(ops[op], size), Imm(imm) + "," + Reg(size, Lo(r.b[1])));
}

bool Eepmov(Reader& r) {
    if (r.b[1] == 0x5C) return r.Emit(4, "eepmov.b");
    if (r.b[1] == 0xD4) return r.Emit(4, "eepmov.w");
    return false;
}

// --- The 01 prefix ---

// 01 0x and 01 4x: the memory forms of MOV.L and of LDC / STC, which share their layout after
// the prefix. For LDC / STC the "register" is CCR and the size is a word.
bool PrefixedMemory(Reader& r, bool ccr) {
    const uint8_t* b = r.b;
    uint8_t b3 = b[3];
    bool store = b3 & 0x80;
    unsigned ar = Bits64(b3);
    auto emit = [&](int length, const std::string& mem, bool st) {
        if (!ccr) return Transfer(r, length, 4, st, Lo(b3), mem);
        return r.Emit(length, st ? "stc" : "ldc", st ? "ccr," + mem : mem + ",ccr");
    };
    switch (b[2]) {
    case 0x69: return emit(4, AtReg(ar), store);
    case 0x6F: return emit(6, Disp16(Word(b + 4), ar), store);
    case 0x6D: {
        if (ccr) return emit(4, store ? PreDec(ar) : PostInc(ar), store);
        return MovPostIncPreDec(r, 4, b3, 4);
    }
    case 0x6B: {
        Absolute a = AbsoluteOperand(b3, b + 4);
        if (!a.valid) return false;
        if (ccr) return emit(4 + a.extra, a.text, a.store);
        return Transfer(r, 4 + a.extra, 4, a.store, Lo(b3), a.text);
    }
    case 0x78: {
        // 01 x0 78 s0 6B 2d/Ad 00 dd dd dd; b4 is not examined.
        if (!Disp24Mode(b[5])) return false;
        std::string mem = Disp24(Triple(b + 7), ar);
        if (ccr) return emit(10, mem, Hi(b[5]) == 0xA);
        return Transfer(r, 10, 4, Hi(b[5]) == 0xA, Lo(b[5]), mem);
    }
    default: return false;
    }
}

bool Prefix01(Reader& r) {
    const uint8_t* b = r.b;
    switch (Hi(b[1])) {
    case 0x0: return PrefixedMemory(r, false);
    case 0x4: return PrefixedMemory(r, true);
    case 0x8: r.Emit(2, "sleep"); return r.Flow(FlowKind::Sleep);
    case 0xC:
        if (b[1] != 0xC0 || (b[2] != 0x50 && b[2] != 0x52)) return false;
        return MultiplyDivide(r, b[2] == 0x50 ? "mulxs.b" : "mulxs.w", b[2] == 0x52, b[3], 4);
    case 0xD:
        if (b[1] != 0xD0 || (b[2] != 0x51 && b[2] != 0x53)) return false;
        return MultiplyDivide(r, b[2] == 0x51 ? "divxs.b" : "divxs.w", b[2] == 0x53, b[3], 4);
    case 0xF: {
        static const char* const ops[3] = {"or.l", "xor.l", "and.l"};
        if (b[1] != 0xF0 || b[2] < 0x64 || b[2] > 0x66) return false;
        return r.Emit(4, ops[b[2] - 0x64], R32(Hi(b[3])) + "," + R32(Lo(b[3])));
    }
    default: return false;
    }
}

// --- Bit manipulation ---

// The operation of an opcode byte (60-63, 67, 70-77, and b2 of the memory forms); bit 7 of the
// operand byte selects the inverted form for 67 and 74-77.
const char* BitMnemonic(uint8_t opcode, uint8_t operand) {
    bool inverted = operand & 0x80;
    switch (opcode) {
    case 0x60:
    case 0x70: return "bset";
    case 0x61:
    case 0x71: return "bnot";
    case 0x62:
    case 0x72: return "bclr";
    case 0x63:
    case 0x73: return "btst";
    case 0x67: return inverted ? "bist" : "bst";
    case 0x74: return inverted ? "bior" : "bor";
    case 0x75: return inverted ? "bixor" : "bxor";
    case 0x76: return inverted ? "biand" : "band";
    case 0x77: return inverted ? "bild" : "bld";
    default: return nullptr;
    }
}

// The bit number operand: a register (60-63) or #xx:3 in bits 6-4.
std::string BitNumber(uint8_t opcode, uint8_t operand) {
    if (opcode < 0x67) return R8(Hi(operand));
    return Imm(Bits64(operand));
}

bool BitOnRegister(Reader& r) {
    uint8_t opcode = r.b[0], operand = r.b[1];
    return r.Emit(2, BitMnemonic(opcode, operand),
                  BitNumber(opcode, operand) + "," + R8(Lo(operand)));
}

bool TestGroup(uint8_t op) { // BTST Rn, BTST #, BOR/BIOR, BXOR/BIXOR, BAND/BIAND, BLD/BILD
    return op == 0x63 || (op >= 0x73 && op <= 0x77);
}
bool ChangeGroup(uint8_t op) { // BSET, BNOT, BCLR Rn; BST/BIST; BSET, BNOT, BCLR #
    return (op >= 0x60 && op <= 0x62) || op == 0x67 || (op >= 0x70 && op <= 0x72);
}

bool BitOnMemory(Reader& r, const std::string& mem, bool (*allowed)(uint8_t)) {
    uint8_t opcode = r.b[2], operand = r.b[3];
    if (!allowed(opcode)) return false;
    return r.Emit(4, BitMnemonic(opcode, operand), BitNumber(opcode, operand) + "," + mem);
}

// 7C, 7D: @ERd with the register in bits 6-4 of b1, bit 7 and the low nibble clear.
bool BitIndirect(Reader& r, bool (*allowed)(uint8_t)) {
    if (r.b[1] & 0x8F) return false;
    return BitOnMemory(r, AtReg(Bits64(r.b[1])), allowed);
}

// --- The first-byte map ---

// clang-format off
template <int Size> bool Add(Reader& r) { return RegReg<Size>(r, Sized("add", Size)); }
template <int Size> bool Sub(Reader& r) { return RegReg<Size>(r, Sized("sub", Size)); }
template <int Size> bool Cmp(Reader& r) { return RegReg<Size>(r, Sized("cmp", Size)); }
template <int Size> bool Mov(Reader& r) { return RegReg<Size>(r, Sized("mov", Size)); }
template <int Size> bool And(Reader& r) { return RegReg<Size>(r, Sized("and", Size)); }
template <int Size> bool Or(Reader& r) { return RegReg<Size>(r, Sized("or", Size)); }
template <int Size> bool Xor(Reader& r) { return RegReg<Size>(r, Sized("xor", Size)); }
bool Addx(Reader& r) { return RegReg<1>(r, "addx"); }
bool Subx(Reader& r) { return RegReg<1>(r, "subx"); }
bool StcReg(Reader& r) { return r.Emit(2, "stc", "ccr," + R8(Lo(r.b[1]))); }
bool LdcReg(Reader& r) { return r.Emit(2, "ldc", R8(Lo(r.b[1])) + ",ccr"); }
bool Orc(Reader& r) { return CcrForm(r, "orc"); }
bool Xorc(Reader& r) { return CcrForm(r, "xorc"); }
bool Andc(Reader& r) { return CcrForm(r, "andc"); }
bool LdcImm(Reader& r) { return CcrForm(r, "ldc"); }
// objdump names the byte increment "inc", without a size.
bool IncAddL(Reader& r) { return ByteOrLong(r, "inc", "add.l"); }
bool DecSubL(Reader& r) { return ByteOrLong(r, "dec.b", "sub.l"); }
bool DaaMovL(Reader& r) { return ByteOrLong(r, "daa", "mov.l"); }
bool DasCmpL(Reader& r) { return ByteOrLong(r, "das", "cmp.l"); }
bool AddsInc(Reader& r) { return AdjustGroup(r, "adds", "inc"); }
bool SubsDec(Reader& r) { return AdjustGroup(r, "subs", "dec"); }
bool Shift10(Reader& r) { return ShiftGroup(r, "shll", "shal"); }
bool Shift11(Reader& r) { return ShiftGroup(r, "shlr", "shar"); }
bool Rotate12(Reader& r) { return ShiftGroup(r, "rotxl", "rotl"); }
bool Rotate13(Reader& r) { return ShiftGroup(r, "rotxr", "rotr"); }
bool MovAbs8Load(Reader& r) { return MovAbs8(r, false); }
bool MovAbs8Store(Reader& r) { return MovAbs8(r, true); }
bool MulxuB(Reader& r) { return MultiplyDivide(r, "mulxu.b", false, r.b[1], 2); }
bool DivxuB(Reader& r) { return MultiplyDivide(r, "divxu.b", false, r.b[1], 2); }
bool MulxuW(Reader& r) { return MultiplyDivide(r, "mulxu.w", true, r.b[1], 2); }
bool DivxuW(Reader& r) { return MultiplyDivide(r, "divxu.w", true, r.b[1], 2); }
bool JmpReg(Reader& r) { return JumpRegister(r, "jmp", FlowKind::Branch); }
bool JmpAbs(Reader& r) { return JumpAbsolute(r, "jmp", FlowKind::Branch); }
bool JmpIndirect(Reader& r) { return JumpIndirect(r, "jmp", FlowKind::Branch); }
bool JsrReg(Reader& r) { return JumpRegister(r, "jsr", FlowKind::Call); }
bool JsrAbs(Reader& r) { return JumpAbsolute(r, "jsr", FlowKind::Call); }
bool JsrIndirect(Reader& r) { return JumpIndirect(r, "jsr", FlowKind::Call); }
bool MovBIndirect(Reader& r) { return MovIndirect(r, 1); }
bool MovWIndirect(Reader& r) { return MovIndirect(r, 2); }
bool MovBAbsolute(Reader& r) { return MovAbsolute(r, 1); }
bool MovWAbsolute(Reader& r) { return MovAbsolute(r, 2); }
bool MovBPostIncPreDec(Reader& r) { return MovPostIncPreDec(r, 1, r.b[1], 2); }
bool MovWPostIncPreDec(Reader& r) { return MovPostIncPreDec(r, 2, r.b[1], 2); }
bool MovBDisp16(Reader& r) { return MovDisp16(r, 1); }
bool MovWDisp16(Reader& r) { return MovDisp16(r, 2); }
bool Imm16Group(Reader& r) { return ImmediateGroup(r, 2); }
bool Imm32Group(Reader& r) { return ImmediateGroup(r, 4); }
bool BitMem7C(Reader& r) { return BitIndirect(r, TestGroup); }
bool BitMem7D(Reader& r) { return BitIndirect(r, ChangeGroup); }
// @aa:8: 7E takes both groups, 7F the changing ones.
bool BitMem7E(Reader& r) {
    return BitOnMemory(r, Abs8(r.b[1]), [](uint8_t op) { return TestGroup(op) || ChangeGroup(op); });
}
bool BitMem7F(Reader& r) { return BitOnMemory(r, Abs8(r.b[1]), ChangeGroup); }
bool AddBImm(Reader& r) { return ImmToReg8(r, "add.b"); }
bool AddxImm(Reader& r) { return ImmToReg8(r, "addx"); }
bool CmpBImm(Reader& r) { return ImmToReg8(r, "cmp.b"); }
bool SubxImm(Reader& r) { return ImmToReg8(r, "subx"); }
bool OrBImm(Reader& r) { return ImmToReg8(r, "or.b"); }
bool XorBImm(Reader& r) { return ImmToReg8(r, "xor.b"); }
bool AndBImm(Reader& r) { return ImmToReg8(r, "and.b"); }
bool MovBImm(Reader& r) { return ImmToReg8(r, "mov.b"); }
// clang-format on

// The first-byte map, in the order of the core's decode table.
constexpr std::array<Form, 256> BuildMap() {
    std::array<Form, 256> map{};
    auto row = [&](unsigned first, std::initializer_list<Form> forms) {
        for (Form form : forms)
            map[first++] = form;
    };
    auto fill = [&](unsigned first, unsigned last, Form form) {
        for (unsigned b0 = first; b0 <= last; ++b0)
            map[b0] = form;
    };
    row(0x00, {Nop, Prefix01, StcReg, LdcReg, Orc, Xorc, Andc, LdcImm});
    row(0x08, {Add<1>, Add<2>, IncAddL, AddsInc, Mov<1>, Mov<2>, Addx, DaaMovL});
    row(0x10, {Shift10, Shift11, Rotate12, Rotate13, Or<1>, Xor<1>, And<1>, UnaryGroup});
    row(0x18, {Sub<1>, Sub<2>, DecSubL, SubsDec, Cmp<1>, Cmp<2>, Subx, DasCmpL});
    fill(0x20, 0x2F, MovAbs8Load);
    fill(0x30, 0x3F, MovAbs8Store);
    fill(0x40, 0x4F, Bcc8);
    row(0x50, {MulxuB, DivxuB, MulxuW, DivxuW, Rts, Bsr8, Rte, Trapa});
    row(0x58, {Bcc16, JmpReg, JmpAbs, JmpIndirect, Bsr16, JsrReg, JsrAbs, JsrIndirect});
    row(0x60, {BitOnRegister, BitOnRegister, BitOnRegister, BitOnRegister, Or<2>, Xor<2>, And<2>,
               BitOnRegister});
    row(0x68, {MovBIndirect, MovWIndirect, MovBAbsolute, MovWAbsolute, MovBPostIncPreDec,
               MovWPostIncPreDec, MovBDisp16, MovWDisp16});
    fill(0x70, 0x77, BitOnRegister);
    row(0x78, {MovDisp24, Imm16Group, Imm32Group, Eepmov, BitMem7C, BitMem7D, BitMem7E, BitMem7F});
    fill(0x80, 0x8F, AddBImm);
    fill(0x90, 0x9F, AddxImm);
    fill(0xA0, 0xAF, CmpBImm);
    fill(0xB0, 0xBF, SubxImm);
    fill(0xC0, 0xCF, OrBImm);
    fill(0xD0, 0xDF, XorBImm);
    fill(0xE0, 0xEF, AndBImm);
    fill(0xF0, 0xFF, MovBImm);
    return map;
}

constexpr std::array<Form, 256> kForms = BuildMap();

} // namespace

Disassembly Disassemble(const uint8_t* code, uint32_t address, const SymbolTable* symbols) {
    Disassembly d;
    d.address = address & 0xFFFFFF;
    Reader reader{code, d.address, symbols, d};
    if (!kForms[code[0]](reader)) {
        d = Disassembly{};
        d.address = address & 0xFFFFFF;
        d.defined = false;
        d.text = Format(".word\tH'%x,H'%x", code[0], code[1]);
    }
    for (int i = 0; i < d.length; ++i)
        d.bytes[i] = code[i];
    return d;
}

std::string FormatDisassemblyLine(const Disassembly& d) {
    std::string line = Format("%06X ", d.address & 0xFFFFFF);
    for (int i = 0; i < d.length; ++i)
        line += Format(" %02x", d.bytes[i]);
    return line + "  " + d.text;
}
