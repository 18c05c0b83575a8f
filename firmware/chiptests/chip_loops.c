/* Delay loops whose passes per millisecond tell the instruction timing: the loop counts its
   passes in ER0 for ever. Port 2's pins (read once at the start) choose the loop:
   0  INC.L #1,ER0 / BRA
   1  DIVXU.W R3,ER1 / INC.L / BRA
   2  MOV.B @H'FFC7:8,R2L (an 8-bit supporting module) / MULXU.B R3H,R1 / INC.L / BRA
   3  MOV.W @ER4,R2 (on-chip RAM) / MOV.W @H'FF68:16,R5 (the timer unit's TCNT0) / INC.L / BRA */
#define P2DR (*(volatile unsigned char*)0xFFFC3)

static unsigned short ram_word;

int main(void) {
    switch (P2DR) {
    case 1:
        __asm__ volatile("sub.l er0,er0\n mov.w #7,r3\n"
                         "1: divxu.w r3,er1\n inc.l #1,er0\n bra 1b" ::
                             : "er0", "er1", "er3");
        break;
    case 2:
        __asm__ volatile("sub.l er0,er0\n"
                         "1: mov.b @0xc7:8,r2l\n mulxu.b r3h,r1\n inc.l #1,er0\n bra 1b" ::
                             : "er0", "er1", "er2", "er3");
        break;
    case 3:
        __asm__ volatile(
            "sub.l er0,er0\n mov.l %0,er4\n"
            "1: mov.w @er4,r2\n mov.w @0xff68:16,r5\n inc.l #1,er0\n bra 1b" ::"r"(&ram_word)
            : "er0", "er2", "er4", "er5");
        break;
    default:
        __asm__ volatile("sub.l er0,er0\n"
                         "1: inc.l #1,er0\n bra 1b" ::
                             : "er0");
        break;
    }
    return 0;
}
