/* Memory block routines of the firmware runtime (there is no C library). */
#ifndef FIRMWARE_RUNTIME_STRING_H
#define FIRMWARE_RUNTIME_STRING_H

typedef unsigned long size_t;

void* memcpy(void* dst, const void* src, size_t n);
void* memmove(void* dst, const void* src, size_t n);
void* memset(void* dst, int value, size_t n);
int memcmp(const void* a, const void* b, size_t n);

#endif
