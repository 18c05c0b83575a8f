#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

typedef struct Elf Elf;

// An H8/300H ELF executable held in memory, opened with libelf. The bytes must outlive it.
struct ElfCloser {
    void operator()(Elf* elf) const;
};
using ElfHandle = std::unique_ptr<Elf, ElfCloser>;

// Whether the bytes begin with the ELF magic number.
bool LooksLikeElf(std::span<const uint8_t> bytes);

// Opens the bytes as an executable for the H8/300H in advanced mode (ELF32, big-endian,
// EM_H8_300, the H8/300H variant in e_flags); null otherwise, with `why` saying in a few words
// what the file is instead, for example "a 64-bit ELF file; the H8/300H uses ELF32" or "H8S
// code (e_flags H'820000); the H8/3048F runs H8/300H code (-mh)".
ElfHandle OpenH8Elf(std::span<const uint8_t> bytes, std::string& why);
