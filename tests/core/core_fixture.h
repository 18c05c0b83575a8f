#pragma once

// A freshly reset H8/3048F in mode 7 with a replaceable millisecond clock, and helpers that
// place code and data straight into the memory image and execute single instructions.

#include "core/h83048f.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace coretest {

// Mode 7 map: ROM H'000000-H'01FFFF, RAM H'0FEF10-H'0FFF0F, register block from H'0FFF1C.
inline constexpr uint32_t kCode = 0x001000;
inline constexpr uint32_t kData = 0x0FF000;
inline constexpr uint32_t kStackTop = 0x0FFF00;
inline constexpr uint32_t kExternal = 0x030000;

std::string Hex(uint32_t value, int digits = 8);
// CCR as letters, "I UI H U N Z V C", '-' for a clear bit, so that a mismatch reads at a glance.
std::string Flags(uint8_t ccr);

class CoreFixture : public ::testing::Test {
  protected:
    CoreFixture();

    // Switches the MCU mode; takes effect through a reset, as on the real board.
    void ResetInMode(int mode);

    void Poke(uint32_t address, const std::vector<uint8_t>& bytes);
    void Poke32(uint32_t address, uint32_t value);
    uint8_t Peek(uint32_t address) const;
    uint32_t Peek32(uint32_t address) const;

    // Writes the long word of vector `vector` into the vector table.
    void SetVector(int vector, uint32_t handler) { Poke32(4u * vector, handler); }

    // Places `code` at `at`, points PC there, fetches and executes one instruction and returns
    // its cost in states (no run control, no interrupt acceptance).
    uint32_t Execute(const std::vector<uint8_t>& code, uint32_t at = kCode);

    // Starts the watchdog counting states at phi/4096 from 0, so that its accumulator shows
    // every state that run control hands to the timers.
    void StartStateCounter();
    uint32_t StatesCounted() const { return cpu->Modules.watchdog.accumulator; }

    uint32_t now = 1000;
    std::unique_ptr<H83048F> cpu;
};

} // namespace coretest
