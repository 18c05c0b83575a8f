#pragma once

#include "core/data_watch.h"
#include "core/h83048f.h"

#include <cstdint>

// Addresses as the MPU's bus decodes them in the current MCU mode. In the 1-Mbyte modes (1, 2,
// 5 and 7) the chip ignores address bits 23-20, so the H'FFEF10 that linker maps and firmware
// use for the internal RAM is H'0FEF10 on the bus; in the 16-Mbyte modes every bit counts.
// Whatever takes an address from a user or a debugger maps it so before it looks at memory or
// sets a stop there: run control compares breakpoints and watched ranges with masked addresses.
inline uint32_t BusAddress(const H83048F& mpu, uint32_t address) {
    return address & mpu.AddressMask;
}

// The watchpoint on the same bytes, its address as the bus sees it.
inline DataWatchpoint BusWatch(const H83048F& mpu, DataWatchpoint watch) {
    watch.address = BusAddress(mpu, watch.address);
    return watch;
}

// Whether the watched range, its address mapped, fits below the top of the address space: the
// bus wraps round there, and a range is watched as one stretch.
inline bool FitsAddressSpace(const H83048F& mpu, const DataWatchpoint& watch) {
    return uint64_t(BusAddress(mpu, watch.address)) + watch.length - 1 <= mpu.AddressMask;
}
