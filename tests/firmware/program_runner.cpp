/*
 * Runs a test program on an emulated H8/3048F and collects the results it leaves in a mailbox in
 * RAM, so a test can compare them with a ResultList built on the host. RunTestProgram alternates
 * emulated slices with reads of the mailbox straight from the memory image. A batch counts as new
 * whenever the batch word differs from the taken word; the runner copies its values, then writes
 * taken equal to batch to hand the buffer back. ResultList keeps one context per SetContext call
 * and, for every value, the index of the context current when it was put.
 */
#include "program_runner.h"

#include "core/h83048f.h"
#include "loader/srecord_loader.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The result mailbox of firmware/tests/results.h at the start of RAM.
constexpr uint32_t kResultArea = 0x0FEF10;
// Byte offsets of the mailbox words from kResultArea: done marker, batch number, batch taken,
// value count, then up to kBatchCapacity long words of values.
constexpr uint32_t kDoneOffset = 0, kBatchOffset = 4, kTakenOffset = 8, kCountOffset = 12;
constexpr uint32_t kValuesOffset = 16;
constexpr uint32_t kBatchCapacity = 256;
constexpr uint32_t kDone = 0xD0E5C0DE;
// 60 s of emulated time: far more than any test program needs.
constexpr int kSliceLimit = 3000;

// Reads four bytes big-endian, the H8's byte order: bytes 12 34 56 78 give 0x12345678.
uint32_t ImageLong(const uint8_t* image, uint32_t address) {
    return uint32_t(image[address]) << 24 | uint32_t(image[address + 1]) << 16 |
           uint32_t(image[address + 2]) << 8 | image[address + 3];
}

// Writes value big-endian, the reverse of ImageLong, so the program reads back what was written.
void SetImageLong(uint8_t* image, uint32_t address, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        image[address + i] = uint8_t(value >> (24 - 8 * i));
}

std::unique_ptr<H83048F> LoadProgram(const char* motPath) {
    auto mpu = std::make_unique<H83048F>(16.0);
    if (!LoadRomFile(motPath, mpu->GetMemoryImage())) {
        ADD_FAILURE() << "cannot load " << motPath;
        return nullptr;
    }
    // Mode 7 and maximum speed are set before Reset.
    mpu->McuMode = 7;
    mpu->MaximumSpeed = true;
    mpu->Reset();
    return mpu;
}

} // namespace

void ResultList::SetContext(std::string context) {
    contexts_.push_back(std::move(context));
}

// contexts_ starts with one empty entry, so a Put before any SetContext maps to index 0 and size()
// - 1 never wraps.
void ResultList::Put(uint32_t value) {
    values_.push_back(value);
    where_.push_back(contexts_.size() - 1);
}

std::vector<uint32_t> RunTestProgram(const char* motPath) {
    std::vector<uint32_t> results;
    auto mpu = LoadProgram(motPath);
    if (!mpu) return results;
    uint8_t* image = mpu->GetMemoryImage();
    // At 20 ms per slice, kSliceLimit slices give the 60 s in the comment above.
    for (int slice = 0; slice < kSliceLimit; ++slice) {
        mpu->RunSlice(20, false);
        uint32_t batch = ImageLong(image, kResultArea + kBatchOffset);
        if (batch != ImageLong(image, kResultArea + kTakenOffset)) {
            uint32_t count = ImageLong(image, kResultArea + kCountOffset);
            // A count above the buffer's capacity would read past the mailbox, so the run stops
            // with what it has.
            if (count > kBatchCapacity) {
                ADD_FAILURE() << "result batch of " << count << " values";
                return results;
            }
            for (uint32_t i = 0; i < count; ++i)
                results.push_back(ImageLong(image, kResultArea + kValuesOffset + 4 * i));
            // Making taken equal to batch marks the buffer free, and the next batch can reuse it.
            SetImageLong(image, kResultArea + kTakenOffset, batch);
        }
        // Done is checked only after draining, so a final batch handed over in the same slice is
        // still collected.
        if (ImageLong(image, kResultArea + kDoneOffset) == kDone) return results;
    }
    ADD_FAILURE() << motPath << " did not finish; PC=" << std::hex << mpu->PC;
    return results;
}

uint32_t RomLong(const char* motPath, uint32_t address) {
    auto mpu = LoadProgram(motPath);
    // On a failed load LoadProgram has already recorded the failure, and 0 comes back.
    return mpu ? ImageLong(mpu->GetMemoryImage(), address) : 0;
}

void ExpectResults(const ResultList& expected, const std::vector<uint32_t>& actual) {
    const std::vector<uint32_t>& want = expected.Values();
    EXPECT_EQ(want.size(), actual.size()) << "number of results";
    int reported = 0;
    // Only the common prefix is compared, and at most 20 mismatches are reported; a length
    // difference is reported once above.
    for (size_t i = 0; i < std::min(want.size(), actual.size()) && reported < 20; ++i) {
        if (want[i] == actual[i]) continue;
        ++reported;
        ADD_FAILURE() << "result " << i << " of " << expected.ContextOf(i) << ": expected 0x"
                      << std::hex << want[i] << ", got 0x" << actual[i];
    }
}
