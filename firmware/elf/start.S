; Reset entry of the ELF test programs: the stack, .data copied from its load address in ROM
; to RAM, .bss cleared, then main; SLEEP for ever after it returns.
        .h8300h
        .section .vects, "a"
        .long   _start

        .section .text.reset, "ax"
        .global _start
_start:
        mov.l   #__stack, er7
        mov.l   #__data_load, er0
        mov.l   #__data_start, er1
        mov.l   #__data_end, er2
copy_data:
        cmp.l   er2, er1
        bhs     clear_bss
        mov.b   @er0+, r3l
        mov.b   r3l, @er1
        adds    #1, er1
        bra     copy_data
clear_bss:
        mov.l   #__bss_start, er1
        mov.l   #__bss_end, er2
        sub.b   r3l, r3l
clear_loop:
        cmp.l   er2, er1
        bhs     call_main
        mov.b   r3l, @er1
        adds    #1, er1
        bra     clear_loop
call_main:
        jsr     @_main
stop:
        sleep
        bra     stop
