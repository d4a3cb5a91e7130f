// The resources of mirabel.exe in the registry's source form: the start-up's own
// (the accelerator table and the icon) here; each window's own resources are
// registered by the library that owns the window.
#include "shell/startup/resources.h"

#include "rack/RackResources.h"
#include "shell/MenuCommands.h"

#include "editor/EditorResources.h"

#include <win16/menus.h>

#include <string>
#include <vector>

namespace {

// ---- MAIN_ACCEL ---------------------------------------------------------------------
constexpr BYTE kCtrl = FVIRTKEY | FCONTROL;
constexpr BYTE kAlt = FVIRTKEY | FALT;

const resources::AcceleratorTable kMainAccel = {{
    {kCtrl, 'Z', cmd::kUndo},
    {kCtrl, 'X', cmd::kCut},
    {kCtrl, 'C', cmd::kCopy},
    {kCtrl, 'P', cmd::kPaste},
    {kCtrl, 'B', cmd::kClear},
    {kCtrl, 'A', cmd::kSelectAll},
    {kCtrl, 'T', cmd::kChange},
    {kAlt, 'R', cmd::kReturn},
    {kAlt, 'N', cmd::kNext},
    {kAlt, 'P', cmd::kPrevious},
    {FVIRTKEY, VK_TAB, cmd::kNext},
    {FVIRTKEY | FSHIFT, VK_TAB, cmd::kPrevious},
    {kAlt, 'A', cmd::kChange},
    {kAlt, 'T', cmd::kTake},
    {kAlt, 'H', cmd::kChoose},
    {kAlt, 'E', cmd::kRecord},
    {kAlt, 'P', cmd::kPlay},  // never reached: Alt+P above comes first
    {kAlt, 'Z', cmd::kPersonalize},
    {kAlt, 'V', cmd::kPreview},
    {kAlt, 'X', cmd::kExit},
    {kAlt, 'W', cmd::kSaveForWindows},
    {kAlt, 'M', cmd::kSaveForMac},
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
  RegisterRackResources();

  // The card editor: FLOATING_DIALOG, EDIT_EDIT_MENU, EDIT_CARDS_MENU, CONTROL_MENU
  // and the hint strings.
  RegisterEditorResources();

  // The pick-area dialog: SELECT_AREA.
}
