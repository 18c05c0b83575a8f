/*
 * Drives an emulated MPU and its board through a scenario's steps and records the outcome of each
 * step. The runner listens on both serial channels and logs every byte the MPU sends together with
 * its state count. Serial waits search that log from the end of the previous match, and the
 * failure texts are searched in channel 1's log. Time is counted in MPU states: RunFor advances
 * the MPU in chunks, and WaitFor checks a condition every 0.1 ms of emulated time until it holds
 * or the timeout passes. Before each step, DropSearchedOutput trims log that no later search can
 * reach. After the first failure, Run records the remaining steps as not run.
 */
#include "scenario/scenario_runner.h"

#include "board/board_devices.h"
#include "core/h83048f.h"
#include "debugger/machine_memory.h"
#include "trace/pins.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// How often a wait looks at its condition: a pin level or LCD line held shorter than this may
// pass unseen; serial text never does, it is kept.
constexpr uint64_t kPollNanoseconds = 100000;
// A failure message quotes at most this many of the bytes a channel sent (the newest).
constexpr size_t kQuotedBytes = 200;

// Bytes as a double-quoted C string: printable ASCII as it is, \r \n \t \" \\, others \xHH.
std::string Quoted(const std::string& bytes) {
    // Control bytes other than \r, \n and \t, and bytes 0x7F and above, become \xHH. For example,
    // byte 0xB1 becomes \xB1.
    std::string text = "\"";
    for (char c : bytes) {
        const uint8_t b = uint8_t(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (c == '\r') {
            text += "\\r";
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\t') {
            text += "\\t";
        } else if (b >= 0x20 && b < 0x7F) {
            text += c;
        } else {
            char hex[5];
            // `hex` holds four characters plus the terminator.
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            text += hex;
        }
    }
    return text + "\"";
}

std::string Quoted(const std::vector<uint8_t>& bytes) {
    return Quoted(std::string(bytes.begin(), bytes.end()));
}

std::string HexBytes(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (uint8_t b : bytes) {
        char hex[4];
        // Every byte but the first gets a leading space, so {0x0D, 0x0A} becomes "0D 0A".
        std::snprintf(hex, sizeof hex, "%s%02X", text.empty() ? "" : " ", b);
        text += hex;
    }
    return text;
}

std::string DurationText(uint64_t ns) {
    char text[40];
    // 20000000 ns gives "20 ms" and 12480000 ns gives "12.480 ms". Digits below the microsecond
    // are rounded away.
    if (ns % 1000000 == 0)
        std::snprintf(text, sizeof text, "%llu ms", static_cast<unsigned long long>(ns / 1000000));
    else
        std::snprintf(text, sizeof text, "%.3f ms", double(ns) / 1e6);
    return text;
}

std::string ChannelSuffix(const Step& step) {
    // SCI1 is the default and goes unnamed; channel 0 gives " on SCI0".
    return step.channel == 1 ? "" : " on SCI" + std::to_string(step.channel);
}

std::string PinName(const Step& step) {
    // MCU pins are named by their pin text; every other part is named by its part id.
    return step.part == PartKind::Mcu ? PinText(step.pin) : step.partId;
}

std::string Hex(uint32_t value, int digits) {
    char text[16];
    // Hex(0x1234, 6) gives "H'001234".
    std::snprintf(text, sizeof text, "H'%0*X", digits, value);
    return text;
}

} // namespace

bool ScenarioResult::Passed() const {
    return Failure() == nullptr;
}

// Scans the steps in order, so the first failed step is the one returned.
const StepResult* ScenarioResult::Failure() const {
    for (const StepResult& step : steps)
        if (step.outcome == StepResult::Failed) return &step;
    return nullptr;
}

