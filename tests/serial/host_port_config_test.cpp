// The host line derived from SMR, BRR and the clock.

#include "peripherals/serial_bridge.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    uint8_t smr, brr;
    double clockMHz;
    HostPortConfig expected;
};

TEST(HostPortConfigFor, MapsTheSciRateToTheNearestHostRateAndSmrToTheFrame) {
    const Case cases[] = {
        // 16 MHz asynchronous, 8N1: B = 9615, 19230, 38461.
        {0x00, 51, 16.0, {9600, 8, 0, 0}},
        {0x00, 25, 16.0, {19200, 8, 0, 0}},
        {0x00, 12, 16.0, {38400, 8, 0, 0}},
        // Reset values at 16 MHz: B = 1953.
        {0x00, 255, 16.0, {2400, 8, 0, 0}},
        // Parity on, odd, two stop bits; even parity; 7 data bits.
        {0x38, 51, 16.0, {9600, 8, 1, 2}},
        {0x20, 51, 16.0, {9600, 8, 2, 0}},
        {0x40, 51, 16.0, {9600, 7, 0, 0}},
        // Clocked synchronous: k = 8, B = 1 000 000, always 8 data bits, even with CHR.
        {0x80, 3, 16.0, {38400, 8, 0, 0}},
        {0xC0, 3, 16.0, {38400, 8, 0, 0}},
        // 31250 bit/s exactly (B = 16e6 / 16 / 32).
        {0x00, 15, 16.0, {31250, 8, 0, 0}},
        // The clock divider n = 2 (phi/16): 1 MHz / 15 / 512 gives B = 130, as near to 110 as
        // to 150; the tie goes to the lower rate.
        {0x02, 14, 1.0, {110, 8, 0, 0}},
        // n = 3 at 1 MHz, BRR = 255: B = 1, below every rate.
        {0x03, 255, 1.0, {110, 8, 0, 0}},
        // n = 1 (phi/4): 16 MHz / 52 / 128 = 2403.
        {0x01, 51, 16.0, {2400, 8, 0, 0}},
        // Fastest possible: far above 38400.
        {0x80, 0, 16.0, {38400, 8, 0, 0}},
        // The MP bit (2) changes nothing.
        {0x04, 51, 16.0, {9600, 8, 0, 0}},
    };
    for (const Case& c : cases) {
        HostPortConfig got = HostPortConfigFor(c.smr, c.brr, c.clockMHz);
        EXPECT_EQ(got, c.expected)
            << "SMR " << int(c.smr) << " BRR " << int(c.brr) << " at " << c.clockMHz
            << " MHz: " << got.BaudRate << "-" << int(got.ByteSize) << "-" << int(got.Parity) << "-"
            << int(got.StopBits);
    }
}

} // namespace
