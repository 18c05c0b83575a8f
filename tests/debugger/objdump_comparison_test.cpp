// Our disassembler against the cross toolchain's h8300-hms-objdump -d -m h8300h, instruction by
// instruction over every code section of every firmware the build makes (the vector table and
// .text, whose read-only data the compiler places among the code), test_instruction_forms
// among them, which holds every instruction form the MPU executes.
//
// Normalisation: white space (objdump ends an operand-less mnemonic with a tab; runs of white
// space compare as one space). objdump 2.16 prints no symbolic annotation on H8/300 targets, so
// the texts are compared without symbols; with the firmware's symbols our text differs only by
// the " <symbol+off>" we append to static targets, which is checked beside.
//
// Deliberate differences, each one checked rather than just tolerated:
//
//  1. H8S / H8SX encodings. objdump decodes the instructions of the later CPUs even with
//     -m h8300h (for example 0A 1x "add.w #1", 01 7x "mov.b @(d:2,...)", 6A 4x "movfpe",
//     7A 8x "mova"). The H8/300H refuses them, so we print ".word H'xx,H'xx". Check: the core's
//     decoder refuses the bytes.
//  2. Bits the MPU ignores. Bytes that differ from an assembled instruction only in bits the
//     MPU does not examine (00 xx, 54 00, 02 4x, 7E aa 60 ..., an ER register field with bit 3
//     set, the byte before a 24-bit address, ...) execute as that instruction, and we print it;
//     objdump prints ".word" or an H8SX reading. Check: objdump's text for the assembled form of
//     the instruction at the same address (CanonicalEncoding) is our text.
//  3. Odd branch displacements. The MPU branches to the odd address; objdump reads them as H8SX
//     delay-slot branches ("bra/s") or refuses them. We print the branch with its displacement.
//     Check: the text is the condition, the displacement and the target.
//  4. Data at the very end of a section whose first bytes start a longer instruction (a const
//     byte after the last function). objdump 2.16 decodes the missing bytes from memory it never
//     filled, so its text changes from run to run; we decode the ROM image. Such a line is not
//     compared.
//
// All four occur only in data (the vector table, strings and tables in .text): in
// test_instruction_forms, whose .text holds code only, every instruction matches exactly.

