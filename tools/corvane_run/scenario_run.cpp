/*
 * Runs corvane-run's scenarios and reports them as TAP, with JUnit XML on request.
 * RunScenarioOptions loads every scenario file and adds one built from --expect-serial and
 * --fail-serial. It checks the ROM once, resolves symbols when a step needs them and prints the
 * TAP plan for all steps. It then runs each scenario with RunOne on a fresh machine. It returns 2
 * for a setup failure, 1 when a scenario fails and 0 otherwise.
 */
#include "tools/corvane_run/scenario_run.h"
#include "tools/corvane_run/runner.h"

#include "board/board_devices.h"
#include "core/h83048f.h"
#include "debugger/coff_symbols.h"
#include "debugger/rom_symbols.h"
#include "loader/srecord_loader.h"
#include "scenario/scenario_loader.h"
#include "scenario/scenario_report.h"
#include "trace/serial_text.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

constexpr char kCommandLine[] = "command line";

// --expect-serial and --fail-serial as a scenario: the texts in order, each within --ms; with
// only failure texts, a run of --ms.
Scenario CommandLineScenario(const RunOptions& options) {
    Scenario scenario;
    scenario.file = kCommandLine;
    scenario.name = options.expectSerial.empty() ? "--fail-serial" : "--expect-serial";
    // Each wait gets the whole --ms: 1000 ms gives 1000000000 ns for every text, not a share of
    // it.
    const uint64_t ns = uint64_t(options.milliseconds) * 1000000;
    for (const std::string& text : options.expectSerial) {
        Step step;
        step.kind = StepKind::WaitSerial;
        step.bytes = SerialTextBytes(text, LineEnding::None);
        step.nanoseconds = ns;
        scenario.steps.push_back(step);
    }
    // With only --fail-serial texts, a single Delay of --ms keeps the machine running while those
    // texts are watched for.
    if (scenario.steps.empty()) {
        Step step;
        step.kind = StepKind::Delay;
        step.nanoseconds = ns;
        scenario.steps.push_back(step);
    }
    return scenario;
}

bool NeedsSymbols(const std::vector<Scenario>& scenarios) {
    for (const Scenario& scenario : scenarios)
        for (const Step& step : scenario.steps)
            if (step.kind == StepKind::ExpectMemory && !step.symbol.empty()) return true;
    return false;
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // Fails when fewer bytes were written or when closing reports an error.
    return std::fclose(out) == 0 && written;
}

// One scenario on a machine of its own, fresh from the reset, as corvane-run starts one.
ScenarioResult RunOne(const RunOptions& options, const Scenario& scenario) {
    auto mpu = std::make_unique<H83048F>(options.clockMHz);
    RomLoadReport report;
    // The load result is not checked here because RunScenarioOptions loaded the same file before
    // any run.
    LoadRomFile(options.rom.c_str(), mpu->GetMemoryImage(), report);
    mpu->McuMode = options.mode;
    // Scenarios run at full speed, without pacing against the wall clock.
    mpu->MaximumSpeed = true;
    mpu->ChipExactRequested = options.chipExact;
    TellInterruptsThroughMask(*mpu);
    BoardDevices board(*mpu);
    ScenarioRunner runner(*mpu, board);
    runner.FailOnSerial(options.failSerial);
    mpu->Reset();
    board.StartUp();
    // Voltages are set after Reset, which zeroes every input.
    for (const AnalogInput& input : options.analogInputs)
        mpu->AnalogVoltages[input.channel] = input.volts;
    return runner.Run(scenario);
}

} // namespace

int RunScenarioOptions(const RunOptions& options) {
    std::vector<Scenario> scenarios;
    for (const std::string& path : options.scenarios) {
        std::string error;
        std::optional<Scenario> scenario = LoadScenarioFile(path, error);
        if (!scenario) {
            std::fprintf(stderr, "corvane-run: %s\n", error.c_str());
            return 2;
        }
        scenarios.push_back(std::move(*scenario));
    }
    // The command-line scenario runs last; it is also added when no file is given, which covers
    // failure texts alone.
    if (!options.expectSerial.empty() || options.scenarios.empty())
        scenarios.push_back(CommandLineScenario(options));

    // The ROM is checked once; each scenario loads it into a machine of its own.
    {
        // The checking machine lives only in this block and is freed before any scenario runs.
        auto image = std::make_unique<H83048F>(options.clockMHz);
        RomLoadReport report;
        if (!LoadRomFile(options.rom.c_str(), image->GetMemoryImage(), report)) {
            std::fprintf(stderr, "corvane-run: cannot load ROM file %s\n",
                         RomRefusalText(options.rom, report).c_str());
            return 2;
        }
        for (const std::string& warning : RomWarningTexts(options.rom, report))
            std::fprintf(stderr, "corvane-run: warning: %s\n", warning.c_str());
    }
    // Symbols are read only when an ExpectMemory step names one; a failed read passes a null
    // table, and note carries the reason into ResolveScenarioSymbols's error.
    if (NeedsSymbols(scenarios)) {
        const std::string path = SymbolFileFor(options.rom);
        std::string why;
        std::optional<SymbolTable> symbols = ReadSymbolsFile(path, &why);
        const std::string note = symbols ? "not among the symbols of " + path : path + ": " + why;
        for (Scenario& scenario : scenarios) {
            std::string error;
            if (!ResolveScenarioSymbols(scenario, symbols ? &*symbols : nullptr, note, error)) {
                std::fprintf(stderr, "corvane-run: %s\n", error.c_str());
                return 2;
            }
        }
    }

    size_t steps = 0;
    for (const Scenario& scenario : scenarios)
        steps += scenario.steps.size();
    // The plan counts every step of every scenario before any of them runs.
    std::fputs(TapPlan(steps).c_str(), stdout);
    std::vector<ScenarioResult> results;
    size_t number = 1;
    bool passed = true;
    for (const Scenario& scenario : scenarios) {
        results.push_back(RunOne(options, scenario));
        passed = passed && results.back().Passed();
        std::fputs(TapLines(results.back(), number).c_str(), stdout);
        // Flushed after each scenario so that its TAP lines appear while later scenarios run.
        std::fflush(stdout);
    }
    if (!options.junitPath.empty()) {
        // The JUnit suite is named after the ROM's file name without its folder.
        const std::string suite = std::filesystem::path(options.rom).filename().string();
        if (!WriteFile(options.junitPath, JUnitReport(results, suite))) {
            std::fprintf(stderr, "corvane-run: --junit %s: cannot write the report\n",
                         options.junitPath.c_str());
            return 2;
        }
    }
    return passed ? 0 : 1;
}