std::string DescribeStep(const Step& step) {
    switch (step.kind) {
    case StepKind::WaitSerial: return "wait-serial " + Quoted(step.bytes) + ChannelSuffix(step);
    case StepKind::WriteSerial:
        return "write-serial " +
               (step.bytesGivenAsText ? Quoted(step.bytes) : HexBytes(step.bytes)) +
               ChannelSuffix(step);
    case StepKind::SetControl: {
        char value[32];
        // %g prints 3.3 as "3.3" and 1 as "1".
        std::snprintf(value, sizeof value, "%g", step.value);
        const std::string control = step.part == PartKind::TactSwitch ? "pressed"
                                    : step.part == PartKind::Dip
                                        ? "pole" + std::to_string(step.index + 1)
                                        : "volts";
        return "set-control " + step.partId + " " + control + " " + value;
    }
    case StepKind::ExpectPin:
    case StepKind::WaitPin:
        return std::string(step.kind == StepKind::ExpectPin ? "expect-pin " : "wait-pin ") +
               PinName(step) + " " + std::to_string(int(step.value));
    case StepKind::ExpectLcd:
    case StepKind::WaitLcd:
        return std::string(step.kind == StepKind::ExpectLcd ? "expect-lcd" : "wait-lcd") +
               " line " + std::to_string(step.lcdLine) + " " + Quoted(step.text);
    case StepKind::ExpectMemory:
        return "expect-memory " + (step.symbol.empty() ? Hex(step.address, 6) : step.symbol) +
               " (" + std::to_string(step.size) + (step.size == 1 ? " byte" : " bytes") + ") " +
               std::to_string(step.expected);
    case StepKind::Delay: return "delay " + DurationText(step.nanoseconds);
    }
    // This line is reached only for a kind outside the listed enum values.
    return {};
}

// Registers this runner on both channels; the destructor clears both registrations.
ScenarioRunner::ScenarioRunner(H83048F& mpu, BoardDevices& board) : mpu_(mpu), board_(board) {
    for (int c = 0; c < 2; ++c)
        mpu_.Bridge.SetListener(c, this);
}

ScenarioRunner::~ScenarioRunner() {
    for (int c = 0; c < 2; ++c)
        mpu_.Bridge.SetListener(c, nullptr);
}

void ScenarioRunner::FailOnSerial(std::vector<std::string> texts) {
    failTexts_ = std::move(texts);
}

void ScenarioRunner::SerialByte(int channel, bool received, uint8_t byte, uint64_t state) {
    // Received bytes are ignored; only bytes the MPU sends are logged. Adding stalled_ puts the
    // stamps on the same clock as Now().
    if (received) return;
    channels_[channel].sent += char(byte);
    channels_[channel].stamps.push_back(state + stalled_);
}

uint64_t ScenarioRunner::Now() const {
    return mpu_.Trace.Now() + stalled_;
}

uint64_t ScenarioRunner::StatesFor(uint64_t ns) const {
    // States = ns × MHz / 1000, rounded to the nearest state. For example, 100000 ns at 25 MHz is
    // 2500 states.
    return uint64_t(std::llround(double(ns) * mpu_.ClockMHz / 1000.0));
}

double ScenarioRunner::Milliseconds(uint64_t states) const {
    // 2500 states at 25 MHz is 0.1 ms.
    return double(states) / (mpu_.ClockMHz * 1000.0);
}

void ScenarioRunner::RunFor(uint64_t states) {
    while (states > 0) {
        // Each chunk is capped at 0x40000000 so that it fits RunStates' 32-bit argument.
        const uint32_t chunk = uint32_t(std::min<uint64_t>(states, 0x40000000));
        const uint64_t before = Now();
        mpu_.RunStates(chunk);
        const uint64_t ran = Now() - before;
        // A run may end an instruction past the budget; an MPU that cannot run lets time pass.
        if (ran == 0) stalled_ += chunk;
        // Subtracts the larger of what ran and the chunk, but no more than what remains. If 2500
        // states are asked for and 2504 run, the loop ends. When nothing ran, stalled_ grows by
        // the chunk, so Now() still moves and waits still reach their timeout.
        states -= std::min<uint64_t>(states, std::max<uint64_t>(ran, chunk));
    }
}

std::string ScenarioRunner::FailureTextSeen() {
    const std::string& sent = channels_[1].sent;
    for (const std::string& text : failTexts_) {
        // Once a text has been seen it stays set, and later calls return it without searching.
        if (!failSeen_.empty()) break;
        // A text may straddle the previous look's end.
        const size_t from = failChecked_ >= text.size() ? failChecked_ - text.size() + 1 : 0;
        if (sent.find(text, from) != std::string::npos) failSeen_ = text;
    }
    // Moves to the end of the log even when there are no texts to search for.
    failChecked_ = sent.size();
    return failSeen_;
}

