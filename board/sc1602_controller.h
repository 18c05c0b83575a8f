#pragma once

#include <array>
#include <cstdint>
#include <string>

// Told by the controller when what the module shows may have changed.
class Sc1602Listener {
  public:
    // The whole display needs repainting.
    virtual void LcdChanged() {}
    // Row `row` (0..7) of user character `character` (0..7) took dot pattern `pattern` (bits
    // 4..0, bit 4 leftmost). The character shows for codes `character` and `character + 8`.
    virtual void LcdUserCharacterChanged(int character, int row, uint8_t pattern) {
        (void)character, (void)row, (void)pattern;
    }

  protected:
    ~Sc1602Listener() = default;
};

// Where two models of the controller part ways. The board's documented model has lines of 64
// (2-line) or 128 (1-line) positions, counts the three initialisation nibbles itself, starts with
// I/D = 0 and never shifts on a write. The HD44780 of the data sheet has lines of 40 or 80
// positions, powers up as an 8-bit interface with I/D = 1 and the display off, sets I/D again on
// Clear Display, and shifts the display with each DDRAM write while the entry mode's S bit is set.
struct LcdGeometry {
    int oneLineLength;      // positions of the single line in 1-line mode, from H'00
    int twoLineLength;      // positions of each line in 2-line mode, from H'00 and H'40
    int shiftPeriod;        // display shifts wrap after this many steps
    bool cursorWrapsAround; // the cursor is drawn where its position shows on the shifted line
    bool countsInitNibbles; // after reset: nibbles 3, 3, 3 and the width, or 8-bit at once
    bool displayOnAtReset;
    uint8_t entryModeAtReset;   // I/D in bit 1
    uint8_t functionSetAtReset; // DL in bit 4: 8-bit at once when the nibbles are not counted
    bool clearSetsIncrement;    // Clear Display sets I/D
    bool shiftsOnWrite;         // entry mode S shifts the display with each DDRAM write
};

inline constexpr LcdGeometry kBoardModelLcd{
    .oneLineLength = 128,
    .twoLineLength = 64,
    .shiftPeriod = 128,
    .cursorWrapsAround = false,
    .countsInitNibbles = true,
    .displayOnAtReset = true,
    .entryModeAtReset = 0x00,
    .functionSetAtReset = 0x00,
    .clearSetsIncrement = false,
    .shiftsOnWrite = false,
};

// The internal reset leaves the display off, I/D = 1 and the interface 8 bits wide with 1 line;
// 2-line mode has H'00-H'27 and H'40-H'67, 1-line mode H'00-H'4F.
inline constexpr LcdGeometry kHd44780Lcd{
    .oneLineLength = 80,
    .twoLineLength = 40,
    .shiftPeriod = 80,
    .cursorWrapsAround = true,
    .countsInitNibbles = false,
    .displayOnAtReset = false,
    .entryModeAtReset = 0x06,
    .functionSetAtReset = 0x30,
    .clearSetsIncrement = true,
    .shiftsOnWrite = true,
};

// The HD44780-compatible controller of the SC1602 16x2 character module, as wired on the board:
// a 4-bit bus (DB7..DB4), write only, no busy flag; every instruction takes effect at the falling
// edge of E. Its geometry and power-on state follow the board's documented model or, when reset
// as chip-exact, the HD44780 data sheet (LcdGeometry).
class Sc1602Controller {
  public:
    static constexpr int kColumns = 16;
    static constexpr int kDdramSize = 128;
    static constexpr int kUserCharacters = 8;
    static constexpr int kInitialised = 4;
    static constexpr int kInitFailed = 100;

    // Function-set, display-control and entry-mode bits.
    static constexpr uint8_t kDataLength8 = 0x10;
    static constexpr uint8_t kTwoLines = 0x08;
    static constexpr uint8_t kFont5x10 = 0x04;
    static constexpr uint8_t kDisplayOn = 0x04;
    static constexpr uint8_t kCursorOn = 0x02;
    static constexpr uint8_t kBlinkOn = 0x01;
    static constexpr uint8_t kIncrement = 0x02;
    static constexpr uint8_t kShiftOnWrite = 0x01;

