// BoardLink over real pseudo-terminals: frames coming in, commands going out, closing.
#include "console/board_commands.h"
#include "console/board_link.h"
#include "tests/console/pty_peer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Drives BoardLink against a PtyPeer holding the other end of a real pseudo-terminal, checking
// both directions of the STX/ETX framed protocol. Answers written by the peer are scanned and
// parsed by the link's reader thread, and each resulting 16-bit switch state reaches
// RecordingOwner through PostSwitchState. Scanning cases end with a sentinel answer, so its
// arrival means every earlier byte has been handled. Outgoing commands are read back byte for byte
// through the peer. Further tests cover a missing port, Close, and destroying links while answers
// are still arriving.
std::string Stx(const std::string& body) {
    return "\x02" + body + "\x03";
}

// Collects the switch states the link posts from its reader thread.
class RecordingOwner : public BoardLinkOwner {
  public:
    void PostSwitchState(uint16_t param) override {
        std::lock_guard lock(mutex_);
        params_.push_back(param);
        // notify_all runs under the lock after the push, so a woken WaitFor always sees the new
        // entry.
        arrived_.notify_all();
    }
    // Waits (up to 5 seconds) until `count` states have come, and returns them all.
    std::vector<uint16_t> WaitFor(size_t count) {
        std::unique_lock lock(mutex_);
        // The predicate absorbs spurious wakeups; on timeout wait_for simply returns, so a missing
        // state shows up as a mismatch in the caller's EXPECT_EQ rather than a hang.
        arrived_.wait_for(lock, std::chrono::seconds(5), [&] { return params_.size() >= count; });
        return params_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<uint16_t> params_;
};

// A C023 answer that ends every scanning case: once it has come, everything before it has
// been scanned.
const std::string kSentinel = Stx("C0239FF");
// Kind 3 carries a tact digit and two dip digits; the param puts tact in the high byte and dip in
// the low byte, so tact 9 with dip FF gives 0x09FF.
constexpr uint16_t kSentinelParam = 0x09FF;

struct ScanCase {
    const char* name;
    std::vector<std::string> writes; // each written on its own, byte by byte
    std::vector<uint16_t> expected;  // states posted before the sentinel's
};

class LinkScanning : public testing::TestWithParam<ScanCase> {};

// Each case gets a fresh link and owner, so states start at zero: C0215 alone yields 0x0500
// because the dip byte is still 0.
TEST_P(LinkScanning, PostsExactlyTheFramesTheBytesForm) {
    PtyPeer peer;
    RecordingOwner owner;
    BoardLink link(peer.Path(), &owner);
    ASSERT_TRUE(link.IsConnected());
    for (const std::string& w : GetParam().writes)
        peer.WriteSplit(w);
    peer.Write(kSentinel);
    std::vector<uint16_t> expected = GetParam().expected;
    // Comparing the whole vector, not just its size, shows that garbage, restarted or ignored
    // frames posted nothing extra.
    expected.push_back(kSentinelParam);
    EXPECT_EQ(owner.WaitFor(expected.size()), expected);
}

// In TwoStx only 0x0200 is posted because the second STX drops the unfinished C0211; IgnoredBodies
// shows a too-short body (C02), a wrong letter (X) and an unknown kind (4) posting nothing while
// C0216 still gives 0x0600.
INSTANTIATE_TEST_SUITE_P(
    Frames, LinkScanning,
    testing::Values(
        ScanCase{"SplitReads",
                 {"\x02"
                  "C0",
                  "215", "\x03"},
                 {0x0500}},
        ScanCase{"GarbageBefore", {"ab\x03z", Stx("C0213")}, {0x0300}},
        ScanCase{"GarbageBetween", {Stx("C0211"), "xyz\x03", Stx("C02222")}, {0x0100, 0x0122}},
        ScanCase{"TwoStx",
                 {"\x02"
                  "C0211",
                  "\x02"
                  "C0212\x03"},
                 {0x0200}},
        ScanCase{"LoneEtx", {"\x03", Stx("C0214")}, {0x0400}},
        ScanCase{
            "IgnoredBodies", {Stx("C02"), Stx("X0215"), Stx("C0245"), Stx("C0216")}, {0x0600}}),
    [](const testing::TestParamInfo<ScanCase>& info) { return info.param.name; });

TEST(Link, FloodThatNeverFormsAFrameDoesNotHideTheNextFrame) {
    PtyPeer peer;
    RecordingOwner owner;
    BoardLink link(peer.Path(), &owner);
    ASSERT_TRUE(link.IsConnected());
    // The 30000 bytes after the STX pass the scanner's hold cap, so the frame is abandoned; the
    // 'n' flood that follows is plain garbage, and the trailing C0217 must still post 0x0700.
    peer.Write("\x02" + std::string(30000, 'y'));
    peer.Write(std::string(30000, 'n') + Stx("C0217"));
    EXPECT_EQ(owner.WaitFor(1), std::vector<uint16_t>{0x0700});
}

// Every command frame the console sends, as the board sees it.
struct CommandCase {
    const char* frame;
    std::function<bool(BoardLink*)> send;
};

// Every frame is H0, a two-digit command code, then its argument in hex: one digit for entry mode,
// display control and LEDs, two for shift, function set and cursor, and for text a two-digit count
// followed by two digits per byte.
TEST(Link, CommandsGoOutAsExactFrames) {
    // The cursor cases match 0x80 OR'd with Y * 0x40 + X kept to one byte: (5, 1) gives C5, (129,
    // 1) gives 0x40 + 129 = 0xC1, (-5, 0) is FB as a byte, and (64, 0) lands on the same C0 as (0,
    // 1).
    const CommandCase cases[] = {
        {"H001", [](BoardLink* l) { return SendClearDisplay(l); }},
        {"H002", [](BoardLink* l) { return SendReturnHome(l); }},
        {"H0036", [](BoardLink* l) { return SendEntryModeSet(l, 0x06); }},
        {"H0037", [](BoardLink* l) { return SendEntryModeSet(l, 0x07); }},
        {"H0034", [](BoardLink* l) { return SendEntryModeSet(l, 0x04); }},
        {"H004E", [](BoardLink* l) { return SendDisplayControl(l, 0x0E); }},
        {"H0048", [](BoardLink* l) { return SendDisplayControl(l, 0x08); }},
        {"H00510", [](BoardLink* l) { return SendShift(l, 0x10); }},
        {"H00514", [](BoardLink* l) { return SendShift(l, 0x14); }},
        {"H00518", [](BoardLink* l) { return SendShift(l, 0x18); }},
        {"H0051C", [](BoardLink* l) { return SendShift(l, 0x1C); }},
        {"H00628", [](BoardLink* l) { return SendFunctionSet(l, 0x28); }},
        {"H0063C", [](BoardLink* l) { return SendFunctionSet(l, 0x3C); }},
        {"H008C5", [](BoardLink* l) { return SendCursorPosition(l, 5, 1); }},
        {"H008C0", [](BoardLink* l) { return SendCursorPosition(l, 64, 0); }},
        {"H008C0", [](BoardLink* l) { return SendCursorPosition(l, 0, 1); }},
        {"H008C1", [](BoardLink* l) { return SendCursorPosition(l, 129, 1); }},
        {"H008A8", [](BoardLink* l) { return SendCursorPosition(l, 40, 0); }},
        {"H008C8", [](BoardLink* l) { return SendCursorPosition(l, 200, 0); }},
        {"H008FB", [](BoardLink* l) { return SendCursorPosition(l, -5, 0); }},
        {"H009010A",
         [](BoardLink* l) {
             const uint8_t b = 0x0A;
             return SendText(l, &b, 1);
         }},
        {"H009024142",
         [](BoardLink* l) {
             const uint8_t ab[] = {0x41, 0x42};
             return SendText(l, ab, 2);
         }},
        {"H00900", [](BoardLink* l) { return SendText(l, nullptr, 0); }},
        {"H0110", [](BoardLink* l) { return SendLeds(l, 0); }},
        {"H0112", [](BoardLink* l) { return SendLeds(l, 2); }},
        {"H0113", [](BoardLink* l) { return SendLeds(l, 3); }},
        {"H023", [](BoardLink* l) { return SendSwitchRequest(l); }},
    };
    PtyPeer peer;
    RecordingOwner owner;
    BoardLink link(peer.Path(), &owner);
    ASSERT_TRUE(link.IsConnected());
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_TRUE(c.send(&link));
        // Reading exactly the expected length keeps each frame's bytes from running into the next
        // case's comparison.
        std::string expected = Stx(c.frame);
        EXPECT_EQ(peer.Read(expected.size()), expected);
    }
}

