/* Sends a known text at start on both channels, SCI0 at 9600 bit/s and SCI1 at 19200 bit/s
   (8N1, 16 MHz), then sleeps. */
#include "lib/sci.h"

int main(void) {
    sci_init(0, SCI_SMR_8N1, SCI_BRR_9600_AT_16MHZ);
    sci_init(1, SCI_SMR_8N1, SCI_BRR_19200_AT_16MHZ);
    sci_puts(0, "SCI0: Corvane says hello\r\n");
    sci_puts(1, "SCI1: Corvane says hello\r\n");
    return 0;
}
