/* Leaves known words at the start of RAM and returns; the start-up code then sleeps. Used to
   check corvane-run's --until-sleep, --regs and --dump. */
unsigned long marker[4] __attribute__((section(".results")));

int main(void) {
    marker[0] = 0x12345678UL;
    marker[1] = 0xCAFEF00DUL;
    marker[2] = 0x00000001UL;
    marker[3] = 0x80000000UL;
    return 0;
}
