#pragma once

#include "app/run_pacer.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>

class CGdbLink;
class CMainFrame;
class H83048F;
struct HostPortConfig;

// A serial channel's status bar text: port name, bit rate, data bits, parity code (0 none,
// 1 odd, 2 even) and stop bits code (0 one, 2 two); a closed port shows four zeros.
QString SerialPaneText(const HostPortConfig& config, const char* portName);

// Corvane's application object. It owns the emulated MPU from start-up to exit, applies the
// stored serial bridge settings, connects the MPU's port and serial notifications to the
// board and the windows, creates the main frame, and paces the run slices while the run flag
// is set. Everything runs on the GUI thread; the slices run from a zero-interval timer, which
// Qt fires only when no other event is waiting, so input and painting keep priority.
class CCorvaneApp : public QObject {
    Q_OBJECT

  public:
    static constexpr double kClockMHz = 16.0;

    CCorvaneApp();
    ~CCorvaneApp() override;

    // Start-up: the core, the bridges, the notifications, the stored behaviour (specified or
    // chip-exact) taken up by the MPU's reset, the main frame, the switches released, the
    // window shown. Returns false when Corvane cannot go on.
    bool InitInstance();
    // The event loop with the run pump; returns the exit code of ExitInstance.
    int Run();
    // Exit processing: the main frame (if still there) and the core are destroyed.
    int ExitInstance();

    // The ROM file named on the command line, loaded as the ROM load command does, so that a
    // file that does not load says why in the message box and on standard error; `run` starts
    // the MPU when it loaded.
    void LoadCommandLineRom(const QString& path, bool run);

    H83048F* Core() const { return core_.get(); }
    CMainFrame* MainFrame() const { return frame_; }

    // The run flag: set while the MPU runs, that is while the pump feeds it slices.
    bool RunFlag() const { return runFlag_; }
    void SetRunFlag(bool run);

    // The gdb server, listening while the profile has it on (CGdbLink).
    CGdbLink* GdbLink() const { return gdbLink_.get(); }
    // Opens or closes the gdb server as the profile says (start-up, the settings sheet's OK);
    // returns false, with the reason, when the port cannot be opened.
    bool ApplyGdbSettings(QString* error = nullptr);

    // Replaces the tick source and the sleep of the pump's pacing (tests).
    void SetPacing(RunPacer::Clock clock, RunPacer::Sleep sleep);
    // One pass of the pump: runs a slice, paced, if the run flag is set, the core exists and
    // no modal dialog or message box is open. A slice that stops for the debugger clears the
    // run flag. Returns whether a slice ran.
    bool PumpPass();

  signals:
    void RunFlagChanged(bool run);
    // A slice stopped at a breakpoint or at the end of a debugger run (H83048F::LastStop); the
    // run flag is clear already.
    void DebugStopped();

  private:
    template <int PortIndex>
    static void PortWritten(uint8_t value, uint8_t changed, uint8_t ddr, void* context);
    void OnPortWritten(int portIndex, uint8_t value, uint8_t changed, uint8_t ddr);
    static void SerialModeChanged(uint8_t channel, const HostPortConfig& config,
                                  const char* portName, void* context);
    void ApplyStoredBridges();
    void RegisterNotifications();
    void ReleaseSwitches();
    void UnregisterNotifications();
    void SchedulePump();

    std::unique_ptr<H83048F> core_;
    std::unique_ptr<CGdbLink> gdbLink_;
    QPointer<CMainFrame> frame_;
    bool runFlag_ = false;
    RunPacer pacer_;
    QTimer pump_;
};
