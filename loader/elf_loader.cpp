// ELF executables for the H8/300H as ROM images: the program headers' loadable segments.

#include "loader/elf_loader.h"

#include "core/h83048f.h"
#include "loader/elf_file.h"

#include <libelf.h>
#include <vector>

namespace {

// Sets the refusal and its detail and returns false, so callers can return its result directly.
bool Refuse(RomLoadReport& report, std::string detail) {
    report.refusal = RomLoadReport::Refusal::BadElf;
    report.detail = std::move(detail);
    return false;
}

} // namespace

bool LoadElfRom(std::span<const uint8_t> bytes, uint8_t* image, RomLoadReport& report) {
    std::string why;
    ElfHandle elf = OpenH8Elf(bytes, why);
    if (!elf) return Refuse(report, why);
    size_t count = 0;
    // A failing elf_getphdrnum and a count of zero both give null headers; only the first is an
    // error.
    const Elf32_Phdr* headers = elf_getphdrnum(elf.get(), &count) == 0
                                    ? (count ? elf32_getphdr(elf.get()) : nullptr)
                                    : nullptr;
    if (count && !headers)
        return Refuse(report, std::string("damaged program headers (") + elf_errmsg(-1) + ")");

    std::vector<const Elf32_Phdr*> loads;
    for (size_t i = 0; i < count; ++i) {
        const Elf32_Phdr& h = headers[i];
        // Segments without file bytes have nothing to copy and are skipped.
        if (h.p_type != PT_LOAD || h.p_filesz == 0) continue;
        const std::string name = "segment " + std::to_string(i);
        // The sum is taken in 64 bits so that it cannot wrap: offset 0xFFFFFFF0 plus 0x20 bytes is
        // caught as beyond the file.
        if (uint64_t(h.p_offset) + h.p_filesz > bytes.size())
            return Refuse(report, name + " lies beyond the end of the file (truncated?)");
        if (h.p_filesz > h.p_memsz)
            return Refuse(report, name + " holds more file bytes than memory bytes");
        loads.push_back(&h);
    }
    if (loads.empty()) return Refuse(report, "no loadable segment (PT_LOAD with file bytes)");

    // Every segment was checked before this loop, so a refused file leaves the image untouched.
    for (const Elf32_Phdr* h : loads) {
        // Segments are placed by their physical (load) address, not their virtual one.
        const uint64_t address = h->p_paddr;
        if (address + h->p_filesz > kImageSize) {
            // Counted from 1, so that 0 stays "none"; the warning names the index.
            if (report.beyondImage.records++ == 0)
                report.beyondImage.firstLine = size_t(h - headers) + 1;
        }
        // Bytes at or above kImageSize are dropped while the part below is still copied; the
        // report only counts such segments.
        for (uint32_t i = 0; i < h->p_filesz && address + i < kImageSize; ++i)
            image[address + i] = bytes[h->p_offset + i];
    }
    report.elf = true;
    return true;
}
