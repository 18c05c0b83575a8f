#pragma once

#include "loader/rom_load_report.h"

#include <cstdint>
#include <span>

// Loads an H8/300H ELF executable into the 16-Mbyte memory image: each PT_LOAD segment's file
// bytes at its physical (load) address, as the S-record file made from it would place them; a
// segment's memory beyond its file bytes (.bss) is left alone, and .data lands at its load
// address in ROM, where the start-up code copies it from. Checks every segment before storing
// anything: a file that is not such an executable, or whose segments lie outside the file, is
// refused (report.refusal BadElf, report.detail why) and the image is left untouched.
bool LoadElfRom(std::span<const uint8_t> bytes, uint8_t* image, RomLoadReport& report);
