#include "board/sc1602_controller.h"

#include <cstdio>

void Sc1602Controller::Changed() {
    ++changeCount_;
    if (listener_) listener_->LcdChanged();
}

void Sc1602Controller::ResetLcd(bool chipExact) {
    geometry_ = chipExact ? &kHd44780Lcd : &kBoardModelLcd;
    displayOn_ = geometry_->displayOnAtReset;
    addressCounter_ = 0;
    displayShift_ = 0;
    ddram_.fill(0x20);
    ddramSelected_ = true;
    eLevel_ = 1;
    initCount_ = geometry_->countsInitNibbles ? 0 : kInitialised;
    nibblePhase_ = false;
    heldNibble_ = 0;
    entryMode_ = geometry_->entryModeAtReset;
    displayControl_ = 0;
    functionSet_ = geometry_->functionSetAtReset;
    cgramAddress_ = 0;
    Changed();
}

int Sc1602Controller::StepAddress(int address, int step) const {
    if (TwoLineMode()) {
        const int length = geometry_->twoLineLength;
        const int line = address & 0x40, position = (address & 0x3F) + step;
        if (position >= length) return line ^ 0x40;
        if (position < 0) return (line ^ 0x40) | (length - 1);
        return line | position;
    }
    const int length = geometry_->oneLineLength;
    const int next = address + step;
    if (next >= length) return 0;
    if (next < 0) return length - 1;
    return next;
}

void Sc1602Controller::ShiftDisplay(int step) {
    // The shift counts within -half..half; one step past an end comes in from the other end.
    const int half = geometry_->shiftPeriod / 2;
    displayShift_ += step;
    if (step > 0 && displayShift_ == half) displayShift_ = -half;
    if (step < 0 && displayShift_ == -half) displayShift_ = half;
}

void Sc1602Controller::WriteBus(int e, int rs, uint8_t data) {
    // Only the falling edge of E moves anything. E reads 1 after a reset, so the first write with
    // E = 0 is taken as a falling edge.
    if (e == eLevel_) return;
    eLevel_ = e;
    if (e == 1) return;

    uint8_t v = data & 0xF0;
    if (initCount_ < kInitialised) {
        // Interface initialisation: three nibbles 3, then the interface width. RS is ignored.
        if (initCount_ < 3) {
            initCount_ = v == 0x30 ? initCount_ + 1 : kInitFailed;
        } else {
            functionSet_ = v; // nibble 2 selects the 4-bit interface, 3 the 8-bit one
            nibblePhase_ = false;
            initCount_ = kInitialised;
        }
        return;
    }
    if (initCount_ > kInitialised) return;

    uint8_t byte;
    if (functionSet_ & kDataLength8) {
        byte = v; // DB3..DB0 are not connected
    } else if (!nibblePhase_) {
        heldNibble_ = v;
        nibblePhase_ = true;
        return;
    } else {
        byte = uint8_t(heldNibble_ | (v >> 4));
        nibblePhase_ = false;
    }
    if (rs == 0)
        ExecuteInstruction(byte);
    else
        WriteData(byte);
}

void Sc1602Controller::ExecuteInstruction(uint8_t byte) {
    if (byte & 0x80) { // set DDRAM address
        addressCounter_ = byte & 0x7F;
        ddramSelected_ = true;
        Changed();
    } else if (byte & 0x40) { // set CGRAM address
        cgramAddress_ = byte & 0x3F;
        ddramSelected_ = false;
    } else if (byte & 0x20) { // function set
        functionSet_ = byte;
    } else if (byte & 0x10) { // cursor or display shift
        bool display = byte & 0x08, right = byte & 0x04;
        if (display)
            ShiftDisplay(right ? 1 : -1);
        else
            addressCounter_ = StepAddress(addressCounter_, right ? 1 : -1);
        Changed();
    } else if (byte & 0x08) { // display on/off control
        displayControl_ = byte;
        displayOn_ = byte & kDisplayOn;
        Changed();
    } else if (byte & 0x04) { // entry mode set; S acts on data writes, if at all
        entryMode_ = byte;
        Changed();
    } else if (byte & 0x02) { // return home
        addressCounter_ = 0;
        displayShift_ = 0;
        Changed();
    } else { // clear display (0x00 and 0x01)
        ddram_.fill(0x20);
        addressCounter_ = 0;
        displayShift_ = 0;
        ddramSelected_ = true;
        if (geometry_->clearSetsIncrement) entryMode_ |= kIncrement;
        Changed();
    }
}

void Sc1602Controller::WriteData(uint8_t byte) {
    if (ddramSelected_) {
        ddram_[addressCounter_] = byte;
        const bool increment = entryMode_ & kIncrement;
        addressCounter_ = StepAddress(addressCounter_, increment ? 1 : -1);
        // With S set the display moves against the cursor, which so seems to stand still.
        if (geometry_->shiftsOnWrite && (entryMode_ & kShiftOnWrite))
            ShiftDisplay(increment ? -1 : 1);
        Changed();
        return;
    }
    // CGRAM: the address counts up as an 8-bit counter whatever I/D says; only 0..63 exist.
    if (cgramAddress_ < 64) {
        int character = cgramAddress_ >> 3, row = cgramAddress_ & 7;
        uint8_t pattern = byte & 0x1F;
        cgram_[character][row] = pattern;
        ++changeCount_;
        if (listener_) {
            listener_->LcdUserCharacterChanged(character, row, pattern);
            listener_->LcdChanged();
        }
    }
    ++cgramAddress_;
}

namespace {

// The remainder in 0..length - 1.
int Wrap(int value, int length) {
    int r = value % length;
    return r < 0 ? r + length : r;
}

} // namespace

bool Sc1602Controller::ShownCode(int line, int column, uint8_t& code) const {
    if (!displayOn_) return false;
    if (!TwoLineMode() && line != 0) return false;
    code = ddram_[0x40 * line + Wrap(column - displayShift_, LineLength())];
    return true;
}

bool Sc1602Controller::CursorCell(int& line, int& column) const {
    if (!CursorOn()) return false;
    if (TwoLineMode()) {
        column = (addressCounter_ & 0x3F) + displayShift_;
        line = addressCounter_ >> 6;
    } else {
        column = addressCounter_ + displayShift_;
        line = 0;
    }
    if (geometry_->cursorWrapsAround) column = Wrap(column, LineLength());
    return column >= 0 && column < kColumns;
}

std::string LcdLineText(const Sc1602Controller& lcd, int line) {
    std::string text;
    for (int column = 0; column < Sc1602Controller::kColumns; ++column) {
        uint8_t code = 0x20;
        lcd.ShownCode(line, column, code);
        if (code >= 0x20 && code <= 0x7D) {
            text += char(code);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
            text += escaped;
        }
    }
    return text;
}
