#include "common/serial_bit_rate.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

// <sys/ioctl.h> would drag in the libc termios types that clash with the kernel's.
extern "C" int ioctl(int fd, unsigned long request, ...);

bool SetArbitraryBitRate(int fd, uint32_t bitRate) {
    struct termios2 t;
    if (ioctl(fd, TCGETS2, &t) != 0) return false;
    t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = bitRate;
    t.c_ospeed = bitRate;
    return ioctl(fd, TCSETS2, &t) == 0;
}

uint32_t CurrentBitRate(int fd) {
    struct termios2 t;
    if (ioctl(fd, TCGETS2, &t) != 0) return 0;
    return t.c_ospeed;
}
