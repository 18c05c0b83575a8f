#include "debugger/expression.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <vector>

namespace {

using Kind = DebugType::Kind;

// The most bytes one value may hold; larger objects are refused, not read.
constexpr uint32_t kMaximumValueSize = 0x10000;
// gdb's limits: elements printed of one array, and the run of equal elements it folds.
constexpr uint32_t kPrintElements = 200;
constexpr uint32_t kRepeatThreshold = 10;

struct EvalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// A value: its type, where it lives (an address in memory, a register, or nowhere for a
// computed one) and its bytes, big-endian as in memory.
struct Value {
    int type = -1;
    std::optional<uint32_t> address;
    int reg = -1;
    std::string name; // the variable's, for messages
    std::vector<uint8_t> bytes;
    bool bitField = false;
};

// `expression` as the left part of a member, index or dereference: in parentheses where a
// prefix operator would otherwise bind to the part.
std::string Operand(std::string_view expression) {
    size_t first = expression.find_first_not_of(" \t");
    if (first != std::string_view::npos && std::strchr("*&-", expression[first]))
        return "(" + std::string(expression) + ")";
    return std::string(expression);
}

class Evaluator {
  public:
    Evaluator(std::string_view text, const DebugInfo& debug, const SymbolTable* symbols,
              const TargetMemory& memory, const FrameRegisters& frame)
        : text_(text), debug_(debug), symbols_(symbols), memory_(memory), frame_(frame) {}

    void SetHex(bool hex) { hex_ = hex; }

    std::string Run(bool typePrefix) { return Format(Parse(), typePrefix); }

    InspectedValue Inspect() {
        const Value v = Parse();
        InspectedValue result;
        result.ok = true;
        result.text = Format(v, true);
        result.type = TypeName(v.type);
        const DebugType& t = T(v.type);
        const std::string operand = Operand(text_);
        switch (t.kind) {
        case Kind::Struct:
        case Kind::Union:
            for (const DebugType::Member& m : t.members)
                result.parts.push_back({m.name, operand + "." + m.name});
            break;
        case Kind::Array:
            for (uint32_t i = 0; i < t.count && i < kPrintElements; ++i) {
                const std::string index = "[" + std::to_string(i) + "]";
                result.parts.push_back({index, operand + index});
            }
            break;
        case Kind::Pointer:
            if (Unsigned(v) != 0 && T(t.target).kind != Kind::Void &&
                T(t.target).kind != Kind::Function)
                result.parts.push_back({"*" + std::string(text_), "*" + operand});
            break;
        default: break;
        }
        result.editable = Assignable(v);
        if (v.address && !v.bitField && t.kind != Kind::Function) {
            result.address = v.address;
            result.size = T(v.type).size;
        }
        return result;
    }

    // The bytes `source` gives the object this expression names.
    Assignment Assign(Evaluator& source) {
        const Value target = Parse();
        const DebugType& t = T(target.type);
        if (target.bitField) throw EvalError("A bit field cannot be changed here.");
        if (t.kind != Kind::Integer && t.kind != Kind::Enum && t.kind != Kind::Pointer &&
            t.kind != Kind::Float)
            throw EvalError("A value of type `" + TypeName(target.type) +
                            "' cannot be changed as a whole; change its parts.");
        if (!Assignable(target)) throw EvalError("Left operand of assignment is not an lvalue.");
        const uint32_t size = uint32_t(target.bytes.size());
        uint64_t bits = 0;
        if (t.kind == Kind::Float) {
            float f = float(source.Number());
            uint32_t raw;
            std::memcpy(&raw, &f, 4);
            bits = raw;
        } else {
            const Value v = source.Parse();
            const Kind kind = source.T(v.type).kind;
            if (kind != Kind::Integer && kind != Kind::Enum && kind != Kind::Pointer)
                throw EvalError("Invalid cast.");
            const int64_t n = source.Signed(v);
            const unsigned width = size * 8;
            if (width < 64 && (n < -(int64_t(1) << (width - 1)) || n >= int64_t(1) << width))
                throw EvalError(std::to_string(n) + " does not fit in " + TypeName(target.type) +
                                " (" + std::to_string(size) + (size == 1 ? " byte)." : " bytes)."));
            bits = uint64_t(n);
        }
        Assignment a;
        a.ok = true;
        a.address = target.address;
        a.reg = target.reg;
        for (uint32_t i = 0; i < size; ++i)
            a.bytes.push_back(uint8_t(bits >> (8 * (size - 1 - i))));
        return a;
    }

