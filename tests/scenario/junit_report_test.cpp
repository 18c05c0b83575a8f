// corvane-run --junit: the report read back with an XML parser as a CI system reads it.

#include "tests/scenario/scenario_files.h"
#include "tests/support/corvane_run_process.h"

#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// One testcase element read back: failed and failure stay at their defaults unless a failure
// element follows it.
struct TestCase {
    QString name, classname, time, failure;
    bool failed = false;
};

TEST(JUnitReport, OneTestCasePerScenarioWithTheFailingStep) {
    const std::string passing = WriteScenario("passing.yaml", kPassing);
    const std::string failing = WriteScenario("failing.yaml", kFailing);
    const std::string report = ScenarioTempDir() + "report.xml";
    ProcessResult r = RunCorvaneRun(
        {"--scenario", passing, "--scenario", failing, "--junit", report, ScenarioBoardRom()});
    // Exit code 1 because one of the two scenarios fails, yet the report must still be written
    // with both of them.
    EXPECT_EQ(r.exitCode, 1) << r.err;

    QFile file(QString::fromStdString(report));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString suite, tests, failures;
    std::vector<TestCase> cases;
    while (!xml.atEnd()) {
        // Only opening tags matter here: attributes are taken from each testsuite, testcase and
        // failure element as it opens, and text and end tags are skipped.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = xml.attributes();
        if (xml.name() == u"testsuite") {
            suite = a.value("name").toString();
            tests = a.value("tests").toString();
            failures = a.value("failures").toString();
        } else if (xml.name() == u"testcase") {
            cases.push_back({a.value("name").toString(),
                             a.value("classname").toString(),
                             a.value("time").toString(),
                             {}});
        } else if (xml.name() == u"failure") {
            // A failure element is attached to the testcase opened just before it, so cases.back()
            // is the case it belongs to.
            cases.back().failed = true;
            cases.back().failure = a.value("message").toString();
        }
    }
    // A truncated or malformed report fails here rather than passing on whatever was read before
    // the error.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(suite, "scenario_board.mot");
    EXPECT_EQ(tests, "2");
    EXPECT_EQ(failures, "1");
    ASSERT_EQ(cases.size(), 2u);
    EXPECT_EQ(cases[0].name, "switches");
    EXPECT_EQ(cases[0].classname, "scenario_board.mot");
    EXPECT_FALSE(cases[0].failed);
    // The passing scenario's time must be above 10 ms, so a time is recorded for each testcase
    // rather than left at zero.
    EXPECT_GT(cases[0].time.toDouble(), 0.01);
    EXPECT_EQ(cases[1].name, "never");
    EXPECT_TRUE(cases[1].failed);
    // The message gives the step's position (2, the wait after READY in kFailing), its
    // description, and only what SCI1 sent after the READY match.
    EXPECT_EQ(cases[1].failure, "step 2: wait-serial \"NEVER\": not seen within 50 ms; SCI1 sent "
                                "\"\\r\\nP4=F0 P2=FF\\r\\n\"");
}

} // namespace
