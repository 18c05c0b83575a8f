// The gdb stub's receive side on any byte stream: the packet framing and every command it
// reaches, over a freshly reset MPU. The stream arrives in chunks of arbitrary sizes, as socket
// reads return them.
//
// Checked: no read or write outside a buffer; no packet payload longer than the bound; the
// events found do not depend on how the stream was cut; every packet the stub sends back is
// well framed (a '$', a payload without unescaped '#' or '$', '#' and two hexadecimal digits
// matching the sum); a run that gdb asked for is stopped by 0x03 sent between packets.

#include "core/h83048f.h"
#include "gdbstub/gdb_packet.h"
#include "gdbstub/gdb_server.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

std::vector<PacketEvent> EventsOf(std::string_view stream, size_t chunk) {
    PacketReader reader;
    std::vector<PacketEvent> events;
    for (size_t at = 0; at < stream.size(); at += chunk)
        reader.Feed(stream.substr(at, chunk), events);
    return events;
}

// Replies are '+', '-' and "$payload#cc" one after another.
void CheckReplies(const std::string& out) {
    for (size_t i = 0; i < out.size();) {
        if (out[i] == '+' || out[i] == '-') {
            ++i;
            continue;
        }
        if (out[i] != '$') Fail("a reply byte outside a packet");
        const size_t end = out.find('#', i);
        if (end == std::string::npos || end + 3 > out.size()) Fail("a reply packet without end");
        const std::string payload = out.substr(i + 1, end - i - 1);
        if (payload.find('$') != std::string::npos) Fail("an unescaped '$' in a reply");
        uint8_t sum = 0;
        for (char c : payload)
            sum = uint8_t(sum + uint8_t(c));
        char check[3];
        std::snprintf(check, sizeof check, "%02x", sum);
        if (out.compare(end + 1, 2, check) != 0) Fail("a reply's checksum is wrong");
        i = end + 3;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view stream(reinterpret_cast<const char*>(data), size);
    const std::vector<PacketEvent> whole = EventsOf(stream, stream.size() + 1);
    const size_t chunk = size ? 1 + data[0] % 7 : 1;
    const std::vector<PacketEvent> pieces = EventsOf(stream, chunk);
    if (whole.size() != pieces.size()) Fail("the events depend on how the stream was cut");
    for (size_t i = 0; i < whole.size(); ++i) {
        if (whole[i].kind != pieces[i].kind || whole[i].payload != pieces[i].payload)
            Fail("the events depend on how the stream was cut");
        if (whole[i].payload.size() > kMaxPacketPayload) Fail("a payload beyond the bound");
    }

    // At 1 MHz a slice of 1 ms is 1000 states: runs stay short.
    static std::unique_ptr<H83048F> mpu = std::make_unique<H83048F>(1.0);
    mpu->MaximumSpeed = true;
    mpu->Reset();
    GdbTargetHooks hooks;
    hooks.reset = [] { mpu->Reset(); };
    hooks.lcdText = [] { return std::string("lcd\n"); };
    std::string out;
    {
        GdbServer server(*mpu, hooks);
        for (size_t at = 0; at < stream.size() && !server.Finished(); at += chunk) {
            out += server.Receive(stream.substr(at, chunk));
            // A run goes one short slice at a time, as the socket loop would.
            if (server.Running()) {
                mpu->RunSlice(1, false);
                out += server.AfterSlice();
            }
        }
        if (server.Running()) {
            // gdb sends 0x03 between packets: a packet the stream left open is ended first.
            out += server.Receive("#00\x03");
            if (server.Running()) Fail("0x03 did not stop the run");
        }
    }
    CheckReplies(out);
    if (!mpu->Debug.breakpoints.Empty() || !mpu->Debug.watches.Empty())
        Fail("the session left breakpoints or watchpoints behind");
    return 0;
}
