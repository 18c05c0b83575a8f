#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What a ROM load found beside its result: why a file was refused, and which records loaded in
// a damaged form. The load itself does not depend on it.
struct RomLoadReport {
    enum class Refusal {
        None,        // the file loaded
        NoSuchFile,  // nothing at that path
        NotReadable, // there, but it cannot be opened or read (error holds errno)
        Folder,      // a folder, not a file
        Empty,       // a file without a single line
        NotSRecord,  // its first line does not begin with "S"
        BadElf,      // an ELF file, but not an H8/300H executable that loads (detail says why)
    };
    Refusal refusal = Refusal::None;
    int error = 0;
    std::string detail;
    // An ELF file: the damage counts segments (firstLine is the first one's index + 1), not
    // lines.
    bool elf = false;

    // One kind of damaged record: the line of the first one (counted from 1), and how many.
    struct Damage {
        std::size_t firstLine = 0;
        std::size_t records = 0;
    };
    Damage badChecksum; // the checksum does not match the record's bytes
    Damage shortRecord; // it ends before its address, data and checksum
    Damage beyondImage; // some of its bytes lie beyond H'FFFFFF
};

// Why the file at `path` was refused, for example "rom.mot: no such file" or "prog.elf: a
// 64-bit ELF file; the H8/300H uses ELF32"; empty when it loaded.
std::string RomRefusalText(const std::string& path, const RomLoadReport& report);

// One line per kind of damaged record, with the line of the first one, for example
// "rom.mot:12: bad checksum (3 records in all); loaded as read". Empty for a clean file.
std::vector<std::string> RomWarningTexts(const std::string& path, const RomLoadReport& report);
