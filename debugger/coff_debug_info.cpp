// The debugging information h8300-hms-gcc -g writes into COFF (layout of the file in
// coff_file.h). What the compiler emits, in symbol-table order per source file:
//
//   .file            storage class C_FILE, the source's base name in its auxiliary entry
//   tags             C_STRTAG / C_UNTAG / C_ENTAG with the total size in the auxiliary entry,
//                    then their members (C_MOS, C_MOU, C_MOE) up to a C_EOS entry
//   typedefs         C_TPDEF
//   functions        the function symbol (its auxiliary entry: size and the file offset of its
//                    line numbers), .bf (the line of the opening brace), the arguments (C_ARG at
//                    an offset from ER6, C_REGPARM in a register), locals (C_AUTO, C_REG,
//                    C_STAT), block scopes between .bb and .eb, and .ef
//   file statics     C_STAT
//   globals          C_EXT, after all files
//
// A type is a 4-bit basic type and up to six 2-bit derivations (pointer, function, array),
// the first derivation in bits 5-4 being the outermost: "int *a[5]" is an array (bits 5-4) of
// pointers (bits 7-6) to int. Struct, union and enum types name their tag by its symbol index,
// arrays give up to four dimensions, all in the variable's auxiliary entry.

#include "debugger/coff_file.h"
#include "debugger/debug_info.h"

#include <algorithm>
#include <map>

namespace {

enum StorageClass : uint8_t {
    kAuto = 1,
    kExternal = 2,
    kStatic = 3,
    kRegister = 4,
    kMemberOfStruct = 8,
    kArgument = 9,
    kStructTag = 10,
    kMemberOfUnion = 11,
    kUnionTag = 12,
    kTypedef = 13,
    kEnumTag = 15,
    kMemberOfEnum = 16,
    kRegisterArgument = 17,
    kBitField = 18,
    kBlock = 100,
    kFunction = 101,
    kEndOfStruct = 102,
    kFile = 103,
};
enum Derivation : unsigned { kNone = 0, kPointer = 1, kFunctionOf = 2, kArray = 3 };
enum Basic : unsigned { kStruct = 8, kUnion = 9, kEnum = 10 };
constexpr uint32_t kPointerSize = 4; // -mh: 32-bit addresses
constexpr size_t kLineEntrySize = 8; // the H8 COFF line number has 32 bits

using Kind = DebugType::Kind;

class Reader {
  public:
    Reader(const CoffFile& file, DebugInfo& info) : file_(file), info_(info) {}

    bool Read(std::string* error) {
        // Tags first, so that a member or variable may refer to a tag defined after it.
        for (size_t index = 0; index < file_.SymbolCount(); ++index) {
            CoffFile::SymbolEntry e;
            if (!file_.Symbol(index, e, error)) return false;
            if (e.storageClass == kStructTag || e.storageClass == kUnionTag ||
                e.storageClass == kEnumTag) {
                DebugType type;
                type.kind = e.storageClass == kStructTag  ? Kind::Struct
                            : e.storageClass == kUnionTag ? Kind::Union
                                                          : Kind::Enum;
                type.name = std::string(Plain(e.name));
                type.size = e.aux.empty() ? 0 : Aux16(e.aux, 6);
                if (type.kind == Kind::Enum) type.isSigned = true;
                tags_[index] = Add(std::move(type));
            }
            index += e.auxCount;
        }
        for (size_t index = 0; index < file_.SymbolCount(); ++index) {
            CoffFile::SymbolEntry e;
            if (!file_.Symbol(index, e, error)) return false;
            Take(index, e);
            index += e.auxCount;
        }
        if (function_) Close(function_->end);
        for (size_t i = 0; i < info_.functions.size(); ++i)
            ReadLines(i);
        std::stable_sort(
            info_.lines.begin(), info_.lines.end(),
            [](const DebugLine& a, const DebugLine& b) { return a.address < b.address; });
        return true;
    }

