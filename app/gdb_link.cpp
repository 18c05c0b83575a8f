#include "app/gdb_link.h"

#include "app/child_view.h"
#include "app/corvane_app.h"
#include "app/main_frame.h"
#include "board/sc1602_controller.h"
#include "board/ui/wnd_sc1602.h"
#include "core/h83048f.h"
#include "gdbstub/gdb_server.h"
#include "gdbstub/gdb_socket.h"

#include <QLabel>
#include <QSocketNotifier>
#include <QStatusBar>

CGdbLink::CGdbLink(CCorvaneApp& app) : app_(app) {
    connect(&app_, &CCorvaneApp::RunFlagChanged, this, &CGdbLink::OnRunFlagChanged);
    connect(&app_, &CCorvaneApp::DebugStopped, this, &CGdbLink::OnDebugStopped);
}

CGdbLink::~CGdbLink() {
    Close();
}

bool CGdbLink::Listen(uint16_t port, QString* error) {
    Close();
    auto socket = std::make_unique<GdbSocket>();
    std::string reason;
    if (!socket->Listen("127.0.0.1", port, reason)) {
        if (error) *error = QString::fromStdString(reason);
        return false;
    }
    socket_ = std::move(socket);
    listenerNotifier_ =
        new QSocketNotifier(socket_->ListeningDescriptor(), QSocketNotifier::Read, this);
    connect(listenerNotifier_, &QSocketNotifier::activated, this, &CGdbLink::OnListenerReady);
    return true;
}

void CGdbLink::Close() {
    DropClient();
    delete listenerNotifier_;
    listenerNotifier_ = nullptr;
    socket_.reset();
}

bool CGdbLink::Listening() const {
    return socket_ != nullptr;
}

bool CGdbLink::ClientConnected() const {
    return server_ != nullptr;
}

bool CGdbLink::OwnsBreakpoint(uint32_t address) const {
    return server_ && server_->OwnsBreakpoint(address);
}

uint16_t CGdbLink::Port() const {
    return socket_ ? socket_->Port() : 0;
}

void CGdbLink::OnListenerReady() {
    if (server_ || !app_.Core() || !socket_->Accept(0)) return;
    // One client at a time: the listener rests until this one leaves.
    listenerNotifier_->setEnabled(false);
    GdbTargetHooks hooks;
    hooks.reset = [this] {
        app_.SetRunFlag(false);
        if (app_.MainFrame())
            app_.MainFrame()->ResetMpu(); // the LCD and the switches too
        else
            app_.Core()->Reset();
    };
    hooks.lcdText = [this] {
        CChildView* view = app_.MainFrame() ? app_.MainFrame()->View() : nullptr;
        if (!view || !view->Lcd()) return std::string("no LCD\n");
        const Sc1602Controller& lcd = view->Lcd()->Lcd();
        return LcdLineText(lcd, 0) + "\n" + LcdLineText(lcd, 1) + "\n";
    };
    server_ = std::make_unique<GdbServer>(*app_.Core(), hooks);
    clientNotifier_ = new QSocketNotifier(socket_->ClientDescriptor(), QSocketNotifier::Read, this);
    connect(clientNotifier_, &QSocketNotifier::activated, this, &CGdbLink::OnClientReady);
    // gdb takes over a stopped MPU.
    app_.SetRunFlag(false);
    if (CMainFrame* frame = app_.MainFrame()) {
        statusLabel_ = new QLabel(QStringLiteral("GDB接続中 127.0.0.1:%1").arg(socket_->Port()),
                                  frame->statusBar());
        frame->statusBar()->addPermanentWidget(statusLabel_);
    }
    emit ClientChanged(true);
}

void CGdbLink::OnClientReady() {
    std::string bytes;
    if (!socket_->Read(0, bytes)) {
        DropClient();
        return;
    }
    if (bytes.empty()) return;
    const uint64_t instructions = app_.Core()->InstructionCount;
    Send(server_->Receive(bytes));
    if (!server_) return;
    if (server_->Finished()) {
        DropClient();
        return;
    }
    if (server_->Running())
        app_.SetRunFlag(true);
    else if (app_.RunFlag())
        app_.SetRunFlag(false); // gdb's 0x03
    if (!server_->Running() && instructions != app_.Core()->InstructionCount) {
        if (app_.MainFrame()) app_.MainFrame()->RefreshDebugWindows();
        emit MachineChanged();
    }
}

void CGdbLink::Send(const std::string& bytes) {
    if (!bytes.empty() && socket_ && !socket_->Send(bytes)) DropClient();
}

void CGdbLink::DropClient() {
    if (!server_) return;
    delete clientNotifier_;
    clientNotifier_ = nullptr;
    server_.reset(); // takes gdb's breakpoints and watchpoints away
    if (socket_) socket_->CloseClient();
    if (listenerNotifier_) listenerNotifier_->setEnabled(true);
    delete statusLabel_.data();
    emit ClientChanged(false);
}

// The window's Stop while gdb has the MPU running: gdb hears of it as an interrupt. A stop for
// the debugger is answered by OnDebugStopped, which follows.
void CGdbLink::OnRunFlagChanged(bool run) {
    if (run || !server_ || !server_->Running() || !app_.Core()) return;
    if (app_.Core()->LastStop != StopReason::None) return;
    Send(server_->Interrupt());
}

void CGdbLink::OnDebugStopped() {
    if (server_ && server_->Running()) Send(server_->AfterSlice());
}
