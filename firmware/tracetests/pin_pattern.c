/* Counts 0 to 15 on P5.0-P5.3 with a short wait after each step, sends "OK\r\n" on SCI1 at
   19200 bit/s 8N1, clears P5 and sleeps. */
#include "lib/board_ports.h"
#include "lib/sci.h"

int main(void) {
    unsigned char i;
    volatile unsigned int wait;
    P5DDR = 0x0F;
    for (i = 0; i < 16; i++) {
        P5DR = i;
        for (wait = 0; wait < 10 + i; wait++)
            ;
    }
    sci_init(1, SCI_SMR_8N1, SCI_BRR_19200_AT_16MHZ);
    sci_puts(1, "OK\r\n");
    P5DR = 0;
    return 0;
}
