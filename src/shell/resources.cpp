// The resources of mirabel.exe in the registry's source form. Each window's own
// resources stand in their own block below; the rack's menus, the card editor's
// floating dialog, menus and hint strings, and the bitmap buttons' pictures join
// them as those windows are written.
#include "shell/resources.h"

#include "editor/EditorResources.h"

#include <win16/menus.h>

#include <string>
#include <vector>

namespace {

// ---- MAIN_ACCEL ---------------------------------------------------------------------
constexpr BYTE kCtrl = FVIRTKEY | FCONTROL;
constexpr BYTE kAlt = FVIRTKEY | FALT;

const resources::AcceleratorTable kMainAccel = {{
    {kCtrl, 'Z', 115},                // Undo
    {kCtrl, 'X', 114},                // Cut
    {kCtrl, 'C', 113},                // Copy
    {kCtrl, 'P', 112},                // Paste
    {kCtrl, 'B', 110},                // Clear
    {kCtrl, 'A', 111},                // Select All
    {kCtrl, 'T', 140},                // Change
    {kAlt, 'R', 134},                 // Return to Mirabel
    {kAlt, 'N', 123},                 // Next Item / Next Category
    {kAlt, 'P', 122},                 // Previous Item / Previous Category
    {FVIRTKEY, VK_TAB, 123},          // Next Item / Next Category
    {FVIRTKEY | FSHIFT, VK_TAB, 122}, // Previous Item / Previous Category
    {kAlt, 'A', 140},                 // Change
    {kAlt, 'T', 204},                 // Take
    {kAlt, 'H', 142},                 // Choose
    {kAlt, 'E', 205},                 // Record
    {kAlt, 'P', 208},                 // Play: never reached, Alt+P above comes first
    {kAlt, 'Z', 301},                 // Personalize Card
    {kAlt, 'V', 300},                 // Preview Card
    {kAlt, 'X', 103},                 // Exit
    {kAlt, 'W', 210},                 // Save for Windows
    {kAlt, 'M', 209},                 // Save for Mac
}};

// ---- MAIN_ICON ------------------------------------------------------------------------
// A zinnia: red petals round a yellow heart on a green stem. '.' is transparent.
const std::vector<std::string> kMainIconRows = {
    "................................",
    "............rr....rr............",
    "...........rRRr..rRRr...........",
    "......rr...rRRr..rRRr...rr......",
    ".....rRRr..rRRr..rRRr..rRRr.....",
    ".....rRRRr.rRRr..rRRr.rRRRr.....",
    "......rRRRrrRRrrrrRRrrRRRr......",
    ".......rRRRRRRRRRRRRRRRRr.......",
    "...rrr..rRRRRyyyyyyRRRRr..rrr...",
    "..rRRRrrrRRRyyyyyyyyRRRrrrRRRr..",
    "..rRRRRRRRRyyyooooyyyRRRRRRRRr..",
    "...rrrrRRRyyyooooooyyyRRRrrrr...",
    ".......rRRyyooooooooyyRRr.......",
    "...rrrrRRRyyooooooooyyRRRrrrr...",
    "..rRRRRRRRyyyooooooyyyRRRRRRRr..",
    "..rRRRrrrRRyyyooooyyyRRrrrRRRr..",
    "...rrr..rRRRyyyyyyyyRRRr..rrr...",
    ".......rRRRRRyyyyyyRRRRRr.......",
    "......rRRRrrRRRRRRRRrrRRRr......",
    ".....rRRRr.rRRrggrRRr.rRRRr.....",
    ".....rRRr..rRRrggrRRr..rRRr.....",
    "......rr...rRRrggrRRr...rr......",
    "...........rRRrggrRRr...........",
    "............rr.gg.rr............",
    "...............gg...gggg........",
    "...............gg..gGGGGg.......",
    "........gggg...gg.gGGGGg........",
    ".......gGGGGg..gggGGGgg.........",
    "........gGGGGggggggg............",
    ".........gggggggg...............",
    "...............gg...............",
    "...............gg...............",
};

resources::Icon MainIcon() {
  std::vector<std::string> mask = kMainIconRows;
  for (std::string& row : mask) {
    for (char& c : row) c = c == '.' ? '1' : '0';
  }
  std::vector<std::string> image = kMainIconRows;
  for (std::string& row : image) {
    for (char& c : row) c = c == '.' ? 'k' : c;
  }
  resources::Icon icon;
  icon.image = resources::PackedDibFromRows(
      image, {{'k', RGB(0, 0, 0)},
              {'r', RGB(128, 0, 0)},
              {'R', RGB(255, 0, 0)},
              {'y', RGB(255, 255, 0)},
              {'o', RGB(255, 128, 0)},
              {'g', RGB(0, 128, 0)},
              {'G', RGB(0, 255, 0)}});
  icon.mask = resources::PackedDibFromRows(mask, {{'0', RGB(0, 0, 0)}, {'1', RGB(255, 255, 255)}});
  return icon;
}

}  // namespace

const resources::AcceleratorTable& MainAcceleratorTable() { return kMainAccel; }

void RegisterProgramResources() {
  // Start-up (WinMain and the window classes).
  resources::RegisterAccelerators("MAIN_ACCEL", kMainAccel);
  resources::RegisterIcon("MAIN_ICON", MainIcon());

  // The rack: MAIN_MENU, SEL_CARDS_MENU, the arrow bitmaps.

  // The card editor: FLOATING_DIALOG, EDIT_EDIT_MENU, EDIT_CARDS_MENU, CONTROL_MENU
  // and the hint strings.
  RegisterEditorResources();

  // The pick-area dialog: SELECT_AREA.
}