  private:
    static std::string_view Plain(std::string_view name) {
        if (!name.empty() && name.front() == '_') name.remove_prefix(1);
        return name;
    }
    static uint16_t Aux16(std::span<const uint8_t> aux, size_t at) {
        return uint16_t(aux[at] << 8 | aux[at + 1]);
    }
    static uint32_t Aux32(std::span<const uint8_t> aux, size_t at) {
        return uint32_t(Aux16(aux, at)) << 16 | Aux16(aux, at + 2);
    }

    int Add(DebugType type) {
        info_.types.push_back(std::move(type));
        return int(info_.types.size() - 1);
    }

    int Basic(unsigned code) {
        if (basic_[code] >= 0) return basic_[code];
        struct Row {
            Kind kind;
            const char* name;
            uint32_t size;
            bool isSigned, isChar;
        };
        static constexpr Row kRows[16] = {
            {Kind::Void, "void", 0, false, false},
            {Kind::Void, "void", 0, false, false},
            {Kind::Integer, "char", 1, true, true},
            {Kind::Integer, "short", 2, true, false},
            {Kind::Integer, "int", 2, true, false},
            {Kind::Integer, "long", 4, true, false},
            {Kind::Float, "float", 4, true, false},
            {Kind::Float, "double", 4, true, false}, // the compiler's double is 32 bits
            {Kind::Struct, "", 0, false, false},
            {Kind::Union, "", 0, false, false},
            {Kind::Enum, "", 2, true, false},
            {Kind::Integer, "int", 2, true, false}, // an enumerator
            {Kind::Integer, "unsigned char", 1, false, true},
            {Kind::Integer, "unsigned short", 2, false, false},
            {Kind::Integer, "unsigned int", 2, false, false},
            {Kind::Integer, "unsigned long", 4, false, false},
        };
        const Row& row = kRows[code];
        DebugType type;
        type.kind = row.kind;
        type.name = row.name;
        type.size = row.size;
        type.isSigned = row.isSigned;
        type.isChar = row.isChar;
        return basic_[code] = Add(std::move(type));
    }

    // The type of a symbol from its type word and auxiliary entry.
    int MakeType(uint16_t word, std::span<const uint8_t> aux) {
        unsigned base = word & 0xF;
        int type;
        if ((base == kStruct || base == kUnion || base == kEnum) && !aux.empty() &&
            tags_.count(Aux32(aux, 0))) {
            type = tags_[Aux32(aux, 0)];
        } else if (base == kStruct || base == kUnion) {
            DebugType incomplete; // a tag the file does not define
            incomplete.kind = base == kStruct ? Kind::Struct : Kind::Union;
            type = Add(std::move(incomplete));
        } else {
            type = Basic(base);
        }
        unsigned derivations[6];
        int count = 0;
        for (int i = 0; i < 6; ++i) {
            derivations[i] = (word >> (4 + 2 * i)) & 3;
            if (derivations[i] != kNone) count = i + 1;
        }
        // Array dimensions are given outermost first, at most four. The compiler leaves out
        // the inner ones of a multi-dimensional array (objdump prints "[2][]"); the total size
        // in the auxiliary entry tells the one missing when all derivations are arrays.
        int arraysOutside[6];
        uint32_t dimensions[6] = {};
        int arrays = 0, missing = -1;
        uint32_t known = 1;
        for (int i = 0; i < count; ++i) {
            arraysOutside[i] = arrays;
            if (derivations[i] != kArray) continue;
            dimensions[arrays] = arrays < 4 && !aux.empty() ? Aux16(aux, 8 + 2 * arrays) : 0;
            if (dimensions[arrays] == 0)
                missing = missing == -1 ? arrays : -2;
            else
                known *= dimensions[arrays];
            ++arrays;
        }
        uint32_t element = info_.types[size_t(type)].size;
        if (missing >= 0 && arrays == count && !aux.empty() && element > 0 &&
            Aux16(aux, 6) % (known * element) == 0)
            dimensions[missing] = Aux16(aux, 6) / (known * element);
        for (int i = count - 1; i >= 0; --i) {
            DebugType derived;
            derived.target = type;
            switch (derivations[i]) {
            case kPointer:
                derived.kind = Kind::Pointer;
                derived.size = kPointerSize;
                break;
            case kFunctionOf: derived.kind = Kind::Function; break;
            case kArray: {
                derived.kind = Kind::Array;
                derived.count = dimensions[arraysOutside[i]];
                derived.size = derived.count * info_.types[size_t(type)].size;
                break;
            }
            default:
                derived.kind = Kind::Void; // no derivation between two others: keep the base
                derived.target = -1;
                continue;
            }
            type = Add(std::move(derived));
        }
        return type;
    }

