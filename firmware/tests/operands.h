/* Operand tables of the arithmetic test program, shared with the host test that recomputes its
   results. Compiled by h8300-hms-gcc (int of 16 bits) and by the host C++ compiler. */
#ifndef FIRMWARE_TESTS_OPERANDS_H
#define FIRMWARE_TESTS_OPERANDS_H

#ifdef __H8300H__
typedef signed char s8;
typedef unsigned char u8;
typedef int s16;
typedef unsigned int u16;
typedef long s32;
typedef unsigned long u32;
#else
#include <cstdint>
typedef int8_t s8;
typedef uint8_t u8;
typedef int16_t s16;
typedef uint16_t u16;
typedef int32_t s32;
typedef uint32_t u32;
#endif

#define COUNT_OF(a) (sizeof(a) / sizeof((a)[0]))

/* Edge values of each width: zero, one, minus one, the extremes, the values just inside them,
   alternating bit patterns and values that cross a byte or word boundary. */
static const s8 values8[] = {0, 1, -1, 2, -2, 3, 7, -7, 100, -100, 127, -128, 0x55, -0x56};

static const s16 values16[] = {0,       1,      -1,      2,     -2,     3,      -3,    7,
                               10,      -10,    255,     256,   -256,   1000,   -1000, 0x1234,
                               -0x1234, 0x5555, -0x5556, 32767, -32768, -32767, 181,   12345};

static const s32 values32[] = {0,          1,           -1,         2,           -2,
                               3,          -3,          7,          10,          -10,
                               0xFF,       0x7FFF,      0x8000,     0xFFFF,      0x10000,
                               0x10001,    -0x10000,    0x1FFFF,    46341,       1000000,
                               -1000000,   123456789,   0x12345678, -0x12345678, 0x40000000,
                               0x55555555, -0x55555556, 0x7FFFFFFF, -0x7FFFFFFF, -0x7FFFFFFF - 1};

#endif
