// Command frames, answer parsing and frame scanning, without a port.
#include "console/board_protocol.h"
#include "console/frame_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Exercises the console protocol pieces on plain bytes with no port: TextFrames turns text into
// H009 command frames, ParseAnswer updates SwitchStates from C02 answer bodies, and FrameScanner
// cuts bodies out of a byte stream. Answer sequences carry one SwitchStates across several bodies
// and check both the returned param and SwitchStateParam, and that refused bodies leave both
// fields untouched. Scanner tests record each body through the Receive callback, then inspect
// Held, InFrame and FrameStart to see what the scanner keeps between calls, including at the
// kMaxHeld cap.
std::string Stx(const std::string& body) {
    return "\x02" + body + "\x03";
}

// ---- H009 text frames ----

TEST(TextFrames, ShortTextIsOneFrameWithCountAndBytes) {
    const uint8_t ab[] = {0x41, 0x42};
    // Count 02, then 41 and 42; an empty text still gives one frame, with count 00.
    EXPECT_EQ(TextFrames(ab, 2), std::vector<std::string>{Stx("H009024142")});
    EXPECT_EQ(TextFrames(nullptr, 0), std::vector<std::string>{Stx("H00900")});
    const uint8_t kana[] = {0xB1, 0xDF};
    // Bytes above 0x7F go out as plain hex digits, B1 and DF.
    EXPECT_EQ(TextFrames(kana, 2), std::vector<std::string>{Stx("H00902B1DF")});
}

TEST(TextFrames, LongTextIsSplitWithinTheFirmwareBufferAndKeepsEveryByte) {
    std::vector<uint8_t> text(300);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = uint8_t(i * 7);
    std::vector<std::string> frames = TextFrames(text.data(), text.size());
    ASSERT_EQ(frames.size(), 3u);
    std::vector<uint8_t> carried;
    // 300 = 123 + 123 + 54; each frame is STX, H009, two count digits, two digits per byte and
    // ETX, so 8 + 2 * count bytes.
    const size_t counts[] = {123, 123, 54};
    for (size_t f = 0; f < frames.size(); ++f) {
        const std::string& frame = frames[f];
        // With its terminating zero the frame fits the board's 256-byte buffer.
        EXPECT_LE(frame.size() + 1, 256u);
        ASSERT_EQ(frame.size(), 8 + 2 * counts[f]);
        EXPECT_EQ(frame.substr(0, 5), "\x02H009");
        EXPECT_EQ(frame.back(), '\x03');
        // The count sits at offsets 5 and 6 in hex: 7B for 123, 36 for 54.
        EXPECT_EQ(std::stoul(frame.substr(5, 2), nullptr, 16), counts[f]);
        for (size_t i = 0; i < counts[f]; ++i)
            carried.push_back(uint8_t(std::stoul(frame.substr(7 + 2 * i, 2), nullptr, 16)));
    }
    EXPECT_EQ(carried, text);
    // Exactly 123 bytes still go in one frame of 254 bytes.
    EXPECT_EQ(TextFrames(text.data(), 123).size(), 1u);
    // 8 + 2 * 123 = 254, 255 with the zero; 124 bytes would need 257 and no longer fit.
    EXPECT_EQ(TextFrames(text.data(), 123)[0].size(), 254u);
}

// ---- Answers ----

struct AnswerCase {
    const char* body;
    bool accepted;
    uint16_t param; // after this body, when accepted
};

// Each sequence runs from fresh states; the states carry over between its bodies.
struct AnswerSequence {
    const char* name;
    std::vector<AnswerCase> steps;
};

class AnswerParsing : public testing::TestWithParam<AnswerSequence> {};

TEST_P(AnswerParsing, KeepsBothStatesAndReportsThem) {
    SwitchStates states;
    for (const AnswerCase& step : GetParam().steps) {
        SCOPED_TRACE(step.body);
        // Copied so a refused body can be checked to have changed neither field.
        SwitchStates before = states;
        // An exactly sized copy: reading past the body would be caught by the sanitizers.
        std::string text = step.body;
        std::vector<uint8_t> body(text.begin(), text.end());
        std::optional<uint16_t> param = ParseAnswer(states, body.data(), body.size());
        ASSERT_EQ(param.has_value(), step.accepted);
        if (step.accepted) {
            EXPECT_EQ(*param, step.param);
            EXPECT_EQ(SwitchStateParam(states), step.param);
        } else {
            EXPECT_EQ(states.tact, before.tact);
            EXPECT_EQ(states.dip, before.dip);
        }
    }
}

// Kind 1 carries the tact digit, 2 the two dip digits, 3 both, so C0235A5 gives 0x05A5 and C0223C
// then changes only dip, to 0x053C; C021 with no field is refused, while C021Z is accepted with
// tact 0, and C022G1 stops at G, leaving dip 0.
INSTANTIATE_TEST_SUITE_P(
    Bodies, AnswerParsing,
    testing::Values(
        AnswerSequence{"BothThenDip", {{"C0235A5", true, 0x05A5}, {"C0223C", true, 0x053C}}},
        AnswerSequence{
            "TactKeepsDip",
            {{"C02277", true, 0x0077}, {"C0216", true, 0x0677}, {"C0210", true, 0x0077}}},
        AnswerSequence{"LowerCaseHex", {{"C023fe7", true, 0x0FE7}, {"C022aB", true, 0x0FAB}}},
        AnswerSequence{"Ignored",
                       {{"C0235A5", true, 0x05A5},
                        {"C02", false, 0},
                        {"C021", false, 0},
                        {"X0215", false, 0},
                        {"C0245", false, 0},
                        {"C0205", false, 0},
                        {"c0215", false, 0},
                        {"", false, 0}}},
        // Fields cut short take the digits before the cut; nothing past the body is read.
        AnswerSequence{"ShortFields",
                       {{"C0221", true, 0x0001},
                        {"C0235", true, 0x0500},
                        {"C022G1", true, 0x0500},
                        {"C0237Z", true, 0x0700},
                        {"C021Z", true, 0x0000}}}),
    [](const testing::TestParamInfo<AnswerSequence>& info) { return info.param.name; });

