#include "app/scenario_commands.h"

#include "app/child_view.h"
#include "app/main_frame.h"
#include "app/message_box.h"
#include "board/board_devices.h"
#include "board/board_wiring.h"
#include "board/ui/board_control.h"
#include "board/ui/dipsw_control.h"
#include "board/ui/led_control.h"
#include "board/ui/tactsw_control.h"
#include "board/ui/wnd_sc1602.h"
#include "core/h83048f.h"
#include "debugger/coff_symbols.h"
#include "debugger/rom_symbols.h"
#include "loader/srecord_loader.h"
#include "scenario/scenario_loader.h"
#include "scenario/scenario_report.h"
#include "scenario/scenario_writer.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kFilter = QStringLiteral("シナリオ (*.yaml *.yml)");

} // namespace

ScenarioCommands::ScenarioCommands(CMainFrame& frame, H83048F& cpu, QMenu& menu)
    : QObject(&frame), frame_(frame), cpu_(cpu) {
    menu.addSeparator();
    record_ = menu.addAction(QStringLiteral("シナリオ記録(&C)"));
    record_->setCheckable(true);
    record_->setStatusTip(QStringLiteral("ボードの操作をシナリオとして記録します"));
    expect_ = menu.addAction(QStringLiteral("期待値を追加(&E)"));
    expect_->setStatusTip(
        QStringLiteral("LCD、LED、前回からのシリアル出力を期待値としてシナリオに追加します"));
    run_ = menu.addAction(QStringLiteral("シナリオ実行(&N)..."));
    run_->setStatusTip(QStringLiteral("シナリオファイルを読み込んだROMで実行し、結果を表示します"));
    record_->setData(int(ID_SCENARIO_RECORD));
    expect_->setData(int(ID_SCENARIO_EXPECT));
    run_->setData(int(ID_SCENARIO_RUN));
    connect(record_, &QAction::triggered, this, &ScenarioCommands::OnRecord);
    connect(expect_, &QAction::triggered, this, &ScenarioCommands::AddExpectations);
    connect(run_, &QAction::triggered, this, &ScenarioCommands::OnRun);
    // After the board view's own handler has applied the switch to the ports.
    for (CBoardControl* control : frame.View()->findChildren<CBoardControl*>())
        connect(control, &CBoardControl::Notify, this, &ScenarioCommands::OnControl,
                Qt::DirectConnection);
    UpdateStates();
}

ScenarioCommands::~ScenarioCommands() {
    if (recorder_)
        for (int c = 0; c < 2; ++c)
            cpu_.Bridge.RemoveListener(c, recorder_.get());
}

QAction* ScenarioCommands::Action(int commandId) const {
    switch (commandId) {
    case ID_SCENARIO_RECORD: return record_;
    case ID_SCENARIO_EXPECT: return expect_;
    case ID_SCENARIO_RUN: return run_;
    }
    return nullptr;
}

void ScenarioCommands::UpdateStates() {
    record_->setChecked(Recording());
    expect_->setEnabled(Recording());
}

uint64_t ScenarioCommands::Now() const {
    return cpu_.Trace.Now();
}

void ScenarioCommands::StartRecording() {
    if (Recording()) return;
    // A replay starts from the reset: so does the recording.
    frame_.ResetMpu();
    recorder_ = std::make_unique<ScenarioRecorder>(cpu_.ClockMHz, Now());
    for (int c = 0; c < 2; ++c)
        cpu_.Bridge.AddListener(c, recorder_.get());
    // A replay starts with the switches released and every pole OFF; the board may differ.
    CChildView* view = frame_.View();
    for (CTactSWControl* tact : view->findChildren<CTactSWControl*>())
        if (tact->Pressed()) recorder_->TactSwitch(Now(), tact->ControlId() - kTactSwitch1, true);
    dip_ = 0;
    if (CDipSWControl* dip = view->findChild<CDipSWControl*>(); dip && dip->State()) {
        recorder_->DipSwitch(Now(), 0, dip->State());
        dip_ = dip->State();
    }
    std::fill(std::begin(voltages_), std::end(voltages_), 0.0);
    AnalogVoltagesSet();
    UpdateStates();
}

void ScenarioCommands::OnControl(int controlId, int code, CBoardControl* control) {
    if (!recorder_) return;
    if (controlId >= kTactSwitch1 && controlId < kTactSwitch1 + kTactSwitchCount) {
        recorder_->TactSwitch(Now(), controlId - kTactSwitch1, code == kNotifyPressed);
    } else if (controlId == kDipSwitch) {
        const uint8_t state = static_cast<CDipSWControl*>(control)->State();
        recorder_->DipSwitch(Now(), dip_, state);
        dip_ = state;
    }
}

void ScenarioCommands::AnalogVoltagesSet() {
    if (!recorder_) return;
    for (int channel = 0; channel < 8; ++channel) {
        if (cpu_.AnalogVoltages[channel] == voltages_[channel]) continue;
        voltages_[channel] = cpu_.AnalogVoltages[channel];
        recorder_->AnalogVoltage(Now(), channel, voltages_[channel]);
    }
}

