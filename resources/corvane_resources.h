#pragma once

// Where Corvane's pictures live in the Qt resource system. Call InitCorvaneResources() before
// loading any of them: the resources sit in a static library, and the call makes sure they are
// linked in and registered.

namespace corvane_resources {

inline constexpr char kBoard[] = ":/pictures/board.png";          // 604 x 317
inline constexpr char kLcdModule[] = ":/pictures/lcd_module.png"; // 478 x 172
// Character generator, 80 x 160: 16 x 16 cells of 5 x 10 dots, black on white; the cell of
// code c at column c >> 4, row c & 0xF.
inline constexpr char kCharacterGenerator[] = ":/cgrom_a00.bmp";

// Tact switch pictures by kind (0 black, 1 cyan, 2 yellow, 3 red), 35 x 37.
inline constexpr const char* kTactSwitchReleased[4] = {
    ":/pictures/tactsw_black_up.png", ":/pictures/tactsw_cyan_up.png",
    ":/pictures/tactsw_yellow_up.png", ":/pictures/tactsw_red_up.png"};
inline constexpr const char* kTactSwitchPressed[4] = {
    ":/pictures/tactsw_black_down.png", ":/pictures/tactsw_cyan_down.png",
    ":/pictures/tactsw_yellow_down.png", ":/pictures/tactsw_red_down.png"};

inline constexpr char kDipSwitchBody[] = ":/pictures/dipsw_body.png";  // 118 x 52
inline constexpr char kDipKnobOn[] = ":/pictures/dipsw_knob_on.png";   // 9 x 23
inline constexpr char kDipKnobOff[] = ":/pictures/dipsw_knob_off.png"; // 9 x 23
inline constexpr char kLedLit[] = ":/pictures/led_on.png";             // 34 x 34
inline constexpr char kLedUnlit[] = ":/pictures/led_off.png";          // 34 x 34

// Toolbar strip, 144 x 15: nine 16 x 15 buttons (open folder, run, stop, step, registers,
// memory, ports, about, context help), transparent background.
inline constexpr char kToolbar[] = ":/pictures/toolbar.png";
// The disassembly window's button, 16 x 15, transparent background.
inline constexpr char kToolbarDisassembly[] = ":/pictures/toolbar_disassembly.png";

// Application icon in three sizes.
inline constexpr const char* kAppIcon[3] = {
    ":/pictures/corvane_16.png", ":/pictures/corvane_32.png", ":/pictures/corvane_64.png"};

} // namespace corvane_resources

class QIcon;
class QPixmap;

void InitCorvaneResources();

// Button `index` (0..8, in the strip's order) of the toolbar strip, 16 x 15.
QPixmap ToolbarButtonPicture(int index);
// The application icon in all its sizes.
QIcon CorvaneAppIcon();