void ScenarioRunner::DropSearchedOutput() {
    // Erasing happens only once at least 1 MiB can be dropped, not on every step.
    constexpr size_t kKeep = 1 << 20;
    for (int c = 0; c < 2; ++c) {
        Channel& channel = channels_[c];
        // Bytes before searchFrom can never be part of a later wait-serial match.
        size_t drop = channel.searchFrom;
        if (c == 1 && !failTexts_.empty()) {
            size_t longest = 0;
            for (const std::string& text : failTexts_)
                longest = std::max(longest, text.size());
            // On SCI1, the last longest-text-minus-one bytes before failChecked_ are also kept,
            // because the next FailureTextSeen rereads them.
            drop = std::min(drop, failChecked_ >= longest ? failChecked_ - longest + 1 : 0);
        }
        if (drop < kKeep) continue;
        channel.sent.erase(0, drop);
        // Keeps stamps index-aligned with the sent bytes.
        channel.stamps.erase(channel.stamps.begin(), channel.stamps.begin() + ptrdiff_t(drop));
        channel.searchFrom -= drop;
        // Shifts failChecked_ with the log; the min stops it from wrapping below zero.
        if (c == 1) failChecked_ -= std::min(failChecked_, drop);
    }
}

template <typename Condition>
ScenarioRunner::Waited ScenarioRunner::WaitFor(uint64_t states, Condition met) {
    // A poll period of at least one state guarantees that each pass advances time.
    const uint64_t start = Now(), poll = std::max<uint64_t>(1, StatesFor(kPollNanoseconds));
    for (;;) {
        // The condition is tested before any run, so a condition that already holds passes after
        // zero time.
        if (met()) return {true, Now()};
        const uint64_t elapsed = Now() - start;
        // A failure text seen on SCI1 ends the wait early, with met false.
        if (elapsed >= states || !FailureTextSeen().empty()) return {false, Now()};
        // The last run is trimmed to what is left of the timeout.
        RunFor(std::min(poll, states - elapsed));
    }
}

bool ScenarioRunner::PinLevel(const Step& step) const {
    if (step.part == PartKind::Led) return board_.LedLit(step.index);
    // An LED's level comes from the board; any other pin reads its bit in the traced port levels.
    return mpu_.Trace.PortLevels(mpu_, PinPortIndex(step.pin)) >> PinBit(step.pin) & 1;
}

