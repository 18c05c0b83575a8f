#pragma once

#include "peripherals/serial_bridge.h"
#include "scenario/scenario.h"

#include <cstdint>
#include <string>
#include <vector>

class BoardDevices;
class H83048F;

struct StepResult {
    enum Outcome { Passed, Failed, NotRun } outcome = NotRun;
    std::string description; // what the step does: wait-serial "P4=F0"
    std::string reason;      // why it failed
    bool timed = false;      // a wait: `milliseconds` is how long it waited
    double milliseconds = 0;
};

struct ScenarioResult {
    std::string name;
    std::string file;
    std::vector<StepResult> steps;
    double seconds = 0; // emulated time the scenario ran
    bool Passed() const;
    // The first failed step, or null.
    const StepResult* Failure() const;
};

// What a step does, as reports name it.
std::string DescribeStep(const Step& step);

// Runs scenarios on an MPU and its board, at the run loop's full speed, in steps of emulated
// time: a wait looks at its condition every 0.1 ms of emulated time and a serial wait takes the
// time of the byte that completed the text. Nothing depends on the host (no wall clock, no
// threads), so the same scenario on the same ROM gives the same result every time.
//
// The caller resets the MPU (and starts the board) before Run; the runner listens to both
// serial channels from its construction, and the output before the first step counts.
class ScenarioRunner final : public SerialListener {
  public:
    ScenarioRunner(H83048F& mpu, BoardDevices& board);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    // Texts that fail the running step as soon as SCI1 sends them.
    void FailOnSerial(std::vector<std::string> texts);

    // Runs the steps in order; after the first failure the rest are not run.
    ScenarioResult Run(const Scenario& scenario);


    void SerialByte(int channel, bool received, uint8_t byte, uint64_t state) override;

  private:
    struct Channel {
        std::string sent;
        std::vector<uint64_t> stamps; // the state count of each byte sent
        size_t searchFrom = 0;        // wait-serial looks after the previous match
    };
    struct Waited {
        bool met;
        uint64_t at; // when the condition was met, else when the wait gave up
    };

    StepResult RunStep(const Step& step);
    // Runs until `met` holds (looked at every poll period and at the start) or `states` have
    // passed; a failure text seen on SCI1 ends the wait too.
    template <typename Condition> Waited WaitFor(uint64_t states, Condition met);
    void RunFor(uint64_t states);
    uint64_t Now() const;
    uint64_t StatesFor(uint64_t nanoseconds) const;
    double Milliseconds(uint64_t states) const;
    bool PinLevel(const Step& step) const;
    std::string LcdLine(int line) const;
    // A failure text SCI1 has sent, or empty. Each call looks only at what is new.
    std::string FailureTextSeen();
    // Drops the output that no wait or failure text can look at any more, so a chatty firmware
    // costs neither memory nor search time.
    void DropSearchedOutput();

    H83048F& mpu_;
    BoardDevices& board_;
    Channel channels_[2];
    std::vector<std::string> failTexts_;
    size_t failChecked_ = 0; // SCI1's output up to here holds no failure text
    std::string failSeen_;
    uint64_t stalled_ = 0; // states that passed while the MPU could not run
};
