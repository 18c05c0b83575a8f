#include "console/board_commands.h"

#include "console/board_link.h"
#include "console/board_protocol.h"

namespace {

bool Send(BoardLink* link, const std::string& frame) {
    return link && link->Write(frame);
}

} // namespace

bool SendClearDisplay(BoardLink* link) {
    return Send(link, FrameNoArgument("H001"));
}

bool SendReturnHome(BoardLink* link) {
    return Send(link, FrameNoArgument("H002"));
}

bool SendEntryModeSet(BoardLink* link, uint8_t instruction) {
    return Send(link, FrameOneDigit("H003", instruction));
}

bool SendDisplayControl(BoardLink* link, uint8_t instruction) {
    return Send(link, FrameOneDigit("H004", instruction));
}

bool SendShift(BoardLink* link, uint8_t shift) {
    return Send(link, FrameTwoDigits("H005", uint8_t(0x10 | (shift & 0x0F))));
}

bool SendFunctionSet(BoardLink* link, uint8_t instruction) {
    return Send(link, FrameTwoDigits("H006", instruction));
}

bool SendCursorPosition(BoardLink* link, int x, int y) {
    return Send(link, FrameTwoDigits("H008", CursorPositionInstruction(x, y)));
}

bool SendText(BoardLink* link, const uint8_t* bytes, size_t count) {
    if (!link) return false;
    bool all = true;
    for (const std::string& frame : TextFrames(bytes, count))
        all = link->Write(frame) && all;
    return all;
}

bool SendLeds(BoardLink* link, uint8_t leds) {
    return Send(link, FrameOneDigit("H011", leds));
}

bool SendSwitchRequest(BoardLink* link) {
    return Send(link, FrameNoArgument("H023"));
}