#include "core/h83048f.h"
#include "core/ops.h"
#include "debugger/coff_symbols.h"
#include "debugger/disassembler.h"
#include "loader/srecord_loader.h"
#include "tests/debugger/canonical_encoding.h"
#include "tests/debugger/objdump_listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace disasmtest {
namespace {

// The code sections of a COFF file as objdump -h lists them: [start, end) each.
std::vector<std::pair<uint32_t, uint32_t>> CodeSections(const std::string& coff) {
    std::vector<std::pair<uint32_t, uint32_t>> sections;
    std::istringstream output(ObjdumpOutput("-h " + coff));
    std::string previous;
    for (std::string line; std::getline(output, line); previous = line) {
        if (line.find("CODE") == std::string::npos) continue;
        std::istringstream fields(previous);
        std::string index, name;
        unsigned long size = 0, vma = 0;
        if (fields >> index >> name >> std::hex >> size >> vma)
            sections.emplace_back(uint32_t(vma), uint32_t(vma + size));
    }
    return sections;
}

// Whether the instruction at `address` of `length` bytes runs past the end of its section.
bool CutBySectionEnd(const std::vector<std::pair<uint32_t, uint32_t>>& sections, uint32_t address,
                     int length) {
    for (const auto& [start, end] : sections)
        if (address >= start && address < end) return address + uint32_t(length) > end;
    return false;
}

std::vector<std::string> FirmwareCoffFiles() {
    std::vector<std::string> files;
    std::ifstream list(FIRMWARE_COFF_LIST);
    for (std::string file; std::getline(list, file);)
        if (!file.empty()) files.push_back(file);
    return files;
}

std::string MotBeside(const std::string& coff) {
    return coff.substr(0, coff.size() - 5) + ".mot";
}

std::string Hex(const uint8_t* bytes, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, i ? " %02x" : "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

// The 16-Mbyte memory image with a firmware's S-records loaded.
std::vector<uint8_t> LoadImage(const std::string& mot) {
    std::vector<uint8_t> image(kImageSize + kImagePadding);
    EXPECT_TRUE(LoadRomFile(mot.c_str(), image.data())) << mot;
    return image;
}

bool CoreRefuses(const uint8_t* bytes) {
    static auto cpu = std::make_unique<H83048F>(16.0);
    cpu->Fetch = bytes;
    cpu->PC = 0x1000;
    return kDecodeTable[bytes[0]](*cpu) == kUndefined;
}

bool HasOddDisplacement(const uint8_t* b) {
    if ((b[0] & 0xF0) == 0x40 || b[0] == 0x55) return b[1] & 1;
    if (b[0] == 0x58 || b[0] == 0x5C) return b[3] & 1;
    return false;
}

// The relative form that objdump uses for even displacements, for an odd one.
std::string RelativeText(const Disassembly& d) {
    static const char* const kNames[16] = {"bra", "brn", "bhi", "bls", "bcc", "bcs", "bne", "beq",
                                           "bvc", "bvs", "bpl", "bmi", "bge", "blt", "bgt", "ble"};
    const uint8_t* b = d.bytes;
    bool wide = b[0] == 0x58 || b[0] == 0x5C;
    int displacement = wide ? int16_t(b[2] << 8 | b[3]) : int8_t(b[1]);
    std::string name = b[0] == 0x55 || b[0] == 0x5C ? "bsr"
                       : wide                       ? kNames[b[1] >> 4]
                                                    : kNames[b[0] & 0xF];
    char text[64];
    std::snprintf(text, sizeof text, "%s\t.%+d (0x%x)", name.c_str(), displacement,
                  (d.address + d.length + displacement) & 0xFFFFFF);
    return text;
}

// An instruction of case 2, waiting for objdump's text of its assembled form.
struct IgnoredBits {
    std::string where;
    uint32_t address;
    Encoding canonical;
    Disassembly ours;
};

// Disassembles each assembled form with objdump at its own address. The forms go into raw
// binary files with zeros between them, which objdump lists as NOPs two bytes at a time; forms at
// odd addresses (objdump starts over at every label, and string labels may be odd) go one byte
// lower into a file whose addresses objdump shifts up by one. As many files as it takes to keep
// the forms from overlapping.
void CheckAssembledForms(const std::vector<IgnoredBits>& pending) {
    const std::string path = ::testing::TempDir() + "assembled_forms.bin";
    for (uint32_t shift : {0u, 1u}) {
        std::vector<const IgnoredBits*> left;
        for (const IgnoredBits& p : pending)
            if ((p.address & 1) == shift) left.push_back(&p);
        std::sort(left.begin(), left.end(), [](const IgnoredBits* a, const IgnoredBits* b) {
            return a->address < b->address;
        });
        while (!left.empty()) {
            std::vector<const IgnoredBits*> batch, later;
            uint32_t free = 0;
            for (const IgnoredBits* p : left) {
                if (p->address - shift >= free) {
                    batch.push_back(p);
                    free = p->address - shift + p->ours.length;
                } else {
                    later.push_back(p);
                }
            }
            std::vector<uint8_t> bytes(free);
            for (const IgnoredBits* p : batch)
                std::copy(p->canonical.begin(), p->canonical.begin() + p->ours.length,
                          bytes.begin() + (p->address - shift));
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            std::map<uint32_t, ObjdumpLine> listed;
            for (const ObjdumpLine& line :
                 RunObjdump("-D -b binary --adjust-vma=" + std::to_string(shift) + " " + path))
                listed.emplace(line.address, line);
            for (const IgnoredBits* p : batch) {
                auto it = listed.find(p->address);
                ASSERT_NE(it, listed.end()) << p->where;
                EXPECT_EQ(it->second.text, NormaliseSpace(p->ours.text))
                    << p->where << ": bytes " << Hex(p->ours.bytes, p->ours.length)
                    << " differ from the assembled " << Hex(p->canonical.data(), p->ours.length)
                    << " in more than ignored bits";
                EXPECT_EQ(it->second.length, p->ours.length) << p->where;
            }
            left = later;
        }
    }
}

TEST(ObjdumpComparison, EveryInstructionOfEveryFirmware) {
    std::vector<std::string> files = FirmwareCoffFiles();
    ASSERT_GE(files.size(), 10u);
    std::vector<IgnoredBits> pending;
    size_t exact = 0, total = 0, refused = 0, odd = 0, annotated = 0;
    for (const std::string& coff : files) {
        SCOPED_TRACE(coff);
        std::vector<uint8_t> image = LoadImage(MotBeside(coff));
        std::string error;
        std::optional<SymbolTable> symbols = ReadCoffSymbolsFile(coff, &error);
        ASSERT_TRUE(symbols) << error;
        std::vector<ObjdumpLine> listing = RunObjdump("-d " + coff);
        ASSERT_GT(listing.size(), 100u);
        bool codeOnly = coff.find("test_instruction_forms") != std::string::npos;
        const auto sections = CodeSections(coff);
        for (const ObjdumpLine& line : listing) {
            // Deliberate difference: data at a section's end that starts a longer instruction.
            // objdump 2.16 decodes the bytes past the section from memory it never filled (its
            // text changes from run to run); we decode the ROM image.
            if (CutBySectionEnd(sections, line.address, line.length)) continue;
            ++total;
            const uint8_t* code = &image[line.address];
            Disassembly ours = Disassemble(code, line.address);

            // With symbols, only the annotation of a static target differs.
            std::string name = ours.target ? symbols->Describe(*ours.target) : "";
            EXPECT_EQ(Disassemble(code, line.address, &*symbols).text,
                      name.empty() ? ours.text : ours.text + " " + name)
                << coff << " at " << line.address;
            if (!name.empty()) ++annotated;

            if (NormaliseSpace(ours.text) == line.text && ours.length == line.length) {
                ++exact;
                continue;
            }
            char address[16];
            std::snprintf(address, sizeof address, "%06X", line.address);
            std::string where = coff + " at " + address + ": bytes " + Hex(code, 10) +
                                ", objdump \"" + line.text + "\", ours \"" + ours.text + "\"";
            EXPECT_FALSE(codeOnly && line.address >= 0x100) << where;
            if (!ours.defined) {
                ++refused;
                EXPECT_TRUE(CoreRefuses(code)) << where;
            } else if (HasOddDisplacement(code)) {
                ++odd;
                EXPECT_EQ(ours.text, RelativeText(ours)) << where;
            } else {
                std::optional<Encoding> canonical = CanonicalEncoding(code);
                ASSERT_TRUE(canonical) << where;
                EXPECT_NE(Hex(canonical->data(), 10), Hex(code, 10))
                    << where << ": an assembled form that objdump reads differently";
                pending.push_back({where, line.address, *canonical, ours});
            }
        }
    }
    CheckAssembledForms(pending);
    RecordProperty("instructions", int(total));
    RecordProperty("exact", int(exact));
    RecordProperty("refused_by_the_mpu", int(refused));
    RecordProperty("ignored_bits", int(pending.size()));
    RecordProperty("odd_displacements", int(odd));
    // Nearly everything is code, compared exactly; the rest is data that happens to decode.
    EXPECT_GT(exact * 10, total * 9) << exact << " of " << total << " exact";
    EXPECT_GT(annotated, 100u);
}

} // namespace
} // namespace disasmtest