  private:
    Value Parse() {
        Value v = Unary();
        Skip();
        if (at_ < text_.size())
            throw EvalError("A syntax error in expression, near `" +
                            std::string(text_.substr(at_)) + "'.");
        return v;
    }

    // The whole text as a floating-point number, or the integer value of the expression.
    double Number() {
        const std::string text(text_);
        char* end = nullptr;
        double d = std::strtod(text.c_str(), &end);
        if (end != text.c_str() &&
            text.find_first_not_of(" \t", size_t(end - text.c_str())) == std::string::npos)
            return d;
        const Value v = Parse();
        if (T(v.type).kind == Kind::Float) {
            uint32_t raw = uint32_t(Unsigned(v));
            float f;
            std::memcpy(&f, &raw, 4);
            return f;
        }
        if (T(v.type).kind != Kind::Integer && T(v.type).kind != Kind::Enum)
            throw EvalError("Invalid cast.");
        return double(Signed(v));
    }

    bool Assignable(const Value& v) const {
        const Kind kind = T(v.type).kind;
        const bool scalar = kind == Kind::Integer || kind == Kind::Enum || kind == Kind::Pointer ||
                            kind == Kind::Float;
        return scalar && !v.bitField && (v.address || v.reg >= 0);
    }

    // Types: those of the debugging information, then the pointers and integers made here.
    const DebugType& T(int id) const {
        if (id >= 0 && size_t(id) < debug_.types.size()) return debug_.types[size_t(id)];
        size_t extra = size_t(id) - debug_.types.size();
        if (id >= 0 && extra < extra_.size()) return extra_[extra];
        static const DebugType kVoid;
        return kVoid;
    }
    int AddType(DebugType type) {
        extra_.push_back(std::move(type));
        return int(debug_.types.size() + extra_.size() - 1);
    }
    std::string TypeName(int id, const std::string& declarator = "") const {
        if (id >= 0 && size_t(id) < debug_.types.size()) return debug_.TypeName(id, declarator);
        const DebugType& t = T(id);
        if (t.kind == Kind::Pointer) return TypeName(t.target, "*" + declarator);
        return declarator.empty() ? t.name : t.name + " " + declarator;
    }
    int IntType(bool isLong) {
        int& cached = isLong ? longType_ : intType_;
        if (cached < 0) {
            DebugType t;
            t.kind = Kind::Integer;
            t.name = isLong ? "long" : "int";
            t.size = isLong ? 4 : 2;
            t.isSigned = true;
            cached = AddType(std::move(t));
        }
        return cached;
    }