// ---- Frame scanning ----

struct Scanned {
    FrameScanner scanner;
    std::vector<std::string> bodies;

    // Passes one chunk to Receive; each completed body is copied into bodies in order of
    // completion.
    void Feed(const std::string& bytes) {
        scanner.Receive(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                        [this](const uint8_t* body, size_t length) {
                            bodies.emplace_back(reinterpret_cast<const char*>(body), length);
                        });
    }
    // One byte per call checks that a frame split at any point between calls still comes out
    // whole.
    void FeedByteByByte(const std::string& bytes) {
        for (char c : bytes)
            Feed(std::string(1, c));
    }
};

TEST(FrameScanner, FrameSplitAnywhereYieldsOneBody) {
    Scanned s;
    s.FeedByteByByte(Stx("C0215"));
    EXPECT_EQ(s.bodies, std::vector<std::string>{"C0215"});
    // Nothing is kept once the frame is complete.
    EXPECT_EQ(s.scanner.Held(), 0u);
}

TEST(FrameScanner, GarbageBeforeAFrameGoesWithIt) {
    Scanned s;
    s.Feed("ab\x03z");
    EXPECT_EQ(s.scanner.Held(), 4u); // kept, a lone ETX included
    EXPECT_TRUE(s.bodies.empty());
    s.Feed(Stx("C0213"));
    EXPECT_EQ(s.bodies, std::vector<std::string>{"C0213"});
    EXPECT_EQ(s.scanner.Held(), 0u);
}

TEST(FrameScanner, GarbageBetweenFramesStaysUntilTheNextFrameCompletes) {
    Scanned s;
    s.Feed(Stx("C0211") + "xyz" + "\x02" + "C02");
    EXPECT_EQ(s.bodies, std::vector<std::string>{"C0211"});
    // The 7 held bytes are xyz, the STX and C02: garbage before an unfinished frame is kept, with
    // the STX at index 3.
    EXPECT_EQ(s.scanner.Held(), 7u);
    EXPECT_TRUE(s.scanner.InFrame());
    EXPECT_EQ(s.scanner.FrameStart(), 3u);
    s.Feed("222\x03"
           "tail");
    EXPECT_EQ(s.bodies, (std::vector<std::string>{"C0211", "C02222"}));
    EXPECT_EQ(s.scanner.Held(), 4u); // bytes after the ETX stay at the front
}

TEST(FrameScanner, SecondStxRestartsTheFrame) {
    Scanned s;
    s.Feed("\x02"
           "C0211\x02"
           "C0212\x03");
    // The first STX's C0211 is dropped unfinished.
    EXPECT_EQ(s.bodies, std::vector<std::string>{"C0212"});
}

TEST(FrameScanner, EmptyFrameHasAnEmptyBody) {
    Scanned s;
    s.Feed("\x02\x03");
    // STX directly followed by ETX is still delivered, as a zero-length body.
    EXPECT_EQ(s.bodies, std::vector<std::string>{""});
}

TEST(FrameScanner, EndlessGarbageIsCappedAndALaterFrameIsStillRecognised) {
    Scanned s;
    s.Feed(std::string(50000, 'x'));
    // With no STX no frame can start, so the held bytes are trimmed to kMaxHeld instead of growing
    // to 50000.
    EXPECT_LE(s.scanner.Held(), FrameScanner::kMaxHeld);
    s.Feed(Stx("C0219"));
    EXPECT_EQ(s.bodies, std::vector<std::string>{"C0219"});
}

TEST(FrameScanner, FrameThatNeverEndsIsAbandonedNotDeliveredCut) {
    Scanned s;
    s.Feed("\x02"
           "C0215" +
           std::string(20000, 'y'));
    EXPECT_LE(s.scanner.Held(), FrameScanner::kMaxHeld);
    // Passing the cap inside a frame drops the frame state as well, so its body is never delivered
    // cut short.
    EXPECT_FALSE(s.scanner.InFrame());
    s.Feed("\x03"); // the old frame's ETX arrives with its STX long gone: ignored
    EXPECT_TRUE(s.bodies.empty());
    s.Feed(Stx("C0216"));
    EXPECT_EQ(s.bodies, std::vector<std::string>{"C0216"});
}

TEST(FrameScanner, FrameStraddlingTheCapKeepsItsBody) {
    Scanned s;
    // The STX lands just before the buffer fills: dropping the older half keeps it.
    s.Feed(std::string(FrameScanner::kMaxHeld - 3, 'g'));
    // kMaxHeld - 3 + 8 bytes passes the cap by 5, while the frame itself starts 3 bytes before it.
    s.Feed(Stx("C02212"));
    EXPECT_EQ(s.bodies, std::vector<std::string>{"C02212"});
}

} // namespace
