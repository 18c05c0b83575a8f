#include "switches.h"

#include "board_ports.h"

void switches_init(void)
{
    P4DDR = 0x00;
    P2DDR = 0x00;
    P4PCR = 0xF0; /* pull-ups on the switch inputs */
    P2PCR = 0xFF;
}

unsigned char tact_switches(void)
{
    return (unsigned char)(~P4DR >> 4 & 0x0F);
}

unsigned char dip_switch(void)
{
    return (unsigned char)~P2DR;
}