    // --- Parsing and evaluation in one pass ---
    void Skip() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
    }
    bool Take(std::string_view token) {
        Skip();
        if (text_.substr(at_, token.size()) != token) return false;
        at_ += token.size();
        return true;
    }
    std::string Identifier() {
        Skip();
        size_t start = at_;
        while (at_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_'))
            ++at_;
        return std::string(text_.substr(start, at_ - start));
    }

    Value Unary() {
        if (++depth_ > 100) throw EvalError("The expression is nested too deeply.");
        Value v;
        if (Take("*")) {
            v = Dereference(Unary());
        } else if (Take("&")) {
            v = AddressOf(Unary());
        } else if (Take("-")) {
            Value operand = Unary();
            if (T(operand.type).kind != Kind::Integer)
                throw EvalError("Argument to arithmetic operation not a number.");
            v = Integer(-Signed(operand), T(operand.type).size == 4);
        } else {
            v = Postfix();
        }
        --depth_;
        return v;
    }

    Value Postfix() {
        Value v = Primary();
        for (;;) {
            if (Take("->")) {
                v = Member(Dereference(v, "->"), Identifier());
            } else if (Take(".")) {
                v = Member(v, Identifier());
            } else if (Take("[")) {
                Value index = Unary();
                if (!Take("]")) throw EvalError("A syntax error in expression: ']' expected.");
                v = Index(v, index);
            } else {
                return v;
            }
        }
    }

    Value Primary() {
        if (Take("(")) {
            Value v = Unary();
            if (!Take(")")) throw EvalError("A syntax error in expression: ')' expected.");
            return v;
        }
        Skip();
        if (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
            std::string digits = Identifier();
            char* end = nullptr;
            errno = 0;
            unsigned long long n = std::strtoull(digits.c_str(), &end, 0);
            if (*end != '\0' || errno != 0 || n > 0xFFFFFFFFull)
                throw EvalError("Invalid number \"" + digits + "\".");
            return Integer(int64_t(n), n > 0x7FFF);
        }
        if (at_ < text_.size() && text_[at_] == '\'') return CharacterConstant();
        std::string name = Identifier();
        if (name.empty()) {
            if (at_ >= text_.size()) throw EvalError("A syntax error in expression, near `'.");
            throw EvalError("A syntax error in expression, near `" +
                            std::string(text_.substr(at_)) + "'.");
        }
        return Variable(name);
    }

    // 'A', or one of the escapes \n \r \t \0 \\ \' and \xHH.
    Value CharacterConstant() {
        ++at_;
        unsigned c = 0;
        if (at_ < text_.size() && text_[at_] == '\\') {
            ++at_;
            char e = at_ < text_.size() ? text_[at_++] : '\0';
            switch (e) {
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            case '0': c = 0; break;
            case '\\':
            case '\'':
            case '"': c = unsigned(e); break;
            case 'x': {
                size_t start = at_;
                while (at_ < text_.size() && at_ - start < 2 &&
                       std::isxdigit(static_cast<unsigned char>(text_[at_])))
                    ++at_;
                if (at_ == start) throw EvalError("\\x escape without a following hex digit");
                c = unsigned(
                    std::stoul(std::string(text_.substr(start, at_ - start)), nullptr, 16));
                break;
            }
            default: throw EvalError("Unmatched single quote.");
            }
        } else if (at_ < text_.size()) {
            c = static_cast<unsigned char>(text_[at_++]);
        }
        if (at_ >= text_.size() || text_[at_] != '\'') throw EvalError("Unmatched single quote.");
        ++at_;
        return Integer(int64_t(c), false);
    }

    Value Integer(int64_t n, bool isLong) {
        Value v;
        v.type = IntType(isLong);
        uint32_t size = T(v.type).size;
        for (uint32_t i = 0; i < size; ++i)
            v.bytes.push_back(uint8_t(n >> (8 * (size - 1 - i))));
        return v;
    }

    Value Variable(const std::string& name) {
        const DebugVariable* var = debug_.FindVariable(name, frame_.pc);
        if (!var) {
            if (const DebugFunction* f = debug_.FindFunction(name)) {
                Value v;
                v.type = f->type;
                v.address = f->start;
                v.name = name;
                return v;
            }
            if (std::optional<Value> constant = Enumerator(name)) return *constant;
            throw EvalError("No symbol \"" + name + "\" in current context.");
        }
        Value v;
        v.type = var->type;
        v.name = name;
        switch (var->storage) {
        case DebugVariable::Storage::Static: return Load(var->type, uint32_t(var->location), name);
        case DebugVariable::Storage::Frame:
            return Load(var->type,
                        frame_.frameBase.value_or(frame_.er[6]) + uint32_t(var->location), name);
        case DebugVariable::Storage::Register: {
            // A register holds the low bytes: r0l for a char, r0 for a short, er0 for a long.
            if (!(frame_.known >> (var->location & 7) & 1)) throw EvalError("<optimized out>");
            uint32_t reg = frame_.er[var->location & 7];
            uint32_t size = std::min<uint32_t>(T(var->type).size, 4);
            for (uint32_t i = 0; i < size; ++i)
                v.bytes.push_back(uint8_t(reg >> (8 * (size - 1 - i))));
            v.reg = var->location & 7;
            return v;
        }
        }
        return v;
    }

    // An enumeration constant: its value, of its enumeration's type.
    std::optional<Value> Enumerator(const std::string& name) const {
        for (size_t id = 0; id < debug_.types.size(); ++id) {
            const DebugType& t = debug_.types[id];
            if (t.kind != Kind::Enum) continue;
            for (const DebugType::Enumerator& e : t.enumerators) {
                if (e.name != name) continue;
                Value v;
                v.type = int(id);
                v.name = name;
                const uint32_t size = std::max<uint32_t>(1, std::min<uint32_t>(t.size, 4));
                for (uint32_t i = 0; i < size; ++i)
                    v.bytes.push_back(uint8_t(uint32_t(e.value) >> (8 * (size - 1 - i))));
                return v;
            }
        }
        return std::nullopt;
    }

    Value Load(int type, uint32_t address, const std::string& name = "") {
        Value v;
        v.type = type;
        v.address = address & 0xFFFFFF;
        v.name = name;
        uint32_t size = T(type).size;
        if (T(type).kind == Kind::Function) return v;
        if (size > kMaximumValueSize)
            throw EvalError("value of " + std::to_string(size) + " bytes is too large to show");
        v.bytes.resize(size);
        if (size && !memory_.Read(*v.address, size, v.bytes.data()))
            throw EvalError("Cannot access memory at address " + Hex(*v.address));
        return v;
    }

    uint64_t Unsigned(const Value& v) const {
        uint64_t n = 0;
        for (uint8_t b : v.bytes)
            n = n << 8 | b;
        return n;
    }
    int64_t Signed(const Value& v) const {
        uint64_t n = Unsigned(v);
        size_t bits = v.bytes.size() * 8;
        if (bits > 0 && bits < 64 && T(v.type).isSigned && (n >> (bits - 1)) & 1)
            return int64_t(n) - (int64_t(1) << bits);
        return int64_t(n);
    }

    Value Dereference(const Value& v, const char* op = "*") {
        const DebugType& t = T(v.type);
        if (t.kind == Kind::Array) return Load(t.target, *v.address);
        if (t.kind != Kind::Pointer) {
            if (std::string(op) == "->")
                throw EvalError("The -> operator needs a pointer to a structure or union.");
            throw EvalError("Attempt to take contents of a non-pointer value.");
        }
        if (T(t.target).kind == Kind::Void)
            throw EvalError("Attempt to take contents of a non-pointer value.");
        return Load(t.target, uint32_t(Unsigned(v)));
    }

    Value AddressOf(const Value& v) {
        if (v.reg >= 0)
            throw EvalError("Address requested for identifier \"" + v.name +
                            "\" which is in register $er" + std::to_string(v.reg));
        if (!v.address) throw EvalError("Attempt to take address of value not located in memory.");
        DebugType pointer;
        pointer.kind = Kind::Pointer;
        pointer.size = 4;
        pointer.target = v.type;
        Value p;
        p.type = AddType(std::move(pointer));
        for (int i = 3; i >= 0; --i)
            p.bytes.push_back(uint8_t(*v.address >> (8 * i)));
        return p;
    }

    Value Member(const Value& v, const std::string& name) {
        const DebugType& t = T(v.type);
        if (name.empty()) throw EvalError("A syntax error in expression: a member name expected.");
        if (t.kind != Kind::Struct && t.kind != Kind::Union)
            throw EvalError("Attempt to extract a component of a value that is not a structure.");
        for (const DebugType::Member& m : t.members) {
            if (m.name != name) continue;
            Value field;
            field.type = m.type;
            field.name = name;
            if (m.bitSize) {
                field.bitField = true;
                field.bytes = BitField(v, m);
                return field;
            }
            uint32_t size = T(m.type).size;
            if (m.offset > v.bytes.size() || size > v.bytes.size() - m.offset)
                throw EvalError("There is no member named " + name + ".");
            field.bytes.assign(v.bytes.begin() + m.offset, v.bytes.begin() + m.offset + size);
            if (v.address) field.address = *v.address + m.offset;
            return field;
        }
        throw EvalError("There is no member named " + name + ".");
    }

    // A bit field as a whole value of its declared type (bit 0 is the most significant bit of
    // the structure's first byte, as the big-endian H8 lays fields out).
    std::vector<uint8_t> BitField(const Value& v, const DebugType::Member& m) {
        uint64_t raw = 0;
        uint32_t first = m.bitOffset / 8, last = (m.bitOffset + m.bitSize - 1) / 8;
        if (last >= v.bytes.size() || last - first >= 5) return std::vector<uint8_t>(2);
        for (uint32_t i = first; i <= last; ++i)
            raw = raw << 8 | v.bytes[i];
        uint32_t shift = (last - first + 1) * 8 - (m.bitOffset % 8) - m.bitSize;
        uint64_t value = (raw >> shift) & ((uint64_t(1) << m.bitSize) - 1);
        if (T(m.type).isSigned && (value >> (m.bitSize - 1)) & 1)
            value |= ~((uint64_t(1) << m.bitSize) - 1);
        uint32_t size = std::max<uint32_t>(1, std::min<uint32_t>(T(m.type).size, 4));
        std::vector<uint8_t> bytes;
        for (uint32_t i = 0; i < size; ++i)
            bytes.push_back(uint8_t(value >> (8 * (size - 1 - i))));
        return bytes;
    }

    Value Index(const Value& v, const Value& index) {
        if (T(index.type).kind != Kind::Integer && T(index.type).kind != Kind::Enum)
            throw EvalError("Argument to arithmetic operation not a number.");
        int64_t i = Signed(index);
        const DebugType& t = T(v.type);
        if (t.kind == Kind::Array) {
            if (i < 0 || uint64_t(i) >= t.count)
                throw EvalError("Index " + std::to_string(i) + " out of bounds" +
                                (v.name.empty() ? "" : " for " + v.name) + " (" +
                                std::to_string(t.count) + " elements).");
            uint32_t size = T(t.target).size;
            uint64_t offset64 = uint64_t(i) * size;
            if (offset64 + size > v.bytes.size())
                throw EvalError("Index " + std::to_string(i) + " lies beyond the value read.");
            Value element;
            element.type = t.target;
            element.name = v.name;
            uint32_t offset = uint32_t(i) * size;
            element.bytes.assign(v.bytes.begin() + offset, v.bytes.begin() + offset + size);
            if (v.address) element.address = *v.address + offset;
            return element;
        }
        if (t.kind == Kind::Pointer)
            return Load(t.target, uint32_t(Unsigned(v) + uint64_t(i) * T(t.target).size));
        throw EvalError("cannot subscript something of type `" + TypeName(v.type) + "'");
    }

    // --- Formatting as gdb prints ---
    // "<name>" or "<name+offset>" for an address inside a variable or function of the program
    // (the debugging information first: a linker label may share a variable's address).
    std::string Symbolic(uint32_t address) const {
        if (address == 0) return "";
        auto named = [](const std::string& name, uint32_t offset) {
            return " <" + name + (offset ? "+" + std::to_string(offset) : "") + ">";
        };
        for (const DebugVariable& v : debug_.globals) {
            uint32_t start = uint32_t(v.location);
            if (address >= start && address - start < std::max<uint32_t>(1, T(v.type).size))
                return named(v.name, address - start);
        }
        if (const DebugFunction* f = debug_.FunctionAt(address))
            return named(f->name, address - f->start);
        // Labels of code without debugging information (the assembly start-up, the runtime); a
        // data label is named only at its own address, as the stack and other unnamed memory
        // lie above the linker's last one.
        if (!symbols_) return "";
        const Symbol* s = symbols_->Nearest(address);
        if (!s || (!s->function && s->address != address)) return "";
        // Only within the object the symbol names: up to the next symbol.
        std::optional<uint32_t> next = symbols_->NextAddressAfter(s->address);
        if (next && address >= *next) return "";
        return named(s->name, address - s->address);
    }

    static std::string CharLiteral(unsigned c, char quote) {
        switch (c) {
        case '\a': return "\\a";
        case '\b': return "\\b";
        case '\f': return "\\f";
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        case '\v': return "\\v";
        case '\\': return "\\\\";
        default: break;
        }
        if (c == unsigned(quote)) return std::string("\\") + quote;
        if (c >= 0x20 && c < 0x7F) return std::string(1, char(c));
        char text[8];
        std::snprintf(text, sizeof text, "\\%03o", c);
        return text;
    }

    std::string FormatScalar(const DebugType& t, const Value& v) const {
        if (hex_ && t.kind != Kind::Float) return Hex(uint32_t(Unsigned(v)));
        if (t.kind == Kind::Float) {
            uint32_t bits = uint32_t(Unsigned(v));
            float f;
            std::memcpy(&f, &bits, 4);
            char text[32];
            std::snprintf(text, sizeof text, "%.9g", double(f));
            return text;
        }
        if (t.kind == Kind::Enum) {
            int64_t n = Signed(v);
            for (const DebugType::Enumerator& e : t.enumerators)
                if (e.value == n) return e.name;
            return std::to_string(n);
        }
        std::string text = t.isSigned ? std::to_string(Signed(v)) : std::to_string(Unsigned(v));
        if (t.isChar) text += " '" + CharLiteral(unsigned(Unsigned(v) & 0xFF), '\'') + "'";
        return text;
    }

    std::string FormatPointer(const Value& v, bool top) {
        const DebugType& t = T(v.type);
        uint32_t address = uint32_t(Unsigned(v));
        std::string text = Hex(address);
        const DebugType& target = T(t.target);
        if (target.isChar && target.size == 1 && address != 0 && !hex_) {
            // A string, read up to its zero byte.
            std::string s;
            uint8_t c = 0;
            uint32_t n = 0;
            for (; n < kPrintElements; ++n) {
                if (!memory_.Read(address + n, 1, &c)) {
                    return text + " <error: Cannot access memory at address " + Hex(address + n) +
                           ">";
                }
                if (c == 0) break;
                s += CharLiteral(c, '"');
            }
            return text + " \"" + s + "\"" + (n == kPrintElements ? "..." : "");
        }
        text += Symbolic(address);
        if (top) text = "(" + TypeName(v.type) + ") " + text;
        return text;
    }

    std::string FormatArray(const DebugType& t, const Value& v) {
        const DebugType& element = T(t.target);
        uint32_t size = element.size;
        if (size == 0 || t.count == 0) return "{}";
        // A corrupt file may give a count whose bytes were never read.
        const uint32_t count = uint32_t(std::min<uint64_t>(t.count, v.bytes.size() / size));
        if (element.isChar && size == 1 && !hex_) {
            // gdb shows a char array as a string; the last zero byte ends it.
            uint32_t shown = count;
            if (shown > 0 && v.bytes[shown - 1] == 0) --shown;
            std::string s = "\"";
            for (uint32_t i = 0; i < shown && i < kPrintElements; ++i)
                s += CharLiteral(v.bytes[i], '"');
            return s + "\"" + (shown > kPrintElements ? "..." : "");
        }
        std::vector<std::string> parts;
        for (uint32_t i = 0; i < count && i < kPrintElements; ++i) {
            Value e;
            e.type = t.target;
            e.bytes.assign(v.bytes.begin() + i * size, v.bytes.begin() + (i + 1) * size);
            if (v.address) e.address = *v.address + i * size;
            parts.push_back(Format(e, false));
        }
        std::string text = "{";
        for (size_t i = 0; i < parts.size();) {
            size_t run = 1;
            while (i + run < parts.size() && parts[i + run] == parts[i])
                ++run;
            if (i > 0) text += ", ";
            if (run >= kRepeatThreshold) {
                text += parts[i] + " <repeats " + std::to_string(run) + " times>";
                i += run;
            } else {
                text += parts[i];
                ++i;
            }
        }
        if (count > kPrintElements) text += "...";
        return text + "}";
    }

    std::string Format(const Value& v, bool top) {
        if (++depth_ > 100) throw EvalError("The value is nested too deeply.");
        const DebugType& t = T(v.type);
        std::string text;
        switch (t.kind) {
        case Kind::Void: text = "void"; break;
        case Kind::Integer:
        case Kind::Float:
        case Kind::Enum: text = FormatScalar(t, v); break;
        case Kind::Pointer: text = FormatPointer(v, top); break;
        case Kind::Array: text = FormatArray(t, v); break;
        case Kind::Function:
            text = "{" + TypeName(v.type) + "} " + Hex(v.address.value_or(0)) +
                   Symbolic(v.address.value_or(0));
            break;
        case Kind::Struct:
        case Kind::Union: {
            text = "{";
            for (size_t i = 0; i < t.members.size(); ++i) {
                if (i > 0) text += ", ";
                text += t.members[i].name + " = " + Format(Member(v, t.members[i].name), false);
            }
            text += "}";
            break;
        }
        }
        --depth_;
        return text;
    }

    std::string_view text_;
    size_t at_ = 0;
    int depth_ = 0;
    const DebugInfo& debug_;
    const SymbolTable* symbols_;
    const TargetMemory& memory_;
    const FrameRegisters& frame_;
    std::deque<DebugType> extra_;
    int intType_ = -1, longType_ = -1;
    bool hex_ = false;
};

} // namespace

