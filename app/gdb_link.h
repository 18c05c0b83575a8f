#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

class CCorvaneApp;
class GdbServer;
class GdbSocket;
class QLabel;
class QSocketNotifier;

// Corvane's gdb server: the Qt-free stub driven from the GUI thread, whose socket notifiers
// hand it gdb's bytes. The MPU runs on the application's run pump either way, so gdb's
// continue sets the run flag, and a stop from either side reaches both: a breakpoint or
// watchpoint stop, or the window's Stop, answers gdb; gdb's 0x03 clears the run flag. While a
// client is connected the status bar says so.
class CGdbLink : public QObject {
    Q_OBJECT

  public:
    explicit CGdbLink(CCorvaneApp& app);
    ~CGdbLink() override;

    // Listens on 127.0.0.1 at `port` (0: a free one), after closing what was open. False with
    // the reason in `error`.
    bool Listen(uint16_t port, QString* error = nullptr);
    void Close();
    bool Listening() const;
    bool ClientConnected() const;
    uint16_t Port() const;
    // Whether the connected client set the core's breakpoint at `address`.
    bool OwnsBreakpoint(uint32_t address) const;

  signals:
    // gdb changed the MPU while it stood still (a step, registers, memory): windows refresh.
    void MachineChanged();
    void ClientChanged(bool connected);

  private:
    void OnListenerReady();
    void OnClientReady();
    void Send(const std::string& bytes);
    void DropClient();
    void OnRunFlagChanged(bool run);
    void OnDebugStopped();

    CCorvaneApp& app_;
    std::unique_ptr<GdbSocket> socket_;
    std::unique_ptr<GdbServer> server_;
    QSocketNotifier* listenerNotifier_ = nullptr;
    QSocketNotifier* clientNotifier_ = nullptr;
    QPointer<QLabel> statusLabel_;
};