std::string ScenarioRunner::LcdLine(int line) const {
    std::string text = LcdLineText(board_.Lcd(), line - 1);
    // The scenario's line number starts at 1. Trailing spaces are trimmed, so "HELLO" matches a
    // padded LCD line.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

StepResult ScenarioRunner::RunStep(const Step& step) {
    // Trimming happens before the step starts timing.
    DropSearchedOutput();
    StepResult result;
    result.description = DescribeStep(step);
    result.outcome = StepResult::Passed;
    const uint64_t start = Now();
    auto fail = [&](std::string reason) {
        result.outcome = StepResult::Failed;
        result.reason = std::move(reason);
    };
    auto waited = [&](uint64_t at) {
        result.timed = true;
        result.milliseconds = Milliseconds(at - start);
    };

    switch (step.kind) {
    case StepKind::WaitSerial: {
        Channel& channel = channels_[step.channel];
        const std::string text(step.bytes.begin(), step.bytes.end());
        // `looked` records how far the previous poll searched.
        size_t found = std::string::npos, looked = channel.searchFrom;
        const Waited w = WaitFor(StatesFor(step.nanoseconds), [&] {
            // Only what is new, and the bytes before it that could begin the text.
            const size_t from =
                std::max(channel.searchFrom, looked >= text.size() ? looked - text.size() + 1 : 0);
            found = channel.sent.find(text, from);
            looked = channel.sent.size();
            return found != std::string::npos;
        });
        if (w.met) {
            const size_t end = found + text.size();
            // The text was complete when its last byte went out (never before this step began).
            waited(std::max(start, channel.stamps[end - 1]));
            // The next wait on this channel searches after this match, so a repeated text needs a
            // new occurrence.
            channel.searchFrom = end;
        } else {
            waited(w.at);
            std::string searched = channel.sent.substr(channel.searchFrom);
            std::string prefix;
            // Only the newest 200 bytes are quoted, after "...".
            if (searched.size() > kQuotedBytes) {
                searched.erase(0, searched.size() - kQuotedBytes);
                prefix = "...";
            }
            fail("not seen within " + DurationText(step.nanoseconds) + "; SCI" +
                 std::to_string(step.channel) + " sent " + prefix + Quoted(searched));
        }
        break;
    }
    case StepKind::WriteSerial:
        // Injection does not run the MPU and the step is not timed.
        mpu_.Bridge.Inject(step.channel, step.bytes.data(), step.bytes.size());
        break;
    case StepKind::SetControl:
        if (step.part == PartKind::TactSwitch) {
            board_.SetTactSwitch(step.index, step.value != 0);
        } else if (step.part == PartKind::Dip) {
            // Changes one pole and keeps the rest; index 2 is bit 0x04.
            const uint8_t bit = uint8_t(1u << step.index);
            board_.SetDipSwitch(
                uint8_t(step.value != 0 ? board_.DipSwitch() | bit : board_.DipSwitch() & ~bit));
        } else {
            mpu_.AnalogVoltages[step.index] = step.value;
        }
        break;
    case StepKind::ExpectPin:
        // Checked at once, without running the MPU.
        if (PinLevel(step) != (step.value != 0))
            fail(PinName(step) + " is " + (PinLevel(step) ? "1" : "0"));
        break;
    case StepKind::WaitPin: {
        const Waited w = WaitFor(StatesFor(step.nanoseconds),
                                 [&] { return PinLevel(step) == (step.value != 0); });
        waited(w.at);
        if (!w.met)
            fail(PinName(step) + " still " + (PinLevel(step) ? "1" : "0") + " after " +
                 DurationText(step.nanoseconds));
        break;
    }
    case StepKind::ExpectLcd:
        if (LcdLine(step.lcdLine) != step.text)
            fail("line " + std::to_string(step.lcdLine) + " is " + Quoted(LcdLine(step.lcdLine)));
        break;
    case StepKind::WaitLcd: {
        const Waited w = WaitFor(StatesFor(step.nanoseconds),
                                 [&] { return LcdLine(step.lcdLine) == step.text; });
        waited(w.at);
        if (!w.met)
            fail("not shown within " + DurationText(step.nanoseconds) + "; line " +
                 std::to_string(step.lcdLine) + " is " + Quoted(LcdLine(step.lcdLine)));
        break;
    }
    case StepKind::ExpectMemory: {
        uint8_t bytes[4] = {};
        // Reads `size` bytes, up to four; an unreadable address fails the step.
        if (!MachineMemory(mpu_).Read(step.address, uint32_t(step.size), bytes)) {
            fail("cannot read memory at " + Hex(step.address, 6));
            break;
        }
        uint32_t value = 0;
        // The most significant byte comes first, so bytes 12 34 give 0x1234.
        for (int i = 0; i < step.size; ++i)
            value = value << 8 | bytes[i];
        if (value != step.expected)
            fail("is " + std::to_string(value) + " (" + Hex(value, 2 * step.size) + ") at " +
                 Hex(step.address, 6));
        break;
    }
    case StepKind::Delay: {
        // The condition never holds, so the delay runs its full time unless a failure text ends
        // it; that text then fails the step below.
        WaitFor(StatesFor(step.nanoseconds), [] { return false; });
        break;
    }
    }
    // Every step that would pass is also checked for a failure text, including steps that ran no
    // time.
    if (result.outcome == StepResult::Passed)
        if (const std::string text = FailureTextSeen(); !text.empty())
            fail("SCI1 sent the failure text " + Quoted(text));
    return result;
}

ScenarioResult ScenarioRunner::Run(const Scenario& scenario) {
    ScenarioResult result;
    result.name = scenario.name;
    result.file = scenario.file;
    const uint64_t start = Now();
    bool failed = false;
    for (const Step& step : scenario.steps) {
        // A skipped step keeps the default NotRun outcome and gets no reason.
        if (failed) {
            StepResult skipped;
            skipped.description = DescribeStep(step);
            result.steps.push_back(skipped);
            continue;
        }
        result.steps.push_back(RunStep(step));
        failed = result.steps.back().outcome == StepResult::Failed;
    }
    // Emulated seconds from the first step to the last one run.
    result.seconds = Milliseconds(Now() - start) / 1000.0;
    return result;
}