InspectedValue InspectExpression(std::string_view expression, const DebugInfo& debug,
                                 const SymbolTable* symbols, const TargetMemory& memory,
                                 const FrameRegisters& frame, bool hex) {
    try {
        Evaluator evaluator(expression, debug, symbols, memory, frame);
        evaluator.SetHex(hex);
        return evaluator.Inspect();
    } catch (const EvalError& e) {
        InspectedValue failed;
        failed.text = e.what();
        return failed;
    }
}

Assignment AssignExpression(std::string_view target, std::string_view value, const DebugInfo& debug,
                            const SymbolTable* symbols, const TargetMemory& memory,
                            const FrameRegisters& frame) {
    try {
        Evaluator source(value, debug, symbols, memory, frame);
        return Evaluator(target, debug, symbols, memory, frame).Assign(source);
    } catch (const EvalError& e) {
        Assignment failed;
        failed.error = e.what();
        return failed;
    }
}

EvaluationResult EvaluateExpression(std::string_view expression, const DebugInfo& debug,
                                    const SymbolTable* symbols, const TargetMemory& memory,
                                    const FrameRegisters& frame, bool typePrefix) {
    try {
        return {true, Evaluator(expression, debug, symbols, memory, frame).Run(typePrefix)};
    } catch (const EvalError& e) {
        return {false, e.what()};
    }
}
