#pragma once

#include "loader/rom_load_report.h"

#include <cstdint>

// Reads a Motorola S-record file (S1, S2, S3 data records) into the 16-Mbyte memory image at
// the records' absolute addresses, or an H8/300H ELF executable (a file that begins with the ELF
// magic number) at its segments' load addresses. Returns false, leaving the image untouched,
// when the file cannot be opened, its first line does not begin with "S", or it is an ELF file
// that is not such an executable.
bool LoadRomFile(const char* path, uint8_t* image);

// The same load; `report` tells why a file was refused or which records were damaged.
bool LoadRomFile(const char* path, uint8_t* image, RomLoadReport& report);
