#include "debugger/elf_symbols.h"

#include "loader/elf_file.h"

#include <gelf.h>
#include <libelf.h>

namespace {

std::optional<SymbolTable> Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
}

bool Executable(Elf* elf, size_t section) {
    Elf_Scn* scn = elf_getscn(elf, section);
    const Elf32_Shdr* header = scn ? elf32_getshdr(scn) : nullptr;
    return header && (header->sh_flags & SHF_EXECINSTR);
}

} // namespace

std::optional<SymbolTable> ReadElfSymbols(std::span<const uint8_t> bytes, std::string* error) {
    std::string why;
    ElfHandle elf = OpenH8Elf(bytes, why);
    if (!elf) return Fail(error, why);
    std::vector<Symbol> symbols;
    for (Elf_Scn* scn = elf_nextscn(elf.get(), nullptr); scn; scn = elf_nextscn(elf.get(), scn)) {
        const Elf32_Shdr* header = elf32_getshdr(scn);
        if (!header) return Fail(error, std::string("damaged sections (") + elf_errmsg(-1) + ")");
        if (header->sh_type != SHT_SYMTAB) continue;
        Elf_Data* data = elf_getdata(scn, nullptr);
        if (!data || (data->d_size && !data->d_buf))
            return Fail(error, std::string("damaged symbol table (") + elf_errmsg(-1) + ")");
        const auto* entries = static_cast<const Elf32_Sym*>(data->d_buf);
        const size_t count = data->d_size / sizeof(Elf32_Sym);
        for (size_t i = 0; i < count; ++i) {
            const Elf32_Sym& s = entries[i];
            const int type = ELF32_ST_TYPE(s.st_info);
            if (type == STT_SECTION || type == STT_FILE) continue;
            if (s.st_shndx == SHN_UNDEF || s.st_shndx >= SHN_LORESERVE) continue;
            const char* name = elf_strptr(elf.get(), header->sh_link, s.st_name);
            if (!name)
                return Fail(error, "damaged symbol names (" + std::string(elf_errmsg(-1)) + ")");
            if (name[0] == '_') ++name;
            if (name[0] == '\0' || name[0] == '.') continue;
            const bool function =
                type == STT_FUNC || (type == STT_NOTYPE && Executable(elf.get(), s.st_shndx));
            symbols.push_back({s.st_value & 0xFFFFFF, name, function});
        }
    }
    return SymbolTable(std::move(symbols));
}
