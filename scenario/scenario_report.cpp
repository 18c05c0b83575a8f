/*
 * Turns scenario results into TAP text and a JUnit XML document. StepLine gives the one-line text
 * of a step that both formats use: the description, then the failure reason or, for a timed step,
 * its duration. TapLines numbers steps with a counter that the caller keeps between scenarios, so
 * several scenarios form one TAP stream under a single TapPlan. JUnitReport makes each scenario
 * one test case and numbers its steps from 1 in system-out.
 */
#include "scenario/scenario_report.h"

#include <cstdio>

namespace {

// '#' starts a directive in a TAP line; a description carries it escaped.
std::string TapText(const std::string& text) {
    // A '#' gets a backslash in front of it, so "step #3" becomes "step \#3". A backslash that is
    // already in the text is not doubled.
    std::string escaped;
    for (char c : text) {
        if (c == '#') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string StepLine(const StepResult& step) {
    std::string line = step.description;
    // A failed step shows its reason instead of its time, even when it was timed.
    if (step.outcome == StepResult::Failed) return line + ": " + step.reason;
    if (step.timed) {
        char time[40];
        // With 12.48 ms this appends " (12.480 ms)".
        std::snprintf(time, sizeof time, " (%.3f ms)", step.milliseconds);
        line += time;
    }
    return line;
}

// Text for XML character data and attribute values; characters XML 1.0 forbids become '?'.
std::string Xml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += "&#10;"; break;
        // Newline becomes a character reference so that it survives inside attribute values, and
        // tab is kept. Bytes 0x80 and above pass unchanged, because the uint8_t cast stops them
        // from counting as below 0x20. Apostrophes need no escape because every attribute here is
        // delimited by double quotes.
        default: out += (uint8_t(c) < 0x20 && c != '\t') ? '?' : c;
        }
    }
    return out;
}

std::string Seconds(double seconds) {
    char text[32];
    // Gives six decimals, so 0.0125 s becomes "0.012500".
    std::snprintf(text, sizeof text, "%.6f", seconds);
    return text;
}

} // namespace

std::string TapPlan(size_t steps) {
    return "1.." + std::to_string(steps) + "\n";
}

// `number` goes up once per step, skipped steps included, so the next call carries on the
// numbering.
std::string TapLines(const ScenarioResult& result, size_t& number) {
    std::string text = "# " + result.name + " (" + result.file + ")\n";
    for (const StepResult& step : result.steps) {
        const std::string n = std::to_string(number++);
        switch (step.outcome) {
        case StepResult::Passed: text += "ok " + n + " - " + TapText(StepLine(step)) + "\n"; break;
        case StepResult::Failed:
            text += "not ok " + n + " - " + TapText(StepLine(step)) + "\n";
            break;
        // A step that was not run is reported as "ok" with the SKIP directive. Its own '#'
        // characters are escaped, so only this directive is read as one.
        case StepResult::NotRun:
            text += "ok " + n + " - " + TapText(step.description) +
                    " # SKIP not run after a failed step\n";
            break;
        }
    }
    return text;
}

std::string JUnitReport(const std::vector<ScenarioResult>& results, const std::string& suite) {
    // Failures are counted per scenario, not per step, to match tests=, which is the number of
    // scenarios. errors is always 0.
    size_t failures = 0;
    double seconds = 0;
    for (const ScenarioResult& result : results) {
        failures += result.Passed() ? 0 : 1;
        seconds += result.seconds;
    }
    // The same attribute string goes on both testsuites and the single testsuite.
    const std::string counts = " tests=\"" + std::to_string(results.size()) + "\" failures=\"" +
                               std::to_string(failures) + "\" errors=\"0\" time=\"" +
                               Seconds(seconds) + "\"";
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites" + counts +
                      ">\n  <testsuite name=\"" + Xml(suite) + "\"" + counts + ">\n";
    for (const ScenarioResult& result : results) {
        xml += "    <testcase name=\"" + Xml(result.name) + "\" classname=\"" + Xml(suite) +
               "\" file=\"" + Xml(result.file) + "\" time=\"" + Seconds(result.seconds) + "\">\n";
        std::string steps;
        size_t number = 1;
        for (const StepResult& step : result.steps) {
            // Failure() returns the first failed step, so the address comparison writes at most
            // one failure element per test case, at that step's 1-based number.
            if (const StepResult* failure = result.Failure(); failure == &step)
                xml += "      <failure type=\"step\" message=\"step " + std::to_string(number) +
                       ": " + Xml(StepLine(step)) + "\"/>\n";
            // Each line stays raw here; the whole block is escaped once when it is written, where
            // its newlines become &#10;.
            steps += (step.outcome == StepResult::Passed   ? "ok "
                      : step.outcome == StepResult::Failed ? "not ok "
                                                           : "not run ") +
                     std::to_string(number++) + " - " + StepLine(step) + "\n";
        }
        xml += "      <system-out>" + Xml(steps) + "</system-out>\n    </testcase>\n";
    }
    return xml + "  </testsuite>\n</testsuites>\n";
}
