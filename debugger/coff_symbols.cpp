#include "debugger/coff_symbols.h"

std::optional<SymbolTable> ReadCoffSymbols(std::span<const uint8_t>, std::string* error) {
    if (error) *error = "not implemented yet";
    return std::nullopt;
}

std::optional<SymbolTable> ReadCoffSymbolsFile(const std::string&, std::string* error) {
    if (error) *error = "not implemented yet";
    return std::nullopt;
}

std::string CoffPathBeside(const std::string& romPath) {
    std::string::size_type slash = romPath.find_last_of('/');
    std::string::size_type dot = romPath.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return romPath + ".coff";
    return romPath.substr(0, dot) + ".coff";
}
