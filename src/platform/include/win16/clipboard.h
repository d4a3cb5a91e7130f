// The clipboard.
//
// A window opens it (OpenClipboard fails while another window holds it open), empties
// it to become its owner, puts data on it, and closes it. Data handed over belongs to
// the clipboard from then on: global memory blocks (CF_TEXT, CF_DIB and the other
// formats) are freed by EmptyClipboard or when data of the same format replaces them.
// A palette (CF_PALETTE) or bitmap (CF_BITMAP) is copied as it is put on the
// clipboard, and the clipboard frees its copy; the caller's object stays the caller's
// (a program that hands over a palette it goes on using keeps a valid palette).
// Putting NULL announces data the owner renders on request (WM_RENDERFORMAT).
//
// CF_TEXT is text ending in a NUL with CR LF line breaks. When the program shows in a
// real window, CF_TEXT is shared with the desktop's clipboard (line breaks turned into
// LF there and back into CR LF here); headless, the clipboard lives in the process.
#pragma once

#include <win16/user.h>

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_PENDATA 10
#define CF_RIFF 11
#define CF_WAVE 12
#define CF_OWNERDISPLAY 0x0080
#define CF_DSPTEXT 0x0081
#define CF_DSPBITMAP 0x0082
#define CF_PRIVATEFIRST 0x0200
#define CF_PRIVATELAST 0x02FF
#define CF_GDIOBJFIRST 0x0300
#define CF_GDIOBJLAST 0x03FF

BOOL WINAPI OpenClipboard(HWND hwnd);
BOOL WINAPI CloseClipboard(void);  // FALSE when it was not open
// Frees every piece of data (WM_DESTROYCLIPBOARD goes to the previous owner first)
// and makes the window that opened the clipboard its owner. FALSE when not open.
BOOL WINAPI EmptyClipboard(void);
// The handle given (NULL when the clipboard is not open or the data is refused).
HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hData);
// The clipboard's own handle (lock it, do not free it); NULL when not open or absent.
HANDLE WINAPI GetClipboardData(UINT uFormat);
BOOL WINAPI IsClipboardFormatAvailable(UINT uFormat);
int WINAPI CountClipboardFormats(void);
// The format after uFormat in the order they were put (0 starts); 0 at the end.
UINT WINAPI EnumClipboardFormats(UINT uFormat);
HWND WINAPI GetClipboardOwner(void);
HWND WINAPI GetOpenClipboardWindow(void);
// A format of the program's own, 0xC000 and above; the same name gives the same number.
UINT WINAPI RegisterClipboardFormat(LPCSTR lpszFormatName);
int WINAPI GetClipboardFormatName(UINT uFormat, LPSTR lpszFormatName, int cchMaxCount);
