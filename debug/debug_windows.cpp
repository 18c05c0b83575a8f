// The factories through which the main frame makes its debug windows.

#include "app/debug_windows.h"

#include "core/h83048f.h"
#include "debug/wnd_call_stack.h"
#include "debug/wnd_disassembly.h"
#include "debug/wnd_memory_frame.h"
#include "debug/wnd_memory_view.h"
#include "debug/wnd_port.h"
#include "debug/wnd_register.h"
#include "debug/wnd_serial_monitor.h"
#include "debug/wnd_source.h"
#include "debug/wnd_variables.h"

std::unique_ptr<RegisterWindow> CreateRegisterWindow(QWidget* owner, QPoint position) {
    auto window = std::make_unique<CWndRegister>(owner);
    window->move(position);
    window->AttachSnapshot();
    return window;
}

std::unique_ptr<PortWindow> CreatePortWindow(QWidget* owner, QPoint position,
                                             const std::vector<int>& ports) {
    auto window = std::make_unique<CWndPort>(owner, ports);
    window->move(position);
    return window;
}

std::unique_ptr<MemoryWindow> CreateMemoryWindow(H83048F& cpu, QPoint position) {
    auto window = std::make_unique<CWndMemoryFrame>(uint32_t(cpu.GetAddressSpaceSize()));
    window->View()->SetCore(&cpu);
    window->move(position);
    return window;
}

std::unique_ptr<DisassemblyWindow> CreateDisassemblyWindow(QWidget* owner, QPoint position,
                                                           const H83048F& cpu) {
    auto window = std::make_unique<CWndDisassembly>(owner, cpu);
    window->move(position);
    return window;
}

std::unique_ptr<SerialMonitorWindow> CreateSerialMonitorWindow(QWidget* owner, QPoint position,
                                                               H83048F& cpu, int channel) {
    auto window = std::make_unique<CWndSerialMonitor>(owner, cpu, channel);
    window->move(position);
    return window;
}

std::unique_ptr<SourceWindow> CreateSourceWindow(QWidget* owner, QPoint position) {
    auto window = std::make_unique<CWndSource>(owner);
    window->move(position);
    return window;
}

std::unique_ptr<CallStackWindow> CreateCallStackWindow(QWidget* owner, QPoint position) {
    auto window = std::make_unique<CWndCallStack>(owner);
    window->move(position);
    return window;
}

std::unique_ptr<VariablesWindow> CreateVariablesWindow(QWidget* owner, QPoint position) {
    auto window = std::make_unique<CWndVariables>(owner);
    window->move(position);
    return window;
}
