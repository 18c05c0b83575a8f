; 32-bit multiply, divide and modulo helpers that h8300-hms-gcc -mh calls (the packaged libgcc
; is built for the plain H8/300 and cannot be linked into H8/300H code).
;
; Calling convention: operands in ER0 and ER1, result in ER0. ER0 to ER3 may be changed;
; ER4 to ER6 are preserved. Division by zero, and INT_MIN / -1, are undefined in C; they
; return without trapping.

	.h8300h
	.section .text
	.align 1

; ER0 := ER0 * ER1 (low 32 bits; the same for signed and unsigned operands).
; With a = ah:al and b = bh:bl, the product mod 2^32 is al*bl + ((ah*bl + al*bh) << 16).
	.global	___mulsi3
___mulsi3:
	mov.w	e0,r2
	mulxu.w	r1,er2		; R2 := low 16 bits of ah*bl
	mov.w	e1,r3
	mulxu.w	r0,er3		; R3 := low 16 bits of bh*al
	add.w	r3,r2
	mulxu.w	r1,er0		; ER0 := al*bl
	add.w	r2,e0
	rts

; Unsigned 32-bit division core: ER0 / ER1 -> quotient in ER0, remainder in ER2.
; Changes ER2 and ER3 only.
udivmod:
	mov.w	e1,r2
	bne	udivmod_wide
	; Divisor below 2^16: two DIVXU.W steps of long division, high half first. The first
	; remainder is below the divisor, so the second quotient fits 16 bits.
	mov.w	e0,r2
	extu.l	er2
	divxu.w	r1,er2		; R2 := high quotient, E2 := remainder
	mov.w	e2,e3
	mov.w	r0,r3
	divxu.w	r1,er3		; R3 := low quotient, E3 := remainder
	mov.w	r2,e0
	mov.w	r3,r0
	mov.w	e3,r2
	extu.l	er2
	rts
udivmod_wide:
	; Divisor of 2^16 or more: the quotient fits 16 bits. Start with the high half of the
	; dividend as partial remainder and shift the low half in, one quotient bit per step.
	mov.w	e0,r2
	extu.l	er2		; ER2 := partial remainder
	mov.w	r0,e0
	sub.w	r0,r0		; ER0 := low half of the dividend, moved up; quotient bits enter below
	mov.b	#16,r3l
1:	shll.l	er0
	rotxl.l	er2
	bcs	2f		; the remainder passed 2^32, so it exceeds the divisor
	cmp.l	er1,er2
	blo	3f
2:	sub.l	er1,er2
	adds	#1,er0
3:	dec.b	r3l
	bne	1b
	rts

; ER0 := ER0 / ER1, unsigned.
	.global	___udivsi3
___udivsi3:
	bra	udivmod

; ER0 := ER0 % ER1, unsigned.
	.global	___umodsi3
___umodsi3:
	bsr	udivmod
	mov.l	er2,er0
	rts

; ER0 := ER0 / ER1, signed, rounded toward zero.
	.global	___divsi3
___divsi3:
	mov.l	er0,er2
	xor.l	er1,er2
	mov.l	er2,@-er7	; bit 31: the sign of the quotient
	bsr	absolute_operands
	bsr	udivmod
	mov.l	@er7+,er1
	bpl	1f
	neg.l	er0
1:	rts

; ER0 := ER0 % ER1, signed; the remainder takes the sign of the dividend.
	.global	___modsi3
___modsi3:
	mov.l	er0,@-er7	; bit 31: the sign of the remainder
	bsr	absolute_operands
	bsr	udivmod
	mov.l	er2,er0
	mov.l	@er7+,er1
	bpl	1f
	neg.l	er0
1:	rts

; ER0 := |ER0|, ER1 := |ER1| (H'80000000 stays, which is right when read unsigned).
absolute_operands:
	mov.l	er0,er0
	bpl	1f
	neg.l	er0
1:	mov.l	er1,er1
	bpl	2f
	neg.l	er1
2:	rts
	.end
