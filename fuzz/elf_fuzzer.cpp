// The ELF loader and symbol reader on any bytes: they never read or write out of bounds, never
// crash, load or refuse with a reason, leave the image alone when they refuse, and return
// symbols that keep the table's promises.

#include "core/h83048f.h"
#include "debugger/elf_symbols.h"
#include "loader/elf_loader.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The image without padding, so that AddressSanitizer catches a byte stored one past its end.
uint8_t* Image() {
    static std::unique_ptr<uint8_t[]> image(new uint8_t[kImageSize]());
    return image.get();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    uint8_t* image = Image();
    image[0] = 0xA5;
    image[kImageSize - 1] = 0xA5;
    RomLoadReport report;
    const bool loaded = LoadElfRom(bytes, image, report);
    if (loaded == (report.refusal == RomLoadReport::Refusal::BadElf))
        Fail("result and report disagree");
    if (!loaded && (report.detail.empty() || image[0] != 0xA5 || image[kImageSize - 1] != 0xA5))
        Fail("a refusal without a reason, or one that changed the image");

    std::string error;
    const std::optional<SymbolTable> symbols = ReadElfSymbols(bytes, &error);
    if (!symbols && error.empty()) Fail("symbols refused without a reason");
    if (symbols) {
        const std::vector<Symbol>& all = symbols->All();
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].address > 0xFFFFFF) Fail("an address beyond 24 bits");
            if (all[i].name.empty() || all[i].name[0] == '.') Fail("an empty or dotted name");
            if (i > 0 && all[i - 1].address > all[i].address) Fail("symbols out of order");
        }
    }
    return 0;
}
