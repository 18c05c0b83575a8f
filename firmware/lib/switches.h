/* Tact switches 1..4 on P4.4..P4.7 (0 while pressed) and the DIP switch poles 1..8 on
 * P2.0..P2.7 (0 for ON). */
#ifndef SWITCHES_H
#define SWITCHES_H

void switches_init(void);
/* Bit i set while tact switch i + 1 is pressed. */
unsigned char tact_switches(void);
/* Bit i set while DIP pole i + 1 is ON. */
unsigned char dip_switch(void);

#endif
