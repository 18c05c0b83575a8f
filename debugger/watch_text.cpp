#include "debugger/watch_text.h"

#include "core/h83048f.h"
#include "debugger/code_location.h"
#include "debugger/disassembler.h"

#include <algorithm>
#include <cstdio>

std::string DescribeWatchHit(const WatchHit& hit, const H83048F& mpu, const SymbolTable* symbols) {
    const int digits = int(hit.valueSize * 2);
    char value[64];
    if (hit.write)
        std::snprintf(value, sizeof value, "%06X %0*X -> %0*X", hit.valueAddress, digits,
                      hit.oldValue, digits, hit.newValue);
    else
        std::snprintf(value, sizeof value, "%06X read %0*X", hit.valueAddress, digits,
                      hit.newValue);
    // The instruction's bytes from the image, with room for the longest one.
    uint8_t code[10] = {};
    for (uint32_t i = 0; i < sizeof code; ++i)
        code[i] = mpu.Image[(hit.pc + i) & mpu.AddressMask];
    std::string text = Disassemble(code, hit.pc, symbols).text;
    std::replace(text.begin(), text.end(), '\t', ' ');
    return std::string(value) + ", PC=" + DescribeAddress(hit.pc, symbols) + " " + text;
}
