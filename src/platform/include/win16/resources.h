// The program's resources: menus, dialog templates, string tables, accelerator tables,
// bitmaps and icons, written as C++ data in the program's own sources and registered
// with the calls below, then loaded by name or number as a resource compiler's output
// would be (LoadString, LoadBitmap, LoadIcon, CreateDialog, DialogBox, LoadMenu,
// LoadAccelerators).
//
// Names: a resource is named by a number (MAKEINTRESOURCE(n), or the string "#n") or
// by a string compared without regard to case. Resources belong to an instance, but a
// program has one, so any non-NULL instance finds them; instance NULL stands for the
// platform's own resources (the system icons, the dialogs of the common dialogs),
// which register with RegisterSystemResource... (kept apart from the program's).
//
// Registering: call the Register... functions before the resource is loaded, usually
// from WinMain. Registering a name again replaces the earlier resource. A
// ResourceRegistration object at namespace scope registers at start-up instead; the
// platform is a static library, so such an object only runs when its source file is
// linked for another reason (the program refers to something else in it).
//
//   static const resources::Dialog kSelectArea = {
//       .style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_SYSMENU,
//       .x = 10, .y = 10, .cx = 299, .cy = 249,
//       .caption = "Pick Area", .fontSize = 8, .fontFace = "MS Sans Serif",
//       .items = {resources::DefPushButton("OK", IDOK, 114, 223, 50, 14),
//                 resources::PushButton("Cancel", IDCANCEL, 174, 223, 50, 14)}};
//   resources::RegisterDialog("SELECT_AREA", kSelectArea);
#pragma once

#include <win16/controls.h>
#include <win16/dialogs.h>
#include <win16/gdi.h>
#include <win16/user.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Resource types (FindResource numbering).
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)

// Menu item flags as menu templates use them (the menu calls take the same values).
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_BITMAP 0x0004
#define MF_CHECKED 0x0008
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_OWNERDRAW 0x0100
#define MF_SEPARATOR 0x0800
#define MF_HELP 0x4000

// Accelerator flags.
#define FVIRTKEY 0x01   // key is a virtual key; else it is a character code
#define FNOINVERT 0x02  // the menu bar item is not highlighted
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

// Loads string uID into the buffer (cut to cchBuffer - 1 characters and terminated);
// the number of characters copied, 0 when there is no such string.
int WINAPI LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpszBuffer, int cchBuffer);
// A new bitmap made from a registered packed DIB (the caller deletes it); NULL when
// there is none.
HBITMAP WINAPI LoadBitmap(HINSTANCE hInstance, LPCSTR lpszBitmap);
// LoadIcon (user.h) gives a registered icon for a program instance and the system
// icons (IDI_...) for instance NULL. The handle is shared: never destroyed.
// Draws an icon with its top-left corner at x, y: mask pixels set leave the
// background, the others take the icon's colour.
BOOL WINAPI DrawIcon(HDC hdc, int x, int y, HICON hicon);

