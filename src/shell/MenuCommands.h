// The commands of the program's menu bar and of its accelerator table (MAIN_ACCEL).
// The rack owns the menu bar, and the card editor adds its menus to it while
// personalize mode lasts, so both handle these numbers; the accelerator table sends
// them to the rack window, which hands them on to the editor while it exists.
#pragma once

#include <win16/types.h>

namespace cmd {

// The File menu (MAIN_MENU) and the About item.
constexpr WORD kSaveAs = 100;         // "Save &As..."
constexpr WORD kClose = 102;          // "&Close"
constexpr WORD kExit = 103;           // "E&xit", "E&xit Mirabel", Alt+X
constexpr WORD kOpenCard = 104;       // "&Open Card..."
constexpr WORD kToggleTobbo = 105;    // "Hide &Tobbo" / "Show &Tobbo"
constexpr WORD kAbout = 106;          // "&About"
constexpr WORD kSaveForMac = 209;     // "Save Card For &MacOS(tm)...", Alt+M
constexpr WORD kSaveForWindows = 210; // "Save Card For &Windows...", Alt+W

// The Cards menus (the rack's and the editor's).
constexpr WORD kPrevious = 122;     // "&Previous Category" / "&Previous Item", Alt+P, Shift+Tab
constexpr WORD kNext = 123;         // "&Next Category" / "&Next Item", Alt+N, Tab
constexpr WORD kReturn = 134;       // "&Return to Mirabel", Alt+R
constexpr WORD kPreview = 300;      // "Pre&view Card", Alt+V
constexpr WORD kPersonalize = 301;  // "Personali&ze Card", Alt+Z

// The editor's Edit and Control menus and item buttons.
constexpr WORD kClear = 110;      // Ctrl+B
constexpr WORD kSelectAll = 111;  // Ctrl+A
constexpr WORD kPaste = 112;      // Ctrl+P
constexpr WORD kCopy = 113;       // Ctrl+C
constexpr WORD kCut = 114;        // Ctrl+X
constexpr WORD kUndo = 115;       // Ctrl+Z
constexpr WORD kChange = 140;     // Ctrl+T, Alt+A
constexpr WORD kChoose = 142;     // Alt+H
constexpr WORD kTake = 204;       // Alt+T
constexpr WORD kRecord = 205;     // Alt+E
constexpr WORD kPlay = 208;       // Alt+P (shadowed by kPrevious in the table)

}  // namespace cmd