    void Close(uint32_t end) {
        for (DebugVariable& v : function_->locals)
            if (v.scopeEnd == 0) {
                v.scopeStart = function_->start;
                v.scopeEnd = end;
            }
        function_ = nullptr;
        blocks_.clear();
    }

    void Take(size_t index, const CoffFile::SymbolEntry& e) {
        std::string_view name = e.name;
        switch (e.storageClass) {
        case kFile: {
            std::string_view fileName = name;
            if (!e.aux.empty()) {
                if (Aux32(e.aux, 0) == 0) {
                    std::string_view text;
                    if (file_.String(Aux32(e.aux, 4), text)) fileName = text;
                } else {
                    fileName = std::string_view(reinterpret_cast<const char*>(e.aux.data()), 14);
                    fileName = fileName.substr(0, fileName.find('\0'));
                }
            }
            info_.files.emplace_back(fileName.substr(fileName.find_last_of('/') + 1));
            file_index_ = int(info_.files.size() - 1);
            return;
        }
        case kStructTag:
        case kUnionTag:
        case kEnumTag: tag_ = tags_[index]; return;
        case kMemberOfStruct:
        case kMemberOfUnion:
        case kBitField:
            if (tag_ >= 0) {
                int type = MakeType(e.type, e.aux);
                DebugType::Member member{std::string(Plain(name)), type, e.value};
                if (e.storageClass == kBitField) {
                    // The value counts bits, the auxiliary entry gives the width.
                    member.offset = e.value / 8;
                    member.bitOffset = e.value;
                    member.bitSize = e.aux.empty() ? 1 : std::max<uint32_t>(1, Aux16(e.aux, 6));
                    member.bitSize = std::min<uint32_t>(member.bitSize, 32);
                }
                info_.types[size_t(tag_)].members.push_back(std::move(member));
            }
            return;
        case kMemberOfEnum:
            if (tag_ >= 0)
                info_.types[size_t(tag_)].enumerators.push_back(
                    {std::string(Plain(name)), int32_t(e.value)});
            return;
        case kEndOfStruct: tag_ = -1; return;
        case kTypedef:
            info_.typedefs.emplace_back(std::string(Plain(name)), MakeType(e.type, e.aux));
            return;
        case kFunction:
            if (!function_) return;
            if (name == ".bf") {
                if (!e.aux.empty()) function_->line = Aux16(e.aux, 4);
            } else if (name == ".ef") {
                Close(function_->end);
            }
            return;
        case kBlock:
            if (!function_) return;
            if (name == ".bb") {
                blocks_.push_back({e.value & 0xFFFFFF, function_->locals.size()});
            } else if (name == ".eb" && !blocks_.empty()) {
                for (size_t i = blocks_.back().second; i < function_->locals.size(); ++i)
                    if (function_->locals[i].scopeEnd == 0) {
                        function_->locals[i].scopeStart = blocks_.back().first;
                        function_->locals[i].scopeEnd = e.value & 0xFFFFFF;
                    }
                blocks_.pop_back();
            }
            return;
        default: break;
        }
        if (name.empty() || name.front() == '.') return;

        bool isFunction = ((e.type >> 4) & 3) == kFunctionOf;
        if (isFunction && (e.storageClass == kExternal || e.storageClass == kStatic) &&
            e.section > 0) {
            if (function_) Close(function_->end);
            DebugFunction f;
            f.name = std::string(Plain(name));
            f.start = e.value & 0xFFFFFF;
            uint32_t size = e.aux.empty() ? 0 : Aux32(e.aux, 4);
            f.end = f.start + std::min<uint32_t>(size, 0x1000000 - f.start);
            f.file = file_index_;
            f.type = MakeType(e.type, {});
            // Only the last function is ever open, so growing the vector moves none in use.
            info_.functions.push_back(std::move(f));
            function_ = &info_.functions.back();
            lineTables_.push_back({e.aux.empty() ? 0 : Aux32(e.aux, 8), e.section});
            return;
        }

        DebugVariable v;
        v.name = std::string(Plain(name));
        v.location = int32_t(e.value);
        switch (e.storageClass) {
        case kAuto:
        case kArgument: v.storage = DebugVariable::Storage::Frame; break;
        case kRegister:
        case kRegisterArgument:
            v.storage = DebugVariable::Storage::Register;
            if (e.value > 7) return;
            break;
        case kStatic:
        case kExternal:
            // Linker labels (the end of .bss, the handlers' zeros) have no type.
            if (e.section <= 0 || e.type == 0) return;
            v.location = int32_t(e.value & 0xFFFFFF);
            break;
        default: return;
        }
        v.argument = e.storageClass == kArgument || e.storageClass == kRegisterArgument;
        v.type = MakeType(e.type, e.aux);
        if (function_ && e.storageClass != kExternal) {
            v.file = function_->file;
            (v.argument ? function_->arguments : function_->locals).push_back(std::move(v));
        } else if (e.storageClass == kStatic || e.storageClass == kExternal) {
            v.file = e.storageClass == kStatic ? file_index_ : -1;
            info_.globals.push_back(std::move(v));
        }
    }

