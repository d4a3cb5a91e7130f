/*
 * Builds the card editor's dialog template, menus and hint texts as tables in memory and hands
 * them to the resource registry under fixed names and ids. The builder functions keep no state and
 * return their tables by value; RegisterEditorResources is the one entry point and passes the
 * results on. Command ids link menu items to commands, so a caption can be reworded without
 * touching the code that handles it.
 */
#include "editor/EditorResources.h"

#include "card/EditorCommands.h"
#include "card/EditorControls.h"
#include "card/EditorStrings.h"
#include "personalize/PickArea.h"

#include <win16/resources.h>

namespace {

using resources::Item;
using resources::Popup;
using resources::PushButton;
using resources::Separator;

// "Edit Item": the balloon area on the left, the buttons on the right; the buttons of
// every kind of item share their places and are shown by the item.
resources::Dialog FloatingDialog() {
  // Positions are in dialog units. The buttons stand in two columns at x 141 and 185, each 34
  // wide, in rows 21 apart from y 8. A wide button takes 78, which is 185 + 34 - 141, and so spans
  // both columns.
  resources::Dialog d;
  d.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
  d.x = 107;
  d.y = 90;
  d.cx = 230;
  d.cy = 93;
  d.caption = "Edit Item";
  d.fontSize = 8;
  d.fontFace = "MS Sans Serif";
  d.items = {
      PushButton("Ch&ange", IDC_CHANGE, 141, 8, 34, 14, WS_TABSTOP),
      PushButton("&Take", IDC_TAKE, 141, 8, 34, 14, WS_TABSTOP),
      PushButton("C&hoose", IDC_CHOOSE, 185, 8, 34, 14, WS_TABSTOP),
      resources::DefPushButton("&Next Item", IDC_NEXT_ITEM, 141, 29, 78, 14, WS_TABSTOP),
      PushButton("&Previous Item", IDC_PREVIOUS_ITEM, 141, 50, 78, 14, WS_TABSTOP),
      PushButton("&Return to Mirabel", IDC_RETURN, 141, 71, 78, 14, WS_TABSTOP),
      PushButton("Ch&ange", IDC_MOVIE_CHANGE, 141, 8, 34, 14, WS_TABSTOP),
      PushButton("R&ecord", IDC_RECORD, 141, 8, 34, 14, WS_TABSTOP),
      PushButton("&Stop", IDC_STOP, 141, 8, 34, 14, WS_TABSTOP),
      PushButton("P&lay", IDC_PLAY, 185, 8, 34, 14, WS_TABSTOP),
      PushButton("C&hoose", IDC_MOVIE_CHOOSE, 185, 8, 34, 14, WS_TABSTOP),
      PushButton("Save &Mac", IDC_SAVE_MAC, 141, 29, 34, 14, WS_TABSTOP),
      PushButton("Save &Win", IDC_SAVE_WIN, 185, 29, 34, 14, WS_TABSTOP),
      resources::DefPushButton("&Previous Item", IDC_END_PREVIOUS, 141, 50, 78, 14, WS_TABSTOP),
      PushButton("Pre&view Card", IDC_PREVIEW, 141, 8, 78, 14, WS_TABSTOP),
  };
  // Which buttons start hidden: all but Next, Previous, Return and Preview.
  for (resources::DialogItem& item : d.items) {
    // The four that stay visible lie at y 8, 50, 71 and 29, so they do not overlap. A new button
    // in a shared place must stay out of this list, or it would appear on top of another.
    switch (item.id) {
      case IDC_NEXT_ITEM:
      case IDC_PREVIOUS_ITEM:
      case IDC_RETURN:
      case IDC_PREVIEW:
        break;
      default:
        item.style &= ~DWORD(WS_VISIBLE);
    }
  }
  return d;
}

// The text after \t is display only: changing it here does not change which key triggers the
// command.
resources::Menu EditMenu() {
  return {{Item("&Undo\tCtrl-Z", CMD_UNDO), Separator(), Item("Cu&t\tCtrl-X", CMD_CUT),
           Item("&Copy\tCtrl-C", CMD_COPY), Item("&Paste\tCtrl-P", CMD_PASTE),
           Item("C&lear\tCtrl-B", CMD_CLEAR), Separator(),
           Item("&Select All\tCtrl-A", CMD_SELECT_ALL)}};
}

// The editable elements' items go in before the last separator when a card opens.
resources::Menu CardsMenu() {
  // The separator before Return has to remain the last one, since it marks where the card's own
  // items are inserted.
  return {{Item("&Next Item", CMD_NEXT_ITEM), Item("&Previous Item", CMD_PREVIOUS_ITEM),
           Separator(), Item("Pre&view Card\tAlt-V", CMD_PREVIEW),
           Item("Personali&ze Card\tAlt-Z", CMD_PERSONALIZE), Separator(),
           Item("&Return to Mirabel", CMD_RETURN)}};
}

resources::Menu ControlMenu() {
  return {{Item("&Change\tCtrl-T", CMD_CHANGE), Item("C&hoose...", CMD_CHOOSE), Separator(),
           Item("Pl&ay", CMD_PLAY), Separator(), Item("&Hide Controls", CMD_HIDE_CONTROLS),
           Separator(),
           Popup("&Video Settings", {Item("Video &Size and Quality...", CMD_VIDEO_FORMAT),
                                     Item("Video &Contrast and Brightness...", CMD_VIDEO_SOURCE)}),
           Item("Sound Settings...", CMD_SOUND_SETTINGS)}};
}

// The doubled && stands for one ampersand in text drawn with prefix processing.
const resources::StringTable kHints = {
    {IDS_HINT_PICTURE, "Why not use your own mug to personalize your card?"},
    {IDS_HINT_END, "Now that you've personalized your greeting, choose a format to save your Zinnia."},
    {IDS_HINT_TEXT, "Type in your own personal message above at the blinking cursor."},
    {IDS_HINT_MOVIE, "Send them a personal message...  complete with sound && motion!"},
};

}  // namespace

// Call it once main has started: kHints may be built during static initialization, and an earlier
// call from another file could find it empty.
void RegisterEditorResources() {
  resources::RegisterDialog("FLOATING_DIALOG", FloatingDialog());
  resources::RegisterMenu("EDIT_EDIT_MENU", EditMenu());
  resources::RegisterMenu("EDIT_CARDS_MENU", CardsMenu());
  resources::RegisterMenu("CONTROL_MENU", ControlMenu());
  resources::RegisterStrings(kHints);
  RegisterPickAreaResources();
}
