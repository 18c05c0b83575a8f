// The ROM loader on any file: it never writes outside the 16-Mbyte image, never crashes,
// refuses (leaving the image alone) every file whose first line does not begin with "S" and
// that is no ELF file, and
// reports a reason exactly for the files it refuses.

#include "core/h83048f.h"
#include "loader/elf_file.h"
#include "loader/srecord_loader.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The image without padding, so that AddressSanitizer catches a byte stored one past its end.
uint8_t* Image() {
    static std::unique_ptr<uint8_t[]> image(new uint8_t[kImageSize]());
    return image.get();
}

// A file that lives in memory only; the loader opens it by its /proc path.
struct MemoryFile {
    int fd = memfd_create("srecord", MFD_CLOEXEC);
    ~MemoryFile() { close(fd); }
    std::string Path() const { return "/proc/self/fd/" + std::to_string(fd); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryFile file;
    if (file.fd < 0) std::abort();
    for (size_t done = 0; done < size;) {
        ssize_t n = write(file.fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += size_t(n);
    }
    uint8_t* image = Image();
    // A marker at the top of the image shows whether a refused file changed anything there.
    image[kImageSize - 1] = 0xA5;
    RomLoadReport report;
    const bool loaded = LoadRomFile(file.Path().c_str(), image, report);
    const bool startsWithS = size > 0 && data[0] == 'S';
    if (loaded && !startsWithS && !LooksLikeElf({data, size})) {
        std::fprintf(stderr, "a file beginning with neither S nor the ELF magic was loaded\n");
        std::abort();
    }
    // The report agrees with the result: a refusal with its reason exactly when not loaded.
    if (loaded != (report.refusal == RomLoadReport::Refusal::None) ||
        loaded == !RomRefusalText("rom.mot", report).empty()) {
        std::fprintf(stderr, "the load report disagrees with the result\n");
        std::abort();
    }
    for (const RomLoadReport::Damage* damage :
         {&report.badChecksum, &report.shortRecord, &report.beyondImage}) {
        if ((damage->records == 0) != (damage->firstLine == 0)) {
            std::fprintf(stderr, "a damage count without its first line\n");
            std::abort();
        }
    }
    if (!loaded && image[kImageSize - 1] != 0xA5) {
        std::fprintf(stderr, "a refused file changed the image\n");
        std::abort();
    }
    return 0;
}
