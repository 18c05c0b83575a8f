#include "board/sc1602_controller.h"

#include <cstdio>

void Sc1602Controller::Changed() {
    ++changeCount_;
    if (listener_) listener_->LcdChanged();
}

void Sc1602Controller::ResetLcd() {
    displayOn_ = true;
    addressCounter_ = 0;
    displayShift_ = 0;
    ddram_.fill(0x20);
    ddramSelected_ = true;
    eLevel_ = 1;
    initCount_ = 0;
    nibblePhase_ = false;
    heldNibble_ = 0;
    entryMode_ = 0;
    displayControl_ = 0;
    functionSet_ = 0;
    cgramAddress_ = 0;
    Changed();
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
        if (display && right) {
            if (++displayShift_ == 64) displayShift_ = -64;
        } else if (display) {
            if (--displayShift_ == -64) displayShift_ = 64;
        } else {
            addressCounter_ = (addressCounter_ + (right ? 1 : -1)) & 0x7F;
        }
        Changed();
    } else if (byte & 0x08) { // display on/off control
        displayControl_ = byte;
        displayOn_ = byte & kDisplayOn;
        Changed();
    } else if (byte & 0x04) { // entry mode set; S shifts nothing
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
        Changed();
    }
}

void Sc1602Controller::WriteData(uint8_t byte) {
    if (ddramSelected_) {
        ddram_[addressCounter_] = byte;
        addressCounter_ = (addressCounter_ + ((entryMode_ & kIncrement) ? 1 : -1)) & 0x7F;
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

bool Sc1602Controller::ShownCode(int line, int column, uint8_t& code) const {
    if (!displayOn_) return false;
    if (TwoLineMode()) {
        code = ddram_[64 * line + ((column - displayShift_) & 63)];
        return true;
    }
    if (line != 0) return false;
    code = ddram_[(column - displayShift_) & 127];
    return true;
}

bool Sc1602Controller::CursorCell(int& line, int& column) const {
    if (!CursorOn()) return false;
    if (TwoLineMode()) {
        column = addressCounter_ % 64 + displayShift_;
        line = addressCounter_ / 64;
    } else {
        column = addressCounter_ + displayShift_;
        line = 0;
    }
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