TEST(Link, LongTextArrivesWhole) {
    PtyPeer peer;
    RecordingOwner owner;
    BoardLink link(peer.Path(), &owner);
    std::vector<uint8_t> text(250, 'a');
    EXPECT_TRUE(SendText(&link, text.data(), text.size()));
    std::string got = peer.Read(2 * 8 + 2 * 250);
    EXPECT_EQ(got.size(), 2u * 8 + 2 * 250);
    // 7B is the count field, so the first frame carries 123 of the 250 bytes.
    EXPECT_EQ(got.substr(0, 7), "\x02H0097B"); // 123 bytes first
}

TEST(Link, MissingPortConnectsNothingAndSendsNothing) {
    RecordingOwner owner;
    BoardLink link("/dev/lumbrel-no-such-port", &owner);
    EXPECT_FALSE(link.IsConnected());
    EXPECT_FALSE(SendClearDisplay(&link));
    // A null link is refused too, returning false.
    EXPECT_FALSE(SendClearDisplay(nullptr));
    link.Close(); // closing a closed link is harmless
    EXPECT_FALSE(link.IsConnected());
}

TEST(Link, CloseEndsTheReaderAndFreesThePort) {
    PtyPeer peer;
    RecordingOwner owner;
    auto link = std::make_unique<BoardLink>(peer.Path(), &owner);
    ASSERT_TRUE(link->IsConnected());
    link->Close();
    EXPECT_FALSE(link->IsConnected());
    EXPECT_FALSE(SendClearDisplay(link.get()));
    // Answers that come now find no reader.
    peer.Write(Stx("C0211"));
    // The later WaitFor(1) expects exactly {0x0200}, so it fails if the C0211 written while closed
    // was posted by either link.
    link.reset();
    // The port is free again: a new link takes it and hears the board.
    BoardLink again(peer.Path(), &owner);
    ASSERT_TRUE(again.IsConnected());
    peer.Write(Stx("C0212"));
    EXPECT_EQ(owner.WaitFor(1), std::vector<uint16_t>{0x0200});
}

TEST(Link, DestroyingTheLinkWhileAnswersArriveIsSafe) {
    PtyPeer peer;
    RecordingOwner owner;
    for (int round = 0; round < 20; ++round) {
        BoardLink link(peer.Path(), &owner);
        ASSERT_TRUE(link.IsConnected());
        // Each round's link is destroyed at the end of the loop body while its answers may still
        // be in flight; the test passes when no round crashes or hangs, whatever was posted.
        peer.Write(Stx("C0211") + Stx("C0212"));
    }
}

} // namespace
