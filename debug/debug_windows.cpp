// The factories through which the main frame makes its debug windows.

#include "app/debug_windows.h"

#include "core/h83048f.h"
#include "debug/wnd_call_stack.h"
#include "debug/wnd_disassembly.h"
#include "debug/wnd_logic_analyser.h"
#include "debug/wnd_memory_frame.h"
#include "debug/wnd_memory_view.h"
#include "debug/wnd_port.h"
#include "debug/wnd_register.h"
#include "debug/wnd_serial_monitor.h"
#include "debug/wnd_source.h"
#include "debug/wnd_variables.h"

#include <utility>

namespace {

// A tool window made with `args`, at `position`.
template <class Window, class... Args>
std::unique_ptr<Window> MadeAt(QPoint position, Args&&... args) {
    auto window = std::make_unique<Window>(std::forward<Args>(args)...);
    window->move(position);
    return window;
}

} // namespace

std::unique_ptr<RegisterWindow> CreateRegisterWindow(QWidget* owner, QPoint position) {
    auto window = MadeAt<CWndRegister>(position, owner);
    window->AttachSnapshot();
    return window;
}

std::unique_ptr<PortWindow> CreatePortWindow(QWidget* owner, QPoint position,
                                             const std::vector<int>& ports) {
    return MadeAt<CWndPort>(position, owner, ports);
}

std::unique_ptr<MemoryWindow> CreateMemoryWindow(H83048F& cpu, QPoint position) {
    auto window = MadeAt<CWndMemoryFrame>(position, uint32_t(cpu.GetAddressSpaceSize()));
    window->View()->SetCore(&cpu);
    return window;
}

std::unique_ptr<DisassemblyWindow> CreateDisassemblyWindow(QWidget* owner, QPoint position,
                                                           const H83048F& cpu) {
    return MadeAt<CWndDisassembly>(position, owner, cpu);
}

std::unique_ptr<SerialMonitorWindow> CreateSerialMonitorWindow(QWidget* owner, QPoint position,
                                                               H83048F& cpu, int channel) {
    return MadeAt<CWndSerialMonitor>(position, owner, cpu, channel);
}

std::unique_ptr<SourceWindow> CreateSourceWindow(QWidget* owner, QPoint position) {
    return MadeAt<CWndSource>(position, owner);
}

std::unique_ptr<CallStackWindow> CreateCallStackWindow(QWidget* owner, QPoint position) {
    return MadeAt<CWndCallStack>(position, owner);
}

std::unique_ptr<VariablesWindow> CreateVariablesWindow(QWidget* owner, QPoint position) {
    return MadeAt<CWndVariables>(position, owner);
}

std::unique_ptr<LogicAnalyserWindow> CreateLogicAnalyserWindow(QWidget* owner, QPoint position,
                                                               H83048F& cpu) {
    return MadeAt<CWndLogicAnalyser>(position, owner, cpu);
}
