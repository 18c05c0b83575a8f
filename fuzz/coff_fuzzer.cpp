// The COFF symbol and debugging-information readers on any bytes: they never read out of
// bounds, never crash, either refuse the file with a reason or return tables that keep their
// promises; and the disassembler, annotating with the symbols, decodes the first bytes at every
// offset.

#include "debugger/coff_symbols.h"
#include "debugger/debug_info.h"
#include "debugger/disassembler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void CheckTable(const SymbolTable& table, size_t size) {
    const std::vector<Symbol>& all = table.All();
    if (all.size() > size / 18) Fail("more symbols than the file has entries");
    for (size_t i = 0; i < all.size(); ++i) {
        const Symbol& s = all[i];
        if (s.address > 0xFFFFFF) Fail("an address beyond 24 bits");
        if (s.name.empty() || s.name[0] == '.') Fail("an empty or dotted name");
        if (i > 0 && all[i - 1].address > s.address) Fail("symbols out of order");
        const Symbol* nearest = table.Nearest(s.address);
        if (!nearest || nearest->address != s.address) Fail("Nearest misses a symbol");
        if (table.Describe(s.address) != "<" + nearest->name + ">") Fail("Describe disagrees");
        std::optional<uint32_t> next = table.NextAddressAfter(s.address);
        if (next && *next <= s.address) Fail("NextAddressAfter goes back");
    }
}

bool ValidType(const DebugInfo& info, int type) {
    return type >= -1 && type < int(info.types.size());
}

void CheckDebugInfo(const DebugInfo& info) {
    for (const DebugType& t : info.types) {
        if (!ValidType(info, t.target)) Fail("a type refers to no type");
        for (const DebugType::Member& m : t.members)
            if (!ValidType(info, m.type) || m.bitSize > 32) Fail("a bad member");
    }
    for (size_t i = 0; i < info.types.size(); ++i)
        info.TypeName(int(i));
    for (size_t i = 0; i < info.functions.size(); ++i) {
        const DebugFunction& f = info.functions[i];
        if (i > 0 && info.functions[i - 1].start > f.start) Fail("functions out of order");
        if (f.end < f.start || f.end > 0x1000000) Fail("a bad function range");
        if (!ValidType(info, f.type)) Fail("a function of no type");
        for (const DebugVariable& v : f.arguments)
            if (!ValidType(info, v.type)) Fail("an argument of no type");
        for (const DebugVariable& v : f.locals)
            if (!ValidType(info, v.type) || v.scopeEnd < v.scopeStart) Fail("a bad local");
        info.BreakAddressOf(f);
        info.FindVariable("x", f.start);
    }
    for (size_t i = 0; i < info.lines.size(); ++i) {
        const DebugLine& l = info.lines[i];
        if (i > 0 && info.lines[i - 1].address > l.address) Fail("lines out of order");
        if (l.function < 0 || size_t(l.function) >= info.functions.size())
            Fail("a line of no function");
        const DebugFunction& f = info.functions[size_t(l.function)];
        if (l.address < f.start || (l.address >= f.end && f.end > f.start))
            Fail("a line outside its function");
        if (l.file != f.file) Fail("a line in another file than its function");
        info.DescribePosition(l.address);
        info.AddressesOfLine(l.file, l.line);
    }
    for (const DebugVariable& v : info.globals)
        if (!ValidType(info, v.type)) Fail("a global of no type");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::optional<SymbolTable> table = ReadCoffSymbols({data, size}, &error);
    if (table)
        CheckTable(*table, size);
    else if (error.empty())
        Fail("refused without a reason");

    std::optional<DebugInfo> info = ReadCoffDebugInfo({data, size}, &error);
    if (info) {
        CheckDebugInfo(*info);
    } else if (error.empty()) {
        Fail("debugging information refused without a reason");
    }

    // Ten bytes must be readable at every offset. The reader is what this target is about, so
    // only a short stretch is disassembled.
    const size_t stretch = std::min<size_t>(size, 64);
    std::vector<uint8_t> code(data, data + stretch);
    code.resize(stretch + 10);
    for (size_t at = 0; at < stretch; ++at) {
        Disassembly d = Disassemble(&code[at], uint32_t(at), table ? &*table : nullptr);
        if (d.length < 2 || d.length > 10 || d.length % 2 || d.text.empty())
            Fail("a malformed disassembly");
    }
    return 0;
}
