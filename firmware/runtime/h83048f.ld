/* H8/3048F in mode 7 (single-chip advanced mode): 128-Kbyte internal ROM from H'000000 with the
   exception vectors at its start, 4-Kbyte internal RAM from H'0FEF10 to H'0FFF0F. The stack
   starts at H'0FFF10 and grows down into RAM. */
OUTPUT_FORMAT("coff-h8300")
OUTPUT_ARCH(h8300h)
ENTRY(_start)

/* Handlers a firmware does not define leave their vector entry 0 (see vectors.s). */
PROVIDE(_int_nmi = 0);
PROVIDE(_int_trap0 = 0);
PROVIDE(_int_trap1 = 0);
PROVIDE(_int_trap2 = 0);
PROVIDE(_int_trap3 = 0);
PROVIDE(_int_irq0 = 0);
PROVIDE(_int_irq1 = 0);
PROVIDE(_int_irq2 = 0);
PROVIDE(_int_irq3 = 0);
PROVIDE(_int_irq4 = 0);
PROVIDE(_int_irq5 = 0);
PROVIDE(_int_wovi = 0);
PROVIDE(_int_cmi = 0);
PROVIDE(_int_imia0 = 0);
PROVIDE(_int_imib0 = 0);
PROVIDE(_int_ovi0 = 0);
PROVIDE(_int_imia1 = 0);
PROVIDE(_int_imib1 = 0);
PROVIDE(_int_ovi1 = 0);
PROVIDE(_int_imia2 = 0);
PROVIDE(_int_imib2 = 0);
PROVIDE(_int_ovi2 = 0);
PROVIDE(_int_imia3 = 0);
PROVIDE(_int_imib3 = 0);
PROVIDE(_int_ovi3 = 0);
PROVIDE(_int_imia4 = 0);
PROVIDE(_int_imib4 = 0);
PROVIDE(_int_ovi4 = 0);
PROVIDE(_int_dend0a = 0);
PROVIDE(_int_dend0b = 0);
PROVIDE(_int_dend1a = 0);
PROVIDE(_int_dend1b = 0);
PROVIDE(_int_eri0 = 0);
PROVIDE(_int_rxi0 = 0);
PROVIDE(_int_txi0 = 0);
PROVIDE(_int_tei0 = 0);
PROVIDE(_int_eri1 = 0);
PROVIDE(_int_rxi1 = 0);
PROVIDE(_int_txi1 = 0);
PROVIDE(_int_tei1 = 0);
PROVIDE(_int_adi = 0);

MEMORY
{
    vects (r)  : o = 0x000000, l = 0x000100
    rom   (rx) : o = 0x000100, l = 0x01FF00
    ram   (rw) : o = 0x0FEF10, l = 0x001000
}

SECTIONS
{
    /* Our exception vector table. The linker's own .vectors section (the function-vector
       table for @@aa:8 calls, normally empty) must be placed somewhere; it shares the region. */
    .vects :
    {
        KEEP(*(.vects))
        *(.vectors)
    } > vects

    .text :
    {
        *(.text)
        *(.text.*)
        *(.strings)
        *(.rodata)
        *(.rodata.*)
        . = ALIGN(2);
        _etext = .;
    } > rom

    .tors :
    {
        ___ctors = .;
        *(.ctors)
        ___ctors_end = .;
        ___dtors = .;
        *(.dtors)
        ___dtors_end = .;
        . = ALIGN(2);
    } > rom

    /* Zeroed by the start-up code. Sections named .results come first, so that test programs
       find their result area at the start of RAM, H'0FEF10. */
    .bss :
    {
        _bss_start = .;
        *(.results)
        *(.bss)
        *(COMMON)
        . = ALIGN(2);
        _bss_end = .;
        _end = .;
    } > ram

    /* Initialised data lives in RAM and is copied there from ROM by the start-up code. */
    .data : AT (LOADADDR(.tors) + SIZEOF(.tors))
    {
        _data_start = .;
        *(.data)
        *(.data.*)
        *(.tiny)
        . = ALIGN(2);
        _data_end = .;
    } > ram
    _data_load = LOADADDR(.data);

    _stack_top = 0x0FFF10;
}
