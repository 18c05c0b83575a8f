// The COFF symbol reader on any bytes: it never reads out of bounds, never crashes, either
// refuses the file with a reason or returns a table that keeps its promises; and the
// disassembler, annotating with that table, decodes the first bytes at every offset.

#include "debugger/coff_symbols.h"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::optional<SymbolTable> table = ReadCoffSymbols({data, size}, &error);
    if (table)
        CheckTable(*table, size);
    else if (error.empty())
        Fail("refused without a reason");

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
