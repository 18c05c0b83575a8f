/* I/O port registers of the H8/3048F in mode 7 (on-chip register block at H'FFF1C). */
#ifndef BOARD_PORTS_H
#define BOARD_PORTS_H

#define IO8(address) (*(volatile unsigned char *)(address))

#define P2DDR IO8(0xFFFC1)
#define P2DR  IO8(0xFFFC3)
#define P3DDR IO8(0xFFFC4)
#define P3DR  IO8(0xFFFC6)
#define P4DDR IO8(0xFFFC5)
#define P4DR  IO8(0xFFFC7)
#define P5DDR IO8(0xFFFC8)
#define P5DR  IO8(0xFFFCA)
#define P2PCR IO8(0xFFFD8)
#define P4PCR IO8(0xFFFDA)

#endif
