// The common file dialogs: GetOpenFileName and GetSaveFileName.
//
// The dialog is the Windows 3.1 one: "File Name:" with an edit field over the list of
// files of the chosen type (8.3 names in lower case), "Directories:" with the current
// folder and its list ([..] and the sub-folders), "List Files of Type:" (the filter
// pairs), "Drives:" (the mapped drives), OK and Cancel, and "Read Only" unless
// OFN_HIDEREADONLY. Double clicks open folders and choose files; a pattern typed in
// the name field and confirmed with OK filters the list.
//
// Fields read: lStructSize (must be sizeof(OPENFILENAME)), hwndOwner, lpstrFilter
// (pairs of description and patterns, "Bitmap\0*.bmp;*.dib\0", ending in an empty
// string), nFilterIndex (1-based; 0 or out of range: the first pair), lpstrFile (the
// proposed name, at most nMaxFile bytes with its NUL), lpstrInitialDir, lpstrTitle
// (default "Open" / "Save As"), Flags, lpstrDefExt (added to a name typed without an
// extension). Fields written on success: lpstrFile (the full DOS path; when it does
// not fit, FNERR_BUFFERTOOSMALL and its first two bytes give the size needed),
// lpstrFileTitle (the name alone, when given), nFileOffset, nFileExtension,
// nFilterIndex, and OFN_READONLY in Flags for the check box. Custom filters, hooks
// and templates of the program's own are not supported (CDERR_NOHOOK,
// CDERR_NOTEMPLATE).
//
// The current folder is never changed while the dialog runs; after a choice it
// becomes the chosen file's folder unless OFN_NOCHANGEDIR is set.
//
// While a script drives the program the dialog does not wait: it takes the next
// queued `answer` (a DOS path, or a host path turned into one), checks it as the OK
// button would (a refusal shows its message box and the next answer is taken), and
// prints `filedialog kind=open|save filter="..." index=N answer="PATH" index=M`, or
// `answer=cancel` when cancelled or when no answer is queued.
#pragma once

#include <win16/user.h>

typedef UINT(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAME {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  UINT nFileOffset;
  UINT nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
typedef OPENFILENAME* LPOPENFILENAME;

#define OFN_READONLY 0x00000001L
#define OFN_OVERWRITEPROMPT 0x00000002L
#define OFN_HIDEREADONLY 0x00000004L
#define OFN_NOCHANGEDIR 0x00000008L
#define OFN_SHOWHELP 0x00000010L
#define OFN_ENABLEHOOK 0x00000020L
#define OFN_ENABLETEMPLATE 0x00000040L
#define OFN_ENABLETEMPLATEHANDLE 0x00000080L
#define OFN_NOVALIDATE 0x00000100L
#define OFN_ALLOWMULTISELECT 0x00000200L
#define OFN_EXTENSIONDIFFERENT 0x00000400L
#define OFN_PATHMUSTEXIST 0x00000800L
#define OFN_FILEMUSTEXIST 0x00001000L
#define OFN_CREATEPROMPT 0x00002000L
#define OFN_SHAREAWARE 0x00004000L
#define OFN_NOREADONLYRETURN 0x00008000L
#define OFN_NOTESTFILECREATE 0x00010000L

// CommDlgExtendedError codes
#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_GENERALCODES 0x0000
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_NOHINSTANCE 0x0004
#define CDERR_LOADSTRFAILURE 0x0005
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_LOADRESFAILURE 0x0007
#define CDERR_LOCKRESFAILURE 0x0008
#define CDERR_MEMALLOCFAILURE 0x0009
#define CDERR_MEMLOCKFAILURE 0x000A
#define CDERR_NOHOOK 0x000B
#define FNERR_FILENAMECODES 0x3000
#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

// TRUE when a file was chosen; FALSE when cancelled (CommDlgExtendedError 0) or on an
// error (its code).
BOOL WINAPI GetOpenFileName(OPENFILENAME FAR* lpofn);
BOOL WINAPI GetSaveFileName(OPENFILENAME FAR* lpofn);
DWORD WINAPI CommDlgExtendedError(void);
