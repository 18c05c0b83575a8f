/* Pin-heavy workload for the emulator benchmark: bit-bangs a buffer out as a clocked serial
   stream (data on PA0, clock on PA1, a frame strobe on PA2) the way firmware drives a shift
   register or an SPI device, counts the bytes on P1 and PB and scans P3 and P5 with walking
   bits, for ever. Nearly every few instructions change a pin. */

typedef unsigned char u8;
typedef unsigned int u16;

#define IO8(a) (*(volatile u8*)(a))
#define P1DDR IO8(0xFFFC0)
#define P1DR IO8(0xFFFC2)
#define P3DDR IO8(0xFFFC4)
#define P3DR IO8(0xFFFC6)
#define P5DDR IO8(0xFFFC8)
#define P5DR IO8(0xFFFCA)
#define PADDR IO8(0xFFFD1)
#define PADR IO8(0xFFFD3)
#define PBDDR IO8(0xFFFD4)
#define PBDR IO8(0xFFFD6)

#define BUFFER_SIZE 64

static u8 buffer[BUFFER_SIZE];
volatile u16 frames;

static void shift_out(u8 byte) {
    u8 bit;
    for (bit = 0; bit < 8; ++bit) {
        PADR = (byte & 0x80) ? 0x01 : 0x00; /* data, clock low */
        PADR |= 0x02;                       /* clock high: the device samples */
        byte <<= 1;
    }
    PADR = 0x00;
}

int main(void) {
    u16 i;
    u8 walk = 1;
    P1DDR = 0xFF;
    P3DDR = 0xFF;
    P5DDR = 0x0F;
    PADDR = 0xFF;
    PBDDR = 0xFF;
    for (i = 0; i < BUFFER_SIZE; ++i)
        buffer[i] = (u8)(i * 37 + 11);
    for (;;) {
        PADR = 0x04; /* frame strobe */
        for (i = 0; i < BUFFER_SIZE; ++i) {
            shift_out(buffer[i]);
            P1DR = (u8)i;
            P3DR = walk;
            P5DR = walk & 0x0F;
            walk = (u8)((walk << 1) | (walk >> 7));
            buffer[i] += walk;
        }
        PBDR = (u8)++frames;
    }
    return 0;
}