    Sc1602Controller() { ResetLcd(); }

    void SetListener(Sc1602Listener* listener) { listener_ = listener; }

    // One write to the module's bus: e and rs are 0 or 1, data carries DB7..DB4 in bits 7..4.
    void WriteBus(int e, int rs, uint8_t data);
    // The module after power-on: expects the interface initialisation again. CGRAM survives.
    // The geometry chosen here holds until the next reset.
    void ResetLcd(bool chipExact = false);
    bool ChipExact() const { return geometry_ == &kHd44780Lcd; }

    // --- State ---
    bool DisplayOn() const { return displayOn_; }
    int AddressCounter() const { return addressCounter_; }
    int DisplayShift() const { return displayShift_; }
    uint8_t Ddram(int address) const { return ddram_[address & 0x7F]; }
    bool DdramSelected() const { return ddramSelected_; }
    int ELevel() const { return eLevel_; }
    int InitCount() const { return initCount_; }
    bool Failed() const { return initCount_ > kInitialised; }
    uint8_t EntryMode() const { return entryMode_; }
    uint8_t DisplayControl() const { return displayControl_; }
    uint8_t FunctionSet() const { return functionSet_; }
    uint8_t CgramAddress() const { return cgramAddress_; }
    bool NibbleHeld() const { return nibblePhase_; }
    uint8_t UserCharacterRow(int character, int row) const {
        return cgram_[character & 7][row & 7];
    }

    bool TwoLineMode() const { return functionSet_ & kTwoLines; }
    // 1-line mode with the 5x10 font: the glyphs' lower band shows below the upper line.
    bool TallFont() const { return !TwoLineMode() && (functionSet_ & kFont5x10); }
    bool CursorOn() const { return displayControl_ & kCursorOn; }
    bool BlinkOn() const { return displayControl_ & kBlinkOn; }

    // Bumped on every change that repaints, so a viewer can poll instead of listening.
    uint32_t ChangeCount() const { return changeCount_; }

    // --- What the glass shows ---
    // The character code shown at a cell; nothing at all (false) where no character is drawn:
    // the display is off, or the lower line in 1-line mode.
    bool ShownCode(int line, int column, uint8_t& code) const;
    // The cell that the cursor occupies, if the cursor is on and falls in a visible column.
    // Drawn only while the display is on.
    bool CursorCell(int& line, int& column) const;
    // Codes 0x00..0x0F show the user characters (k and k + 8 alike); every other code comes
    // from the character generator.
    static bool IsUserCharacter(uint8_t code) { return code < 16; }

  private:
    void ExecuteInstruction(uint8_t byte);
    void WriteData(uint8_t byte);
    void Changed();
    // Positions per line in the current line mode.
    int LineLength() const {
        return TwoLineMode() ? geometry_->twoLineLength : geometry_->oneLineLength;
    }
    // The DDRAM address one position on (step 1) or back (step -1): the end of a 2-line mode
    // line leads to the start of the other line, and the end of the single line to its start.
    int StepAddress(int address, int step) const;
    void ShiftDisplay(int step);

    const LcdGeometry* geometry_ = &kBoardModelLcd;

    bool displayOn_ = true;
    int addressCounter_ = 0;
    int displayShift_ = 0;
    std::array<uint8_t, kDdramSize> ddram_{};
    bool ddramSelected_ = true;
    int eLevel_ = 1;
    int initCount_ = 0;
    uint8_t entryMode_ = 0;
    uint8_t displayControl_ = 0;
    uint8_t functionSet_ = 0;
    uint8_t cgramAddress_ = 0;
    bool nibblePhase_ = false;
    uint8_t heldNibble_ = 0;
    uint8_t cgram_[kUserCharacters][8] = {};
    uint32_t changeCount_ = 0;
    Sc1602Listener* listener_ = nullptr;
};

// The two lines as a text console would show them: 16 characters each, blank where nothing is
// drawn; codes H'20 to H'7D as ASCII, every other code as \xHH.
std::string LcdLineText(const Sc1602Controller& lcd, int line);
