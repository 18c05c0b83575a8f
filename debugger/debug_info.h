#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The source-level view of a firmware, read from the debugging information h8300-hms-gcc -g
// writes into the COFF file: source files, functions with their line tables, variables with
// where they live, and their C types. Names carry no leading underscore.

// A C type of the H8/300H compiler (-mh: int 16 bits, pointers 32 bits, double as float).
struct DebugType {
    enum class Kind { Void, Integer, Float, Pointer, Array, Function, Struct, Union, Enum };
    struct Member {
        std::string name;
        int type;               // index into DebugInfo::types
        uint32_t offset;        // bytes from the start (a bit field: of its first byte)
        uint32_t bitSize = 0;   // a bit field's width; 0 for a whole member
        uint32_t bitOffset = 0; // a bit field's first bit, 0 the most significant of byte 0
    };
    struct Enumerator {
        std::string name;
        int32_t value;
    };

    Kind kind = Kind::Void;
    std::string name; // "unsigned char"; the tag of a struct, union or enum ("point")
    uint32_t size = 0;
    bool isSigned = false;
    bool isChar = false; // char, signed char, unsigned char: printed with the character
    int target = -1;     // pointer: what it points at; array: the element; function: the result
    uint32_t count = 0;  // array: elements
    std::vector<Member> members;         // struct, union
    std::vector<Enumerator> enumerators; // enum
};

// Where a variable lives.
struct DebugVariable {
    enum class Storage {
        Static,   // `location` is its address
        Frame,    // `location` is a signed offset from the frame pointer ER6
        Register, // `location` is the register number (0-7: ER0-ER7, the low part for short types)
    };
    std::string name;
    int type = -1;
    Storage storage = Storage::Static;
    int32_t location = 0;
    bool argument = false;
    int file = -1; // the source file for file statics and function locals; -1 for globals
    // For locals: the addresses where the variable's scope holds, [start, end).
    uint32_t scopeStart = 0, scopeEnd = 0;
};

struct DebugFunction {
    std::string name;
    uint32_t start = 0, end = 0; // [start, end)
    int file = -1;
    uint32_t line = 0;                    // of its opening brace
    int type = -1;                        // the function type (its target is the result)
    std::vector<DebugVariable> arguments; // in declaration order
    std::vector<DebugVariable> locals;    // statics and block scopes included
};

struct DebugLine {
    uint32_t address;
    int file;
    uint32_t line;
    int function; // index into DebugInfo::functions
};

struct SourcePosition {
    int file = -1;
    uint32_t line = 0;
};

class DebugInfo {
  public:
    std::vector<std::string> files; // base names, in the order of the link
    std::vector<DebugType> types;
    std::vector<DebugFunction> functions;              // sorted by address
    std::vector<DebugLine> lines;                      // sorted by address
    std::vector<DebugVariable> globals;                // external and file-static variables
    std::vector<std::pair<std::string, int>> typedefs; // name, type

    bool Empty() const { return functions.empty() && globals.empty(); }

    // The function whose code holds `address`, or null.
    const DebugFunction* FunctionAt(uint32_t address) const;
    const DebugFunction* FindFunction(std::string_view name) const;
    // The line-table entry that `address` belongs to (the last at or below it, in the same
    // function), or null.
    const DebugLine* LineAt(uint32_t address) const;
    std::optional<SourcePosition> PositionAt(uint32_t address) const;
    // The file of this base name (or path: its base name counts), or -1.
    int FindFile(std::string_view name) const;
    // Where a breakpoint on `line` of `file` goes, as gdb places it: the first address of the
    // line in each function that has code for it; a line without code moves to the next line
    // that has some. `actualLine` (if given) receives that line. Empty when no later line of the
    // file has code.
    std::vector<uint32_t> AddressesOfLine(int file, uint32_t line,
                                          uint32_t* actualLine = nullptr) const;
    // Where a breakpoint on a function goes: the address of its second line-table entry (the
    // first after the prologue), or its start when it has only one.
    std::optional<uint32_t> BreakAddressOf(const DebugFunction& function) const;
    // A variable visible at `pc`: local (innermost scope first), then a static of the file,
    // then a global. Null when none has that name.
    const DebugVariable* FindVariable(std::string_view name, uint32_t pc) const;
    // "FILE:LINE", or "" when `address` has no line.
    std::string DescribePosition(uint32_t address) const;
    // The C name of a type as gdb writes it: "int", "struct point *", "char [6]",
    // "int (*)()"; with `declarator`, that declarator applied to the type ("*" gives the name
    // of a pointer to it).
    std::string TypeName(int type, const std::string& declarator = "") const;
};

// Reads the debugging information of a COFF file. A file without any (built without -g) gives
// an empty DebugInfo. Returns nullopt with a one-line reason in `error` for a foreign or corrupt
// file, as ReadCoffSymbols does.
std::optional<DebugInfo> ReadCoffDebugInfo(std::span<const uint8_t> bytes,
                                           std::string* error = nullptr);
std::optional<DebugInfo> ReadCoffDebugInfoFile(const std::string& path,
                                               std::string* error = nullptr);
