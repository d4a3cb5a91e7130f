// Menus and accelerator tables.
//
// A menu is a list of entries: command items (text and a command id), pop-ups (text
// and a submenu) and separators. The menu bar of a top-level window is a menu set with
// SetMenu; the platform draws it in the window's frame and runs the menu loop when the
// user presses on it or types Alt, F10 or Alt+letter. Choosing an enabled item posts
// WM_COMMAND (wParam = the id, lParam = 0) to the window; before a menu opens the
// window gets WM_INITMENU (once per menu loop) and WM_INITMENUPOPUP (before each
// pop-up shows).
//
// Positions count from 0. MF_BYCOMMAND finds the first item with the id, searching
// pop-ups (depth first, in order); MF_BYPOSITION names an entry of the menu given.
// A pop-up belongs to the menu it is inserted in: DestroyMenu and DeleteMenu destroy
// it with its parent, RemoveMenu only takes it out (it can be inserted again).
//
// Menu templates and accelerator tables are registered as resources (resources.h),
// which also define the MF_ item flags and the accelerator flags; the values below are
// the same.
#pragma once

#include <win16/resources.h>
#include <win16/user.h>

// ---- Item flags (InsertMenu, AppendMenu, ModifyMenu, GetMenuState) -----------------------
// MF_ENABLED ... MF_HELP come with the menu templates in resources.h.
#define MF_INSERT 0x0000
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_UNCHECKED 0x0000
#define MF_STRING 0x0000
#define MF_USECHECKBITMAPS 0x0200
#define MF_HILITE 0x0080
#define MF_UNHILITE 0x0000
#define MF_SYSMENU 0x2000
#define MF_MOUSESELECT 0x8000
#define MF_END 0x0080

// TrackPopupMenu flags
#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008

HMENU WINAPI CreateMenu(void);
HMENU WINAPI CreatePopupMenu(void);
// A new menu built from the menu template registered under lpszMenuName (NULL when
// there is none). The caller owns it (or the window it is set on does).
HMENU WINAPI LoadMenu(HINSTANCE hInstance, LPCSTR lpszMenuName);
BOOL WINAPI DestroyMenu(HMENU hmenu);  // with every pop-up in it

// The menu bar of a top-level window. SetMenu does not destroy the menu it replaces;
// a window destroys the menu it has when it is destroyed.
BOOL WINAPI SetMenu(HWND hwnd, HMENU hmenu);
HMENU WINAPI GetMenu(HWND hwnd);
// Draws the menu bar again after its items changed (and recomputes the frame when the
// bar's height changed).
void WINAPI DrawMenuBar(HWND hwnd);

HMENU WINAPI GetSubMenu(HMENU hmenu, int nPos);
int WINAPI GetMenuItemCount(HMENU hmenu);  // -1 for a handle that is not a menu
// The command of the item at nPos; (UINT)-1 for a pop-up or a position out of range.
UINT WINAPI GetMenuItemID(HMENU hmenu, int nPos);
// The MF_ flags of an item; for a pop-up the count of its items in the high byte.
// (UINT)-1 when there is no such item.
UINT WINAPI GetMenuState(HMENU hmenu, UINT idItem, UINT fuFlags);
// Copies the text (cut to cchMax - 1 characters); its length, 0 when there is none.
int WINAPI GetMenuString(HMENU hmenu, UINT idItem, LPSTR lpsz, int cchMax, UINT fuFlags);

// fuFlags: MF_BYCOMMAND / MF_BYPOSITION, one kind (MF_STRING, MF_POPUP with idNewItem
// the pop-up's handle, MF_SEPARATOR), state (MF_GRAYED, MF_DISABLED, MF_CHECKED) and
// MF_MENUBREAK / MF_MENUBARBREAK. Position -1 (or one past the end) appends; an id not
// found by MF_BYCOMMAND appends too. Bitmap and owner-drawn items are not supported
// (FALSE).
BOOL WINAPI InsertMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem,
                       LPCSTR lpNewItem);
BOOL WINAPI AppendMenu(HMENU hmenu, UINT fuFlags, UINT idNewItem, LPCSTR lpNewItem);
// Replaces the item; a pop-up it held is destroyed unless the new item is that pop-up.
BOOL WINAPI ModifyMenu(HMENU hmenu, UINT idItem, UINT fuFlags, UINT idNewItem,
                       LPCSTR lpNewItem);
BOOL WINAPI RemoveMenu(HMENU hmenu, UINT idItem, UINT fuFlags);  // keeps its pop-up
BOOL WINAPI DeleteMenu(HMENU hmenu, UINT idItem, UINT fuFlags);  // destroys its pop-up
// The previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED bits), -1 when not found.
BOOL WINAPI EnableMenuItem(HMENU hmenu, UINT idEnableItem, UINT uEnable);
// The previous check state (MF_CHECKED or MF_UNCHECKED), -1 when not found.
BOOL WINAPI CheckMenuItem(HMENU hmenu, UINT idCheckItem, UINT uCheck);

// Shows a pop-up at x, y (screen) and runs the menu loop for it; the choice reaches
// hwnd as WM_COMMAND. TRUE when the menu was shown.
BOOL WINAPI TrackPopupMenu(HMENU hmenu, UINT fuFlags, int x, int y, int nReserved, HWND hwnd,
                           const RECT FAR* lprc);
// The window's system menu (Restore, Move, Size, Minimize, Maximize, Close); its
// choices reach the window as WM_SYSCOMMAND. fRevert TRUE puts back the standard one
// and returns NULL.
HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL fRevert);

// ---- Accelerators ---------------------------------------------------------------------------
#ifndef FVIRTKEY
#define FVIRTKEY 0x01   // key is a virtual key; else it is a character code
#define FNOINVERT 0x02  // the menu bar item is not highlighted
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
#endif

struct ACCEL {
  BYTE fVirt;  // FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT
  WORD key;    // a virtual key (FVIRTKEY) or a character code
  WORD cmd;
};
typedef ACCEL* LPACCEL;

// The table registered under lpszTableName (NULL when there is none).
HACCEL WINAPI LoadAccelerators(HINSTANCE hInstance, LPCSTR lpszTableName);
// A table from entries in memory, in their order (NULL for none or a bad count).
HACCEL WINAPI CreateAcceleratorTable(const ACCEL FAR* lpaccl, int cEntries);
BOOL WINAPI DestroyAcceleratorTable(HACCEL haccel);
// A key message (WM_KEYDOWN, WM_SYSKEYDOWN for Alt entries, WM_CHAR and WM_SYSCHAR for
// character entries) that matches an entry, its modifiers exactly, becomes WM_COMMAND
// (wParam = the command, lParam = MAKELONG(0, 1)) sent to hwnd; the first matching
// entry wins. TRUE when the message was translated (the caller then drops it).
int WINAPI TranslateAccelerator(HWND hwnd, HACCEL haccel, MSG FAR* lpmsg);
