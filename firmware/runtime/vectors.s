; Exception vector table of the H8/3048F (64 long words at H'000000, advanced mode).
;
; Every source except reset points at a handler symbol: a firmware that defines, for example,
;     void int_imia0(void) __attribute__((interrupt_handler));
; gets its handler in the table. The linker script PROVIDEs each symbol as 0 (this assembler
; has no weak symbols), so the entry of a source the firmware does not serve holds 0, as do the
; reserved vectors.
;
; The section is .vects, not .vectors: the linker keeps .vectors for its own function-vector
; table.

	.h8300h
	.section .vects
	.align 1
	.long	_start		; 0 reset
	.long	0		; 1 reserved
	.long	0		; 2 reserved
	.long	0		; 3 reserved
	.long	0		; 4 reserved
	.long	0		; 5 reserved
	.long	0		; 6 reserved
	.long	_int_nmi	; 7
	.long	_int_trap0	; 8
	.long	_int_trap1	; 9
	.long	_int_trap2	; 10
	.long	_int_trap3	; 11
	.long	_int_irq0	; 12
	.long	_int_irq1	; 13
	.long	_int_irq2	; 14
	.long	_int_irq3	; 15
	.long	_int_irq4	; 16
	.long	_int_irq5	; 17
	.long	0		; 18 reserved
	.long	0		; 19 reserved
	.long	_int_wovi	; 20
	.long	_int_cmi	; 21
	.long	0		; 22 reserved
	.long	0		; 23 reserved
	.long	_int_imia0	; 24
	.long	_int_imib0	; 25
	.long	_int_ovi0	; 26
	.long	0		; 27 reserved
	.long	_int_imia1	; 28
	.long	_int_imib1	; 29
	.long	_int_ovi1	; 30
	.long	0		; 31 reserved
	.long	_int_imia2	; 32
	.long	_int_imib2	; 33
	.long	_int_ovi2	; 34
	.long	0		; 35 reserved
	.long	_int_imia3	; 36
	.long	_int_imib3	; 37
	.long	_int_ovi3	; 38
	.long	0		; 39 reserved
	.long	_int_imia4	; 40
	.long	_int_imib4	; 41
	.long	_int_ovi4	; 42
	.long	0		; 43 reserved
	.long	_int_dend0a	; 44
	.long	_int_dend0b	; 45
	.long	_int_dend1a	; 46
	.long	_int_dend1b	; 47
	.long	0		; 48 reserved
	.long	0		; 49 reserved
	.long	0		; 50 reserved
	.long	0		; 51 reserved
	.long	_int_eri0	; 52
	.long	_int_rxi0	; 53
	.long	_int_txi0	; 54
	.long	_int_tei0	; 55
	.long	_int_eri1	; 56
	.long	_int_rxi1	; 57
	.long	_int_txi1	; 58
	.long	_int_tei1	; 59
	.long	_int_adi	; 60
	.long	0		; 61 reserved
	.long	0		; 62 reserved
	.long	0		; 63 reserved
	.end