void ScenarioCommands::AddExpectations() {
    if (!recorder_) return;
    const Sc1602Controller& lcd = frame_.View()->Lcd()->Lcd();
    const std::string lines[2] = {LcdLineText(lcd, 0), LcdLineText(lcd, 1)};
    bool leds[2] = {};
    for (CLEDControl* led : frame_.View()->findChildren<CLEDControl*>())
        leds[led->ControlId() == 106 ? 0 : 1] = led->Lit();
    recorder_->AddExpectations(Now(), lines, leds);
}

bool ScenarioCommands::StopRecording(const QString& path, QString* error) {
    if (!recorder_) return false;
    for (int c = 0; c < 2; ++c)
        cpu_.Bridge.RemoveListener(c, recorder_.get());
    const QString name = path.isEmpty() ? QString() : QFileInfo(path).completeBaseName();
    const std::string yaml = ScenarioYaml(
        recorder_->Result(name.isEmpty() ? std::string("recorded") : name.toStdString()));
    recorder_.reset();
    UpdateStates();
    if (path.isEmpty()) return true;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(yaml.data(), qint64(yaml.size())) != qint64(yaml.size()) || !file.flush()) {
        if (error) *error = path + ": " + file.errorString();
        return false;
    }
    return true;
}

void ScenarioCommands::OnRecord(bool on) {
    if (on) {
        StartRecording();
        return;
    }
    const QString path =
        QFileDialog::getSaveFileName(&frame_, QStringLiteral("シナリオの保存"), QString(), kFilter);
    QString error;
    if (!StopRecording(path, &error))
        ShowAppMessage(&frame_, QStringLiteral("シナリオを保存できません。"), error);
}

std::optional<ScenarioResult> ScenarioCommands::RunFile(const QString& path, QString* error) {
    auto fail = [&](const QString& reason) -> std::optional<ScenarioResult> {
        if (error) *error = reason;
        return std::nullopt;
    };
    if (frame_.RecentRoms().isEmpty() || !frame_.RomLoaded()) return fail("no ROM is loaded");
    const std::string rom = QFile::encodeName(frame_.RecentRoms().front()).toStdString();
    std::string why;
    std::optional<Scenario> scenario = LoadScenarioFile(QFile::encodeName(path).toStdString(), why);
    if (!scenario) return fail(QString::fromStdString(why));
    const std::string symbolFile = SymbolFileFor(rom);
    std::optional<SymbolTable> symbols = ReadSymbolsFile(symbolFile, &why);
    if (!ResolveScenarioSymbols(
            *scenario, symbols ? &*symbols : nullptr,
            symbols ? "not among the symbols of " + symbolFile : symbolFile + ": " + why, why))
        return fail(QString::fromStdString(why));

    // A machine of its own, fresh from the reset, as corvane-run runs it: the session at the
    // board stays as it is.
    auto mpu = std::make_unique<H83048F>(cpu_.ClockMHz);
    RomLoadReport report;
    if (!LoadRomFile(rom.c_str(), mpu->GetMemoryImage(), report))
        return fail(QString::fromStdString(RomRefusalText(rom, report)));
    mpu->McuMode = cpu_.McuMode;
    mpu->MaximumSpeed = true;
    mpu->ChipExactRequested = cpu_.ChipExactRequested;
    BoardDevices board(*mpu);
    ScenarioRunner runner(*mpu, board);
    mpu->Reset();
    board.StartUp();
    ScenarioResult result = runner.Run(*scenario);
    ShowResult(result);
    return result;
}

void ScenarioCommands::OnRun() {
    const QString path =
        QFileDialog::getOpenFileName(&frame_, QStringLiteral("シナリオ実行"), QString(), kFilter);
    if (path.isEmpty()) return;
    QString error;
    if (!RunFile(path, &error))
        ShowAppMessage(&frame_, QStringLiteral("シナリオを実行できません。"), error);
}

void ScenarioCommands::ShowResult(const ScenarioResult& result) {
    if (!results_) {
        results_ = new QDialog(&frame_);
        results_->setWindowTitle(QStringLiteral("シナリオ実行結果"));
        auto* layout = new QVBoxLayout(results_);
        layout->addWidget(new QLabel(results_));
        layout->addWidget(new QListWidget(results_));
        results_->resize(560, 360);
    }
    results_->findChild<QLabel*>()->setText(
        QString::fromStdString(result.name + " (" + result.file + "): ") +
        (result.Passed() ? QStringLiteral("合格") : QStringLiteral("不合格")));
    auto* list = results_->findChild<QListWidget*>();
    list->clear();
    size_t number = 1;
    const QStringList lines = QString::fromStdString(TapLines(result, number)).split(u'\n');
    for (qsizetype i = 1; i < lines.size(); ++i) { // the first is the scenario's name
        if (lines[i].isEmpty()) continue;
        auto* item = new QListWidgetItem(lines[i], list);
        if (lines[i].startsWith(QStringLiteral("not ok"))) item->setForeground(Qt::red);
    }
    results_->show();
    results_->raise();
}
