// ELF files for the H8/300H: what the header must say before anything is read from the file.

#include "loader/elf_file.h"

#include <cstdio>
#include <gelf.h>
#include <libelf.h>

namespace {

// The CPU variant of an EM_H8_300 file, bits 23-16 of e_flags, as the GNU tools write them.
constexpr uint32_t kMachMask = 0x00FF0000;
// Compared after masking with kMachMask, so the other bits of e_flags do not matter.
constexpr uint32_t kMachH8300H = 0x00810000;

std::string Hex(uint32_t value) {
    char text[16];
    // At least six upper-case digits: 0x820000 gives "H'820000".
    std::snprintf(text, sizeof text, "H'%06X", value);
    return text;
}

std::string VariantProblem(uint32_t flags) {
    const char* variant;
    // Only bits 23 to 16 choose the wording; the message shows the whole flags word.
    switch (flags & kMachMask) {
    case 0x00800000: variant = "H8/300 code"; break;
    case 0x00820000: variant = "H8S code"; break;
    case 0x00830000: variant = "H8/300H normal-mode code"; break;
    case 0x00840000: variant = "H8S normal-mode code"; break;
    case 0x00850000: variant = "H8SX code"; break;
    case 0x00860000: variant = "H8SX normal-mode code"; break;
    default: variant = "code for an unknown H8 variant"; break;
    }
    return std::string(variant) + " (e_flags " + Hex(flags) +
           "); the H8/3048F runs H8/300H advanced-mode code (-mh)";
}

std::string MachineName(unsigned machine) {
    // Only a few machines get a name; any other is shown by number alone.
    switch (machine) {
    case EM_386: return " (x86)";
    case EM_X86_64: return " (x86-64)";
    case EM_ARM: return " (ARM)";
    case EM_AARCH64: return " (AArch64)";
    case EM_AVR: return " (AVR)";
    case EM_RISCV: return " (RISC-V)";
    case EM_SH: return " (SuperH)";
    case EM_M32R: return " (M32R)";
    default: return "";
    }
}

} // namespace

void ElfCloser::operator()(Elf* elf) const {
    // Releases libelf's descriptor; the byte buffer stays with the caller.
    elf_end(elf);
}

bool LooksLikeElf(std::span<const uint8_t> bytes) {
    // Only the magic number is checked here; the length and header checks are OpenH8Elf's.
    return bytes.size() >= 4 && bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' &&
           bytes[3] == 'F';
}

ElfHandle OpenH8Elf(std::span<const uint8_t> bytes, std::string& why) {
    if (!LooksLikeElf(bytes)) {
        why = "not an ELF file";
        return nullptr;
    }
    // Four bytes pass the magic check, but the class and byte order read below need all EI_NIDENT
    // bytes.
    if (bytes.size() < EI_NIDENT) {
        why = "a truncated ELF file (it ends inside its identification)";
        return nullptr;
    }
    // Class and byte order are read from the raw identification before libelf, so each wrong value
    // gets its own message.
    if (bytes[EI_CLASS] == ELFCLASS64) {
        why = "a 64-bit ELF file; the H8/300H uses ELF32";
        return nullptr;
    }
    if (bytes[EI_CLASS] != ELFCLASS32) {
        why = "an ELF file of unknown class " + std::to_string(bytes[EI_CLASS]);
        return nullptr;
    }
    if (bytes[EI_DATA] != ELFDATA2MSB) {
        why = bytes[EI_DATA] == ELFDATA2LSB
                  ? "a little-endian ELF file; H8/300H files are big-endian"
                  : "an ELF file of unknown byte order " + std::to_string(bytes[EI_DATA]);
        return nullptr;
    }
    // libelf needs its version set before other calls.
    elf_version(EV_CURRENT);
    // libelf only reads the buffer (ELF_C_READ); it takes it as writable all the same.
    ElfHandle elf(
        elf_memory(const_cast<char*>(reinterpret_cast<const char*>(bytes.data())), bytes.size()));
    // A null from elf_memory and a header libelf cannot read share this path; elf_errmsg(-1) gives
    // libelf's last error.
    const Elf32_Ehdr* header = elf ? elf32_getehdr(elf.get()) : nullptr;
    if (!header) {
        why = std::string("a damaged ELF header (") + elf_errmsg(-1) + ")";
        return nullptr;
    }
    if (header->e_machine != EM_H8_300) {
        why = "an ELF file for machine " + std::to_string(header->e_machine) +
              MachineName(header->e_machine) + ", not the H8/300H (" + std::to_string(EM_H8_300) +
              ")";
        return nullptr;
    }
    if ((header->e_flags & kMachMask) != kMachH8300H) {
        why = VariantProblem(header->e_flags);
        return nullptr;
    }
    // Checked after machine and variant: an H8/300H object file passes both and is then refused as
    // relocatable.
    if (header->e_type != ET_EXEC) {
        why = header->e_type == ET_REL
                  ? "a relocatable object file, not a linked program"
                  : "not an executable ELF file (e_type " + std::to_string(header->e_type) + ")";
        return nullptr;
    }
    return elf;
}
