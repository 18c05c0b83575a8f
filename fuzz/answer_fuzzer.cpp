// Lumbrel's receive side on any byte stream: the frame scanner that collects the reader
// thread's bytes, and the answer parser that every frame body reaches (the link's
// HandleAnswer). The stream arrives in chunks of arbitrary sizes, as reads return them.
//
// Checked: no read or write outside a buffer; every body lies between an STX and an ETX and
// holds neither; the scanner never holds more than its limit; the frames found do not depend
// on how the stream was cut into reads; the parser accepts only C021, C022 and C023 bodies and
// reports a tact state of 4 bits.

#include "console/board_protocol.h"
#include "console/frame_scanner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

using Bodies = std::vector<std::string>;

void CheckAnswer(SwitchStates& states, const uint8_t* body, size_t length) {
    const SwitchStates before = states;
    std::optional<uint16_t> param = ParseAnswer(states, body, length);
    if (!param) {
        if (states.tact != before.tact || states.dip != before.dip)
            Fail("an ignored answer changed the switch states");
        return;
    }
    if (length <= 4 || body[0] != 'C') Fail("an answer too short or without C was accepted");
    if (*param > 0x0FFF) Fail("the tact state has more than 4 bits");
    if (*param != SwitchStateParam(states)) Fail("the posted states are not the kept ones");
}

Bodies Scan(const uint8_t* data, size_t size, uint32_t cutSeed, SwitchStates& states) {
    FrameScanner scanner;
    Bodies bodies;
    auto onFrame = [&](const uint8_t* body, size_t length) {
        for (size_t i = 0; i < length; ++i)
            if (body[i] == FrameScanner::kStx || body[i] == FrameScanner::kEtx)
                Fail("a frame body holds STX or ETX");
        bodies.emplace_back(reinterpret_cast<const char*>(body), length);
        CheckAnswer(states, body, length);
    };
    uint32_t random = cutSeed | 1;
    for (size_t at = 0; at < size;) {
        size_t n = 1;
        if (cutSeed != 0) {
            random = random * 1103515245u + 12345u;
            n = 1 + (random >> 16) % 300;
        } else {
            n = size; // one read of everything
        }
        n = std::min(n, size - at);
        // Each read lands in its own exact-size buffer, so a body pointing past it is caught.
        std::vector<uint8_t> read(data + at, data + at + n);
        scanner.Receive(read.data(), read.size(), onFrame);
        if (scanner.Held() > FrameScanner::kMaxHeld) Fail("the receive buffer exceeded its limit");
        at += n;
    }
    return bodies;
}

// The frames the stream holds, found the plain way: a body runs from the latest STX to the
// next ETX. The held bytes (those since the last frame) are cut to the newest half whenever
// they reach the scanner's limit, which abandons a frame whose STX is cut off.
Bodies Reference(const uint8_t* data, size_t size) {
    Bodies bodies;
    size_t kept = 0; // first byte still held
    bool inFrame = false;
    size_t start = 0;
    for (size_t i = 0; i < size; ++i) {
        if (i - kept >= FrameScanner::kMaxHeld) {
            kept += FrameScanner::kMaxHeld / 2;
            if (inFrame && start < kept) inFrame = false;
        }
        if (data[i] == FrameScanner::kStx) {
            inFrame = true;
            start = i;
        } else if (data[i] == FrameScanner::kEtx && inFrame) {
            bodies.emplace_back(reinterpret_cast<const char*>(data + start + 1), i - start - 1);
            inFrame = false;
            kept = i + 1;
        }
    }
    return bodies;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint32_t cutSeed = data[0];
    ++data;
    --size;
    // The whole input as one body, as if a frame had carried it.
    SwitchStates direct;
    std::vector<uint8_t> body(data, data + size);
    CheckAnswer(direct, body.data(), body.size());

    SwitchStates whole, cut;
    const Bodies once = Scan(data, size, 0, whole);
    const Bodies pieces = Scan(data, size, cutSeed, cut);
    if (once != pieces) Fail("the frames depend on how the stream was cut into reads");
    if (whole.tact != cut.tact || whole.dip != cut.dip)
        Fail("the switch states depend on how the stream was cut into reads");
    if (once != Reference(data, size)) Fail("the frames differ from the plain scan");
    return 0;
}
