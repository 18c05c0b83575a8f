/* Memory block routines. The compiler calls memcpy and memset for structure copies and
   initialisers; memmove and memcmp complete the set for firmware code. */
#include "runtime/string.h"

void* memcpy(void* dst, const void* src, size_t n) {
    unsigned char* d = dst;
    const unsigned char* s = src;
    /* Word copies when both pointers are even: the H8/300H reads words only at even addresses. */
    if ((((unsigned long)d | (unsigned long)s) & 1) == 0) {
        while (n >= 2) {
            *(unsigned int*)d = *(const unsigned int*)s;
            d += 2;
            s += 2;
            n -= 2;
        }
    }
    while (n--)
        *d++ = *s++;
    return dst;
}

void* memmove(void* dst, const void* src, size_t n) {
    unsigned char* d = dst;
    const unsigned char* s = src;
    if (d <= s || d >= s + n) return memcpy(dst, src, n);
    while (n--)
        d[n] = s[n];
    return dst;
}

void* memset(void* dst, int value, size_t n) {
    unsigned char* d = dst;
    while (n--)
        *d++ = (unsigned char)value;
    return dst;
}

int memcmp(const void* a, const void* b, size_t n) {
    const unsigned char* p = a;
    const unsigned char* q = b;
    for (; n; --n, ++p, ++q)
        if (*p != *q) return *p - *q;
    return 0;
}