    // The line numbers of function `i`: an entry naming the function (line 0), then lines
    // relative to the opening brace's, up to the next function's entry.
    void ReadLines(size_t i) {
        const DebugFunction& f = info_.functions[i];
        auto [offset, section] = lineTables_[i];
        auto [first, count] = file_.LineNumbers(section);
        if (count == 0 || offset < first || offset >= first + count * kLineEntrySize ||
            (offset - first) % kLineEntrySize)
            return;
        size_t end = first + count * kLineEntrySize;
        info_.lines.push_back({f.start, f.file, f.line, int(i)});
        for (size_t at = offset + kLineEntrySize; at < end; at += kLineEntrySize) {
            uint32_t relative = file_.U32(at + 4);
            uint32_t address = file_.U32(at) & 0xFFFFFF;
            if (relative == 0 || address < f.start || address >= f.end) break;
            if (relative > 0xFFFFFF) break;
            info_.lines.push_back({address, f.file, f.line + relative - 1, int(i)});
        }
    }

    const CoffFile& file_;
    DebugInfo& info_;
    std::map<size_t, int> tags_; // symbol index -> type
    int basic_[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int tag_ = -1;
    int file_index_ = -1;
    DebugFunction* function_ = nullptr;
    std::vector<std::pair<uint32_t, size_t>> blocks_; // open scopes: start, first local
    std::vector<std::pair<size_t, int>> lineTables_;  // per function: offset, section
};

} // namespace

std::optional<DebugInfo> ReadCoffDebugInfo(std::span<const uint8_t> bytes, std::string* error) {
    std::optional<CoffFile> file = CoffFile::Parse(bytes, error);
    if (!file) return std::nullopt;
    DebugInfo info;
    if (!Reader(*file, info).Read(error)) return std::nullopt;
    std::vector<size_t> order(info.functions.size());
    bool sorted = std::is_sorted(
        info.functions.begin(), info.functions.end(),
        [](const DebugFunction& a, const DebugFunction& b) { return a.start < b.start; });
    if (!sorted) {
        // Line entries name functions by index: renumber them with the sort.
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return info.functions[a].start < info.functions[b].start;
        });
        std::vector<DebugFunction> functions;
        std::vector<int> newIndex(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            newIndex[order[i]] = int(i);
            functions.push_back(std::move(info.functions[order[i]]));
        }
        info.functions = std::move(functions);
        for (DebugLine& line : info.lines)
            line.function = newIndex[size_t(line.function)];
    }
    return info;
}

std::optional<DebugInfo> ReadCoffDebugInfoFile(const std::string& path, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!ReadCoffBytes(path, bytes, error)) return std::nullopt;
    std::string reason;
    std::optional<DebugInfo> info = ReadCoffDebugInfo(bytes, &reason);
    if (!info) {
        if (error) *error = path + ": " + reason;
        return std::nullopt;
    }
    return info;
}
