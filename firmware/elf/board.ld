/* The H8/3048F in mode 7 for the h8300-elf tools: vectors at 0, code and the initial values of
   .data in the on-chip ROM, .data and .bss at the RAM's 24-bit addresses (H'FFEF10 up, which
   the 1-Mbyte bus of mode 7 reaches as H'0FEF10), the stack at the top of RAM. */
OUTPUT_FORMAT("elf32-h8300")
OUTPUT_ARCH(h8300:h8300h)
ENTRY(_start)

MEMORY
{
    vectors (r)  : ORIGIN = 0x000000, LENGTH = 0x100
    rom     (rx) : ORIGIN = 0x000100, LENGTH = 0x20000 - 0x100
    ram     (rw) : ORIGIN = 0xFFEF10, LENGTH = 0x1000
}

SECTIONS
{
    .vects : { KEEP(*(.vects)) } > vectors
    .text : { *(.text.reset) *(.text .text.*) } > rom
    .rodata : { *(.rodata .rodata.*) } > rom
    .data : {
        __data_start = .;
        *(.data .data.*)
        . = ALIGN(2);
        __data_end = .;
    } > ram AT > rom
    __data_load = LOADADDR(.data);
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        . = ALIGN(2);
        __bss_end = .;
    } > ram
    __stack = ORIGIN(ram) + LENGTH(ram);
}
