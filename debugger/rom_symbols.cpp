#include "debugger/rom_symbols.h"

#include "debugger/coff_file.h"
#include "debugger/coff_symbols.h"
#include "debugger/elf_symbols.h"
#include "loader/elf_file.h"

#include <fstream>
#include <sys/stat.h>

namespace {

bool Exists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

bool IsElfFile(const std::string& path) {
    uint8_t magic[4] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(magic), sizeof magic);
    return LooksLikeElf({magic, size_t(in.gcount())});
}

std::string SymbolFileFor(const std::string& romPath) {
    if (IsElfFile(romPath)) return romPath;
    const std::string coff = CoffPathBeside(romPath);
    if (Exists(coff)) return coff;
    const std::string elf = coff.substr(0, coff.size() - 5) + ".elf";
    return Exists(elf) ? elf : coff;
}

std::optional<SymbolTable> ReadSymbolsFile(const std::string& path, std::string* error) {
    if (!IsElfFile(path)) return ReadCoffSymbolsFile(path, error);
    std::vector<uint8_t> bytes;
    if (!ReadCoffBytes(path, bytes, error)) return std::nullopt;
    std::string why;
    std::optional<SymbolTable> table = ReadElfSymbols(bytes, &why);
    if (!table && error) *error = path + ": " + why;
    return table;
}
