; Start-up code of the H8/3048F firmware runtime (H8/300H advanced mode).
; Sets the stack, copies initialised data from ROM to RAM, clears .bss, calls main and then
; sleeps for ever. The interrupt mask stays as main left it, so handlers keep running.

	.h8300h
	.section .text
	.align 1
	.global _start
_start:
	mov.l	#_stack_top,er7

	; .data: copy [_data_start, _data_end) from _data_load
	mov.l	#_data_load,er0
	mov.l	#_data_start,er1
	mov.l	#_data_end,er2
1:	cmp.l	er2,er1
	bhs	2f
	mov.w	@er0+,r3
	mov.w	r3,@er1
	adds	#2,er1
	bra	1b

	; .bss: zero [_bss_start, _bss_end)
2:	mov.l	#_bss_start,er1
	mov.l	#_bss_end,er2
	sub.w	r3,r3
3:	cmp.l	er2,er1
	bhs	4f
	mov.w	r3,@er1
	adds	#2,er1
	bra	3b

4:	jsr	@_main

	.global	_exit_sleep
_exit_sleep:
	sleep
	bra	_exit_sleep
	.end
