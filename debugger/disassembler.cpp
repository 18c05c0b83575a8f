#include "debugger/disassembler.h"

#include <cstdio>

Disassembly Disassemble(const uint8_t* code, uint32_t address, const SymbolTable*) {
    Disassembly d;
    d.address = address;
    d.length = 2;
    d.bytes[0] = code[0];
    d.bytes[1] = code[1];
    d.defined = false;
    char text[32];
    std::snprintf(text, sizeof text, ".word\tH'%x,H'%x", code[0], code[1]);
    d.text = text;
    return d;
}

std::string FormatDisassemblyLine(const Disassembly& d) {
    char head[16];
    std::snprintf(head, sizeof head, "%06X  ", d.address & 0xFFFFFF);
    std::string line = head;
    for (int i = 0; i < d.length; ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, i ? " %02x" : "%02x", d.bytes[i]);
        line += pair;
    }
    return line + "  " + d.text;
}
