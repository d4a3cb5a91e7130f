// Dialog boxes: modeless and modal dialogs made from dialog templates (see
// resources.h), the dialog class and its default procedure, the dialog manager
// (IsDialogMessage) and the calls on a dialog's items.
//
// A dialog procedure returns TRUE when it handled a message. For most messages the
// result the sender gets is then the value it put with SetWindowLong(hDlg,
// DWL_MSGRESULT, ...); for WM_CTLCOLOR, WM_COMPAREITEM, WM_VKEYTOITEM, WM_CHARTOITEM,
// WM_QUERYDRAGICON and WM_INITDIALOG it is the procedure's own return value (a
// WM_CTLCOLOR handler returns its brush cast to BOOL; handles fit).
//
// GetDlgItem and GetDlgCtrlID are declared in user.h.
#pragma once

#include <win16/controls.h>
#include <win16/user.h>

typedef BOOL(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// ---- Dialog styles -------------------------------------------------------------------------
#define DS_ABSALIGN 0x01L    // the template's position is in screen coordinates
#define DS_SYSMODAL 0x02L    // the dialog is system-modal while it exists
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L     // set by the template when it names a font
#define DS_MODALFRAME 0x80L  // dialog frame (WS_EX_DLGMODALFRAME)
#define DS_NOIDLEMSG 0x100L  // a modal dialog sends its owner no WM_ENTERIDLE
#define DS_CENTER 0x0800L    // centred on the screen (a later addition; kept for our own boxes)

// The dialog class (the template names no class of its own).
#define WC_DIALOG "#32770"
// Extra window bytes a dialog class needs (a template's own class must declare them).
#define DLGWINDOWEXTRA 30
#define DWL_MSGRESULT 0
#define DWL_DLGPROC 4
#define DWL_USER 8

#define DM_GETDEFID (WM_USER + 0)  // MAKELONG(id, DC_HASDEFID), or 0 without one
#define DM_SETDEFID (WM_USER + 1)  // wParam the id of the new default push button
#define DC_HASDEFID 0x534B

// ---- WM_GETDLGCODE: what a control wants of the keyboard -------------------------------------
// lParam points to the MSG the dialog manager is about to handle (NULL when it only asks).
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// WM_ENTERIDLE wParam
#define MSGF_DIALOGBOX 0
#define MSGF_MENU 2

// ---- Making dialogs ----------------------------------------------------------------------------
// lpszTemplate names a dialog template registered for hInstance (a name or
// MAKEINTRESOURCE number). hwndOwner owns a pop-up dialog and is the parent of a
// child dialog. NULL (or -1 for DialogBox) when the template is unknown or a control
// could not be made.
HWND WINAPI CreateDialog(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner,
                         DLGPROC dlgprc);
HWND WINAPI CreateDialogParam(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner,
                              DLGPROC dlgprc, LPARAM lParamInit);
// Runs the dialog modally: the owner is disabled, the platform's own message loop
// (GetMessage, IsDialogMessage, TranslateMessage, DispatchMessage) runs until
// EndDialog, and the result given to EndDialog comes back. A WM_QUIT met in the
// loop ends the dialog with IDCANCEL and is posted again for the caller's loop.
int WINAPI DialogBox(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC dlgprc);
int WINAPI DialogBoxParam(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner,
                          DLGPROC dlgprc, LPARAM lParamInit);
// A modal dialog ends when its loop next looks; a modeless one is destroyed by its
// owner (EndDialog only hides it).
void WINAPI EndDialog(HWND hwndDlg, int nResult);

// The dialog class's window procedure; a template's own class passes what it does not
// handle here.
LRESULT WINAPI DefDlgProc(HWND hwndDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The dialog manager: keyboard navigation for hwndDlg's controls. TRUE when the
// message was for the dialog (the caller must then not dispatch it).
BOOL WINAPI IsDialogMessage(HWND hwndDlg, MSG FAR* lpmsg);

// ---- Items ---------------------------------------------------------------------------------------
BOOL WINAPI SetDlgItemText(HWND hwndDlg, int idDlgItem, LPCSTR lpsz);
int WINAPI GetDlgItemText(HWND hwndDlg, int idDlgItem, LPSTR lpsz, int cbMax);
void WINAPI SetDlgItemInt(HWND hwndDlg, int idControl, UINT uValue, BOOL fSigned);
// *lpfTranslated (when given) says whether the text was a number in range.
UINT WINAPI GetDlgItemInt(HWND hwndDlg, int idControl, BOOL FAR* lpfTranslated, BOOL fSigned);
void WINAPI CheckDlgButton(HWND hwndDlg, int idButton, UINT uCheck);
// Checks idCheckButton and unchecks the other buttons from idFirstButton to idLastButton.
void WINAPI CheckRadioButton(HWND hwndDlg, int idFirstButton, int idLastButton,
                             int idCheckButton);
UINT WINAPI IsDlgButtonChecked(HWND hwndDlg, int idButton);
LRESULT WINAPI SendDlgItemMessage(HWND hwndDlg, int idDlgItem, UINT uMsg, WPARAM wParam,
                                  LPARAM lParam);
// The next (or previous) visible, enabled WS_TABSTOP control after hwndCtrl, wrapping
// round; NULL hwndCtrl starts at the beginning.
HWND WINAPI GetNextDlgTabItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious);
// The next (or previous) visible, enabled control of hwndCtrl's group (a group starts
// at a WS_GROUP control and runs to the next one), wrapping inside the group.
HWND WINAPI GetNextDlgGroupItem(HWND hwndDlg, HWND hwndCtrl, BOOL fPrevious);
// Dialog units to pixels with hwndDlg's font: x * cx / 4, y * cy / 8 (rounded).
void WINAPI MapDialogRect(HWND hwndDlg, RECT FAR* lprc);
// MAKELONG(cx, cy) of the system font: the base units of a dialog without a font.
DWORD WINAPI GetDialogBaseUnits(void);
