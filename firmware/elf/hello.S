; Greets on SCI1 (9600 bit/s at 16 MHz, polled) and counts its runs in g_runs, a .data word
; whose initial value (41) the start-up code copies from ROM: after one run it holds 42.
        .h8300h
        .equ    SMR1, 0xFFFFB8
        .equ    BRR1, 0xFFFFB9
        .equ    SCR1, 0xFFFFBA
        .equ    TDR1, 0xFFFFBB
        .equ    SSR1, 0xFFFFBC

        .section .text
        .global _main
_main:
        sub.b   r0l, r0l
        mov.b   r0l, @SCR1:8
        mov.b   r0l, @SMR1:8
        mov.b   #51, r0l
        mov.b   r0l, @BRR1:8
        mov.w   #200, r1
settle:
        dec.w   #1, r1
        bne     settle
        mov.b   #0x30, r0l              ; TE and RE
        mov.b   r0l, @SCR1:8
        mov.l   #_greeting, er2
next_byte:
        mov.b   @er2+, r0l
        beq     done
        bsr     _put_byte
        bra     next_byte
done:
        mov.w   @_g_runs:24, r0
        inc.w   #1, r0
        mov.w   r0, @_g_runs:24
        rts

        .global _put_byte
_put_byte:
        btst    #7, @SSR1:8             ; TDRE
        beq     _put_byte
        mov.b   r0l, @TDR1:8
        bclr    #7, @SSR1:8
        rts

        .section .rodata
_greeting:
        .asciz  "ELF OK\r\n"

        .section .data
        .global _g_runs
_g_runs:
        .word   41
