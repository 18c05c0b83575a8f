/* Word and long accesses at odd addresses, and a write to the internal ROM. */
#include "results.h"

struct bus_results {
    unsigned short ready;
    unsigned short word_read;  /* word read at buffer + 1 */
    unsigned long long_read;   /* long read at buffer + 1 */
    unsigned char after_word_write[6];
    unsigned char rom_before, rom_after;
};

volatile struct bus_results results RESULTS;

static const unsigned char rom_byte = 0x5A;
static volatile unsigned char buffer[8] __attribute__((aligned(2)));

int main(void) {
    unsigned char i;
    for (i = 0; i < 8; i++)
        buffer[i] = (unsigned char)(0x11 * (i + 1));
    results.word_read = *(volatile unsigned short*)(buffer + 1);
    results.long_read = *(volatile unsigned long*)(buffer + 1);
    *(volatile unsigned short*)(buffer + 3) = 0xABCD;
    for (i = 0; i < 6; i++)
        results.after_word_write[i] = buffer[i];
    results.rom_before = *(volatile const unsigned char*)&rom_byte;
    *(volatile unsigned char*)&rom_byte = 0xA5;
    results.rom_after = *(volatile const unsigned char*)&rom_byte;
    results.ready = RESULTS_READY;
    return 0;
}
