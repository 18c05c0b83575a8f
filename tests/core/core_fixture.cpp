/*
 * Implements the fixture helpers. The constructor points the CPU's millisecond clock at the
 * fixture's now field and stores kCode as reset vector 0 before resetting, so PC starts at kCode.
 * Poke and Peek touch the image directly through AddressMask, bypassing the bus, and Execute
 * places the bytes, fetches and runs exactly one instruction.
 */
#include "tests/core/core_fixture.h"

#include <cstdio>

namespace coretest {

std::string Hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "H'%0*X", digits, unsigned(value));
    return text;
}

std::string Flags(uint8_t ccr) {
    static const char* const kNames[8] = {"I", "UI", "H", "U", "N", "Z", "V", "C"};
    std::string text;
    for (int bit = 7; bit >= 0; --bit) {
        if (!text.empty()) text += ' ';
        // kNames runs from bit 7 down, so a CCR of 0x85 reads "I - - - - Z - C".
        text += (ccr >> bit) & 1 ? kNames[7 - bit] : "-";
    }
    return text;
}

CoreFixture::CoreFixture() : cpu(std::make_unique<H83048F>(16.0)) {
    cpu->Milliseconds = [this] { return now; };
    // Must come before Reset, which takes PC from this vector.
    Poke32(0, kCode);
    cpu->Reset();
}

void CoreFixture::ResetInMode(int mode) {
    cpu->McuMode = mode;
    cpu->Reset();
}

void CoreFixture::Poke(uint32_t address, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
        cpu->Image[(address + i) & cpu->AddressMask] = bytes[i];
}

void CoreFixture::Poke32(uint32_t address, uint32_t value) {
    Poke(address,
         {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)});
}

uint8_t CoreFixture::Peek(uint32_t address) const {
    return cpu->Image[address & cpu->AddressMask];
}

uint32_t CoreFixture::Peek32(uint32_t address) const {
    return uint32_t(Peek(address)) << 24 | uint32_t(Peek(address + 1)) << 16 |
           uint32_t(Peek(address + 2)) << 8 | Peek(address + 3);
}

uint32_t CoreFixture::Execute(const std::vector<uint8_t>& code, uint32_t at) {
    Poke(at, code);
    cpu->PC = at;
    cpu->FetchInstruction(cpu->PC);
    return cpu->ExecuteInstruction();
}

void CoreFixture::StartStateCounter() {
    // TCSR: interval-timer mode, TME set, CKS = 7 (phi/4096); then the counter is set to 0.
    cpu->Write8(cpu->IoAddress(0xA8), 0x3F);
    cpu->Write8(cpu->IoAddress(0xA9), 0x00);
}

} // namespace coretest