namespace resources {

// ---- Menus -------------------------------------------------------------------------------
struct MenuItem {
  std::string text;  // "&Open...\tCtrl+O"; empty for a separator
  UINT id = 0;       // the command; unused for a pop-up
  UINT flags = 0;    // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED, MF_MENUBREAK ...
  std::vector<MenuItem> items;  // a pop-up's items
};
struct Menu {
  std::vector<MenuItem> items;  // the menu bar (or the pop-up) from left to right
};
inline MenuItem Item(std::string text, UINT id, UINT flags = 0) {
  return MenuItem{std::move(text), id, flags, {}};
}
inline MenuItem Separator() { return MenuItem{"", 0, MF_SEPARATOR, {}}; }
inline MenuItem Popup(std::string text, std::vector<MenuItem> items, UINT flags = 0) {
  return MenuItem{std::move(text), 0, flags | MF_POPUP, std::move(items)};
}

// ---- Accelerators ---------------------------------------------------------------------------
struct Accelerator {
  BYTE flags = 0;  // FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT
  WORD key = 0;    // virtual key (FVIRTKEY) or character code
  WORD command = 0;
};
struct AcceleratorTable {
  std::vector<Accelerator> entries;
};

// ---- Dialog templates -------------------------------------------------------------------------
// Positions and sizes in dialog units: x units are a quarter of the dialog font's
// average character width, y units an eighth of its height.
struct DialogItem {
  std::string className;  // "BUTTON", "STATIC", "EDIT", "LISTBOX", "COMBOBOX",
                          // "SCROLLBAR", or a class the program registered
  std::string text;       // the window text (for SS_ICON statics: the icon's name)
  int id = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  DWORD style = 0;  // WS_CHILD and WS_VISIBLE are the creator's to give (see below)
  DWORD exStyle = 0;
};
struct Dialog {
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  DWORD exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // cx, cy: the client area
  std::string caption;
  int fontSize = 0;      // points; 0: the system font
  std::string fontFace;  // e.g. "MS Sans Serif"
  std::string className; // empty: the dialog class (WC_DIALOG)
  std::vector<DialogItem> items;  // in tab order
};

// The statements of a resource script, with the default styles they give. Every
// item is a visible child; `extra` styles are added.
DialogItem Control(std::string text, int id, std::string className, DWORD style, int x, int y,
                   int cx, int cy, DWORD exStyle = 0);
DialogItem LText(std::string text, int id, int x, int y, int cx, int cy, DWORD extra = 0);
DialogItem CText(std::string text, int id, int x, int y, int cx, int cy, DWORD extra = 0);
DialogItem RText(std::string text, int id, int x, int y, int cx, int cy, DWORD extra = 0);
DialogItem PushButton(std::string text, int id, int x, int y, int cx, int cy, DWORD extra = 0);
DialogItem DefPushButton(std::string text, int id, int x, int y, int cx, int cy, DWORD extra = 0);
DialogItem CheckBox(std::string text, int id, int x, int y, int cx, int cy, DWORD extra = 0);
DialogItem AutoCheckBox(std::string text, int id, int x, int y, int cx, int cy, DWORD extra = 0);
DialogItem RadioButton(std::string text, int id, int x, int y, int cx, int cy, DWORD extra = 0);
DialogItem AutoRadioButton(std::string text, int id, int x, int y, int cx, int cy,
                           DWORD extra = 0);
DialogItem GroupBox(std::string text, int id, int x, int y, int cx, int cy, DWORD extra = 0);
DialogItem EditText(int id, int x, int y, int cx, int cy, DWORD extra = 0);
DialogItem ListBox(int id, int x, int y, int cx, int cy, DWORD extra = 0);
DialogItem ComboBox(int id, int x, int y, int cx, int cy, DWORD extra = 0);
DialogItem ScrollBar(int id, int x, int y, int cx, int cy, DWORD extra = 0);
DialogItem IconStatic(std::string iconName, int id, int x, int y, DWORD extra = 0);

// ---- Bitmaps and icons -----------------------------------------------------------------------
// A packed DIB: BITMAPINFOHEADER, the colour table, then the bits (a .BMP file
// without its 14-byte file header).
struct Bitmap {
  std::vector<BYTE> packedDib;
};
// An icon: a packed DIB for its colours (black where it is transparent) and a packed
// 1-bit DIB of the same size for its mask (1 = transparent); an empty mask makes the
// whole picture opaque.
struct Icon {
  std::vector<BYTE> image;
  std::vector<BYTE> mask;
};

// ---- String tables ---------------------------------------------------------------------------
using StringTable = std::vector<std::pair<UINT, std::string>>;

// ---- Registering (names: MAKEINTRESOURCE(n), "#n" or a string) ------------------------------
void RegisterMenu(LPCSTR name, Menu menu);
void RegisterAccelerators(LPCSTR name, AcceleratorTable table);
void RegisterDialog(LPCSTR name, Dialog dialog);
void RegisterStrings(const StringTable& strings);  // adds to (or replaces) earlier ids
void RegisterBitmap(LPCSTR name, Bitmap bitmap);
void RegisterIcon(LPCSTR name, Icon icon);
// The platform's own (instance NULL).
void RegisterSystemDialog(LPCSTR name, Dialog dialog);
// Forgets every program resource (tests).
void ClearProgramResources();

// ---- Looking up (null when there is none) ----------------------------------------------------
const Menu* FindMenu(HINSTANCE instance, LPCSTR name);
const AcceleratorTable* FindAccelerators(HINSTANCE instance, LPCSTR name);
const Dialog* FindDialog(HINSTANCE instance, LPCSTR name);
const std::string* FindString(HINSTANCE instance, UINT id);
const Bitmap* FindBitmap(HINSTANCE instance, LPCSTR name);
const Icon* FindIcon(HINSTANCE instance, LPCSTR name);

// Registers at start-up (see the note at the top).
struct ResourceRegistration {
  explicit ResourceRegistration(const std::function<void()>& registerResources) {
    registerResources();
  }
};

// Makes a packed DIB from rows of characters, one per pixel, top row first: each
// character is looked up in `palette` (character, colour) and its index is the pixel
// value. At most 256 colours; 1, 4 or 8 bits per pixel as the palette needs. For the
// small pictures of arrows and icons that programs draw by hand.
std::vector<BYTE> PackedDibFromRows(const std::vector<std::string>& rows,
                                    const std::vector<std::pair<char, COLORREF>>& palette);

}  // namespace resources
