// Built only while the debug windows are not part of the tree: the frame then runs without
// them, and its toggles and refreshes tolerate the missing windows.
#include "app/debug_windows.h"

std::unique_ptr<RegisterWindow> CreateRegisterWindow(QWidget*, QPoint) {
    return nullptr;
}

std::unique_ptr<PortWindow> CreatePortWindow(QWidget*, QPoint, const std::vector<int>&) {
    return nullptr;
}

std::unique_ptr<MemoryWindow> CreateMemoryWindow(H83048F&, QPoint) {
    return nullptr;
}
