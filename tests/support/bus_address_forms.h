#pragma once

// Addresses in the two forms a debugger user meets: as the 16-Mbyte map has them (H'FFEF10 for
// the internal RAM, as linker maps give it; H'000102 for code in the internal ROM) and with
// address bits 23-20 flipped (H'0FEF10, H'F00102), which the 1-Mbyte MCU modes ignore. A small
// program gives every entry point something to find: it stores H'5A at H'FFEF10, reads it back
// and sleeps.

#include "core/h83048f.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

namespace bustest {

// MOV.B #H'5A,R0L; MOV.B R0L,@H'FFEF10:32 (at kStore); MOV.B @H'FFEF10:32,R1L (at kLoad);
// SLEEP; BRA back to the SLEEP.
inline constexpr uint32_t kCode = 0x000100, kStore = 0x000102, kLoad = 0x000108;
inline constexpr uint32_t kRam = 0xFFEF10;
inline constexpr uint8_t kProgram[] = {0xF8, 0x5A, 0x6A, 0xA8, 0x00, 0xFF, 0xEF, 0x10, 0x6A,
                                       0x29, 0x00, 0xFF, 0xEF, 0x10, 0x01, 0x80, 0x40, 0xFC};
inline constexpr uint8_t kResetVector[] = {0x00, 0x00, kCode >> 8, kCode & 0xFF};

// The program in `mpu`'s memory, the MCU mode set and the MPU reset, to run at full speed.
inline void LoadProgram(H83048F& mpu, int mode) {
    std::copy(std::begin(kResetVector), std::end(kResetVector), mpu.Image.get());
    std::copy(std::begin(kProgram), std::end(kProgram), mpu.Image.get() + kCode);
    mpu.McuMode = mode;
    mpu.MaximumSpeed = true;
    mpu.Reset();
}

// The program as a ROM file's S-records.
inline std::string ProgramSRecords() {
    auto record = [](uint32_t address, const uint8_t* bytes, size_t count) {
        uint8_t sum = uint8_t(count + 3 + (address >> 8) + address);
        char text[16];
        std::snprintf(text, sizeof text, "S1%02X%04X", unsigned(count + 3), unsigned(address));
        std::string line = text;
        for (size_t i = 0; i < count; ++i) {
            std::snprintf(text, sizeof text, "%02X", bytes[i]);
            line += text;
            sum = uint8_t(sum + bytes[i]);
        }
        std::snprintf(text, sizeof text, "%02X\n", uint8_t(~sum));
        return line + text;
    };
    return record(0, kResetVector, sizeof kResetVector) + record(kCode, kProgram, sizeof kProgram) +
           "S9030000FC\n";
}

inline std::string Hex6(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", value);
    return text;
}

// An entry point of the debugger that takes an address. `reach` gives it the address in the
// mode and returns what it shows; `expected` is what it shows when it reaches the object that
// lies at `home` in the 16-Mbyte map, with "{bus}" for the address as the bus sees it (six
// digits) and "{given}" for the address as given (eight lower-case digits, as gdb writes it).
struct EntryPoint {
    const char* name;
    uint32_t home;
    const char* expected;
    std::function<std::string(int mode, uint32_t address)> reach;
};

// Gives the entry point both forms in mode 7 (1 Mbyte), where both must reach the object, and in
// mode 6 (16 Mbytes), where only the home form does: the other lies elsewhere.
inline void CheckBothForms(const EntryPoint& entry) {
    const struct {
        int mode;
        bool flipped;
    } forms[] = {{7, false}, {7, true}, {6, false}, {6, true}};
    for (const auto& form : forms) {
        const uint32_t given = form.flipped ? entry.home ^ 0xF00000 : entry.home;
        const uint32_t bus = given & (form.mode == 6 ? 0xFFFFFF : 0x0FFFFF);
        std::string expected = entry.expected;
        char given8[16];
        std::snprintf(given8, sizeof given8, "%08x", given);
        for (const auto& [name, text] :
             {std::pair<std::string, std::string>{"{bus}", Hex6(bus)}, {"{given}", given8}})
            for (size_t at; (at = expected.find(name)) != std::string::npos;)
                expected.replace(at, name.size(), text);
        SCOPED_TRACE(std::string(entry.name) + " at " + Hex6(given) + " in mode " +
                     std::to_string(form.mode));
        const std::string reached = entry.reach(form.mode, given);
        if (form.mode == 7 || !form.flipped)
            EXPECT_EQ(reached, expected);
        else
            EXPECT_NE(reached, expected);
    }
}

} // namespace bustest
