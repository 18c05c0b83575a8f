// The scenario commands of the 設定 menu: a session at the board recorded, saved, and replayed
// to the same result by シナリオ実行 and by corvane-run; a failing scenario's step shown.

#include "app/child_view.h"
#include "app/scenario_commands.h"
#include "app_fixture.h"
#include "board/ui/tactsw_control.h"
#include "core/h83048f.h"
#include "tests/support/corvane_run_process.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

class ScenarioCommandsTest : public AppFixture {
  protected:
    ScenarioCommands& Scenarios() { return *Frame().Scenarios(); }
    CTactSWControl* Switch(int number) {
        for (CTactSWControl* tact : Frame().View()->findChildren<CTactSWControl*>())
            if (tact->ControlId() == 100 + number) return tact;
        return nullptr;
    }
    // In a folder of the test's own: other test programs run at the same time.
    QString Path(const char* name) { return folder_.filePath(QString::fromLatin1(name)); }

  private:
    QTemporaryDir folder_;
};

TEST_F(ScenarioCommandsTest, RecordedSessionReplaysToTheSameResult) {
    Start();
    QStringList items;
    for (QAction* item : Frame().menuBar()->actions()[2]->menu()->actions())
        items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(items, (QStringList{"H8/3048F設定(&M)...", "A/D変換値設定(&A)...", "-",
                                  "シナリオ記録(&C)", "期待値を追加(&E)", "シナリオ実行(&N)..."}));
    EXPECT_FALSE(Scenarios().Action(ID_SCENARIO_EXPECT)->isEnabled());

    ASSERT_TRUE(Frame().LoadRom(QStringLiteral(SCENARIO_BOARD_MOT)));
    app->SetRunFlag(true);
    RunSlices(5);
    // Recording starts from a reset, as a replay does.
    Scenarios().Action(ID_SCENARIO_RECORD)->trigger();
    ASSERT_TRUE(Scenarios().Recording());
    EXPECT_TRUE(Scenarios().Action(ID_SCENARIO_RECORD)->isChecked());
    EXPECT_TRUE(Scenarios().Action(ID_SCENARIO_EXPECT)->isEnabled());
    RunSlices(3);
    Scenarios().Action(ID_SCENARIO_EXPECT)->trigger();
    QTest::mousePress(Switch(2), Qt::LeftButton);
    RunSlices(2);
    const uint8_t typed[] = {'h', 'i'};
    Cpu().Bridge.Inject(1, typed, sizeof typed); // as the serial monitor's input line sends
    RunSlices(1);
    Cpu().AnalogVoltages[2] = 3.25; // as the A/D dialog sets them
    Scenarios().AnalogVoltagesSet();
    QTest::mouseRelease(Switch(2), Qt::LeftButton);
    RunSlices(2);
    Scenarios().Action(ID_SCENARIO_EXPECT)->trigger();
    const QString path = Path("session.yaml");
    ASSERT_TRUE(Scenarios().StopRecording(path));
    EXPECT_FALSE(Scenarios().Action(ID_SCENARIO_RECORD)->isChecked());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString yaml = QString::fromUtf8(file.readAll());
    // The steps in the order they happened, with delays between them.
    qsizetype at = 0;
    for (const char* step :
         {"wait-serial: {text: \"READY\\r\\nP4=F0 P2=FF\\r\\n\"}",
          "set-control: {part-id: sw2, control: pressed, value: 1}", "- delay: 40",
          "write-serial: {text: \"hi\"}",
          "set-control: {part-id: ain2, control: volts, value: 3.25}",
          "set-control: {part-id: sw2, control: pressed, value: 0}",
          "wait-lcd: {line: 2, text: \"RX i\"}", "wait-pin: {part-id: led2, value: 0}"}) {
        const qsizetype found = yaml.indexOf(QString::fromUtf8(step), at);
        EXPECT_GE(found, at) << step << "\n" << yaml.toStdString();
        at = std::max(at, found);
    }

    QString error;
    const std::optional<ScenarioResult> result = Scenarios().RunFile(path, &error);
    ASSERT_TRUE(result) << error.toStdString();
    EXPECT_TRUE(result->Passed()) << yaml.toStdString();
    ASSERT_NE(Scenarios().ResultWindow(), nullptr);
    EXPECT_TRUE(Scenarios().ResultWindow()->isVisible());
    EXPECT_EQ(Scenarios().ResultWindow()->findChild<QListWidget*>()->count(),
              int(result->steps.size()));

    const ProcessResult replay =
        RunCorvaneRun({"--scenario", path.toStdString(), SCENARIO_BOARD_MOT});
    EXPECT_EQ(replay.exitCode, 0) << replay.out << replay.err;
}

TEST_F(ScenarioCommandsTest, RunShowsTheFailingStep) {
    Start();
    ASSERT_TRUE(Frame().LoadRom(QStringLiteral(SCENARIO_BOARD_MOT)));
    const QString path = Path("failing.yaml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "name: lcd\nversion: 1\nsteps:\n  - wait-lcd: { line: 1, text: BYE, timeout: 30ms }\n"
        "  - delay: 1ms\n");
    file.close();
    const std::optional<ScenarioResult> result = Scenarios().RunFile(path);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->Passed());
    const QListWidget* list = Scenarios().ResultWindow()->findChild<QListWidget*>();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "not ok 1 - wait-lcd line 1 \"BYE\": not shown within 30 ms; "
                                     "line 1 is \"HELLO\"");
    EXPECT_EQ(list->item(0)->foreground().color(), QColor(Qt::red));

    // A refused file names its place; nothing runs.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("name: x\nversion: 1\nsteps:\n  - blink: led1\n");
    file.close();
    QString error;
    EXPECT_FALSE(Scenarios().RunFile(path, &error));
    EXPECT_TRUE(error.endsWith("failing.yaml:4:5: unknown step \"blink\" (steps: wait-serial, "
                               "write-serial, set-control, expect-pin, wait-pin, expect-lcd, "
                               "wait-lcd, expect-memory, delay)"))
        << error.toStdString();
}

} // namespace
