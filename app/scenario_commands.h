#pragma once

#include "scenario/scenario_recorder.h"
#include "scenario/scenario_runner.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class CBoardControl;
class CMainFrame;
class H83048F;
class QAction;
class QDialog;
class QMenu;

// Command identifiers of the scenario commands (in the 設定 menu).
enum ScenarioCommandId : int {
    ID_SCENARIO_RECORD = 32810,
    ID_SCENARIO_EXPECT = 32811,
    ID_SCENARIO_RUN = 32812,
};

// The scenario commands of Corvane's 設定 menu:
// - "シナリオ記録" (a toggle) resets the MPU and records the session at the board: switch
//   presses, DIP changes, the A/D voltages and the bytes typed into a serial monitor become
//   steps at their emulated times; switching it off saves the scenario as a YAML file that
//   corvane-run replays.
// - "期待値を追加" adds what the board shows now (the serial output since the last
//   expectations, both LCD lines, both LEDs) as wait steps.
// - "シナリオ実行" runs a scenario file on a fresh machine with the loaded ROM, as corvane-run
//   does, and shows each step's result.
class ScenarioCommands : public QObject {
    Q_OBJECT

  public:
    ScenarioCommands(CMainFrame& frame, H83048F& cpu, QMenu& menu);
    ~ScenarioCommands() override;

    QAction* Action(int commandId) const;
    bool Recording() const { return recorder_ != nullptr; }

    void StartRecording();
    void AddExpectations();
    // Ends the recording; saves it to `path` unless that is empty. False, with the reason in
    // `error`, when the file cannot be written.
    bool StopRecording(const QString& path, QString* error = nullptr);
    // The A/D dialog may have changed the voltages.
    void AnalogVoltagesSet();
    // Runs the scenario file on the loaded ROM and shows the results; nothing, with the reason
    // in `error`, for a file that cannot be read or is refused.
    std::optional<ScenarioResult> RunFile(const QString& path, QString* error = nullptr);
    // The window of the last run's results, or null.
    QDialog* ResultWindow() const { return results_; }

  private:
    void OnRecord(bool on);
    void OnRun();
    void OnControl(int controlId, int code, CBoardControl* control);
    void UpdateStates();
    void ShowResult(const ScenarioResult& result);
    uint64_t Now() const;

    CMainFrame& frame_;
    H83048F& cpu_;
    QAction* record_;
    QAction* expect_;
    QAction* run_;
    std::unique_ptr<ScenarioRecorder> recorder_;
    uint8_t dip_ = 0;
    double voltages_[8] = {};
    QDialog* results_ = nullptr;
};
