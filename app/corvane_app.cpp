#include "app/corvane_app.h"

#include "app/app_settings.h"
#include "app/child_view.h"
#include "app/gdb_link.h"
#include "app/main_frame.h"
#include "board/board_wiring.h"
#include "board/ui/led_control.h"
#include "board/ui/wnd_sc1602.h"
#include "core/h83048f.h"
#include "peripherals/ports.h"
#include "peripherals/serial_bridge.h"

#include <QApplication>
#include <QSettings>
#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

namespace {

void SleepMilliseconds(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// While a modal dialog or message box is open no slice runs; the pump looks again this often.
constexpr int kModalPollMs = 20;

} // namespace

QString SerialPaneText(const HostPortConfig& config, const char* portName) {
    return QString::asprintf("%s:%d-%d-%d-%d", portName, int(config.BaudRate), int(config.ByteSize),
                             int(config.Parity), int(config.StopBits));
}

CCorvaneApp::CCorvaneApp() : pacer_(SteadyMilliseconds, SleepMilliseconds) {
    pump_.setInterval(0);
    connect(&pump_, &QTimer::timeout, this, [this] {
        PumpPass();
        SchedulePump();
    });
}

CCorvaneApp::~CCorvaneApp() {
    ExitInstance();
}

bool CCorvaneApp::InitInstance() {
    core_ = std::make_unique<H83048F>(kClockMHz);
    ApplyStoredBridges();
    RegisterNotifications();
    // The first reset latches the stored behaviour, so the MPU starts in it.
    core_->ChipExactRequested = ReadStoredChipExact(*OpenProfileStore());
    core_->Reset();

    frame_ = new CMainFrame(*this);
    frame_->setAttribute(Qt::WA_DeleteOnClose);
    ReleaseSwitches();

    frame_->showNormal();
    frame_->repaint();
    if (QString error; !ApplyGdbSettings(&error))
        std::fprintf(stderr, "corvane: gdb server: %s\n", qPrintable(error));
    return true;
}

void CCorvaneApp::LoadCommandLineRom(const QString& path, bool run) {
    if (frame_ && frame_->LoadRom(path) && run) SetRunFlag(true);
}

int CCorvaneApp::Run() {
    const int result = QApplication::exec();
    const int exitCode = ExitInstance();
    return result != 0 ? result : exitCode;
}

int CCorvaneApp::ExitInstance() {
    gdbLink_.reset();
    SetRunFlag(false);
    if (core_) UnregisterNotifications();
    delete frame_.data();
    core_.reset();
    return 0;
}

bool CCorvaneApp::ApplyGdbSettings(QString* error) {
    const StoredGdbServer stored = ReadStoredGdbServer(*OpenProfileStore());
    if (!stored.enable) {
        gdbLink_.reset();
        return true;
    }
    if (!gdbLink_) gdbLink_ = std::make_unique<CGdbLink>(*this);
    if (gdbLink_->Listening() && gdbLink_->Port() == stored.port) return true;
    return gdbLink_->Listen(stored.port, error);
}

void CCorvaneApp::SetRunFlag(bool run) {
    if (run == runFlag_) return;
    runFlag_ = run;
    SchedulePump();
    emit RunFlagChanged(run);
}

void CCorvaneApp::SetPacing(RunPacer::Clock clock, RunPacer::Sleep sleep) {
    pacer_ = RunPacer(std::move(clock), std::move(sleep));
}

bool CCorvaneApp::PumpPass() {
    if (!runFlag_ || !core_ || QApplication::activeModalWidget()) return false;
    pacer_.Pass([this] { core_->RunSlice(RunPacer::kSliceMs, false); });
    if (core_->LastStop != StopReason::None) {
        SetRunFlag(false);
        emit DebugStopped();
    }
    return true;
}

void CCorvaneApp::SchedulePump() {
    if (!runFlag_ || !core_) {
        pump_.stop();
        return;
    }
    const int interval = QApplication::activeModalWidget() ? kModalPollMs : 0;
    if (!pump_.isActive() || pump_.interval() != interval) pump_.start(interval);
}

// --- Start-up ---

void CCorvaneApp::ApplyStoredBridges() {
    std::unique_ptr<QSettings> store = OpenProfileStore();
    for (int channel = 0; channel < 2; ++channel) {
        const StoredBridge stored = ReadStoredBridge(*store, channel);
        SerialBridgeSettings settings;
        settings.channel = int8_t(channel);
        settings.enable = stored.enable;
        CopyPortName(settings.portName, sizeof settings.portName, stored.portName);
        settings.virtualPort = stored.isVirtual;
        // A refused or unopenable setting leaves the channel unbridged, silently.
        ConfigureSerialBridge(*core_, settings);
    }
}

template <int PortIndex>
void CCorvaneApp::PortWritten(uint8_t value, uint8_t changed, uint8_t ddr, void* context) {
    static_cast<CCorvaneApp*>(context)->OnPortWritten(PortIndex, value, changed, ddr);
}

void CCorvaneApp::OnPortWritten(int portIndex, uint8_t value, uint8_t changed, uint8_t ddr) {
    CChildView* view = frame_ ? frame_->View() : nullptr;
    if (portIndex == kPort5 && view) ApplyLedUpdate(Port5LedUpdate(value, changed), view->Leds());
    if (frame_) frame_->RecordPortWrite(portIndex, ddr, value);
    if (portIndex == kPort3 && view && view->Lcd()) DriveLcdFromPort3(view->Lcd()->Lcd(), value);
}

void CCorvaneApp::SerialModeChanged(uint8_t channel, const HostPortConfig& config,
                                    const char* portName, void* context) {
    auto* app = static_cast<CCorvaneApp*>(context);
    if (!app->frame_) return;
    app->frame_->SetSerialPaneText(channel, SerialPaneText(config, portName));
}

void CCorvaneApp::RegisterNotifications() {
    using Function = PortCallbackFunction;
    static constexpr Function kFunctions[kPortCount] = {
        &PortWritten<0>, &PortWritten<1>, &PortWritten<2>, &PortWritten<3>,
        &PortWritten<4>, &PortWritten<5>, &PortWritten<6>, &PortWritten<7>,
        &PortWritten<8>, &PortWritten<9>, &PortWritten<10>};
    for (int port = 0; port < kPortCount; ++port)
        SetPortCallback(*core_, port, kFunctions[port], this);
    SetSerialModeCallback(*core_, &CCorvaneApp::SerialModeChanged, this);
}

void CCorvaneApp::UnregisterNotifications() {
    for (int port = 0; port < kPortCount; ++port)
        SetPortCallback(*core_, port, nullptr, nullptr);
    SetSerialModeCallback(*core_, nullptr, nullptr);
}

void CCorvaneApp::ReleaseSwitches() {
    frame_->RecordPortData(kPort4, ReleaseTactSwitches(*core_));
    frame_->RecordPortData(kPort2, ApplyDipSwitch(*core_, 0));
}
