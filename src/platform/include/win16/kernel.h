// KERNEL: global memory, files, the DOS file namespace, the profile, program start,
// debugger output and the system clock.
#pragma once

#include <win16/types.h>

#include <cstdarg>

// ---- Global memory -------------------------------------------------------------
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_NOT_BANKED 0x1000
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_LOCKCOUNT 0x00FF
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL WINAPI GlobalAlloc(UINT fuAlloc, DWORD cbAlloc);
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hglb, DWORD cbNewSize, UINT fuAlloc);
HGLOBAL WINAPI GlobalFree(HGLOBAL hglb);  // NULL on success, the handle on failure
void FAR* WINAPI GlobalLock(HGLOBAL hglb);
BOOL WINAPI GlobalUnlock(HGLOBAL hglb);  // TRUE while still locked
DWORD WINAPI GlobalSize(HGLOBAL hglb);
UINT WINAPI GlobalFlags(HGLOBAL hglb);  // lock count in the low byte
// The handle of the block a locked pointer points into (any address inside it).
HGLOBAL WINAPI GlobalHandle(LPCVOID lpvMem);
#define GlobalPtrHandle(lp) GlobalHandle(lp)
#define GlobalAllocPtr(flags, cb) GlobalLock(GlobalAlloc((flags), (cb)))
#define GlobalFreePtr(lp) (GlobalUnlock(GlobalPtrHandle(lp)), GlobalFree(GlobalPtrHandle(lp)))

// ---- Files ------------------------------------------------------------------------
#define READ 0
#define WRITE 1
#define READ_WRITE 2
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000

#define OFS_MAXPATHNAME 128
struct OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  UINT nErrCode;  // DOS error code when the call fails
  BYTE reserved[4];
  char szPathName[OFS_MAXPATHNAME];  // the full DOS path
};
typedef OFSTRUCT* LPOFSTRUCT;

// File attributes for _lcreat and the DOS attribute calls.
#define ATTR_NORMAL 0x00
#define ATTR_READONLY 0x01
#define ATTR_HIDDEN 0x02
#define ATTR_SYSTEM 0x04
#define ATTR_VOLUME 0x08
#define ATTR_DIRECTORY 0x10
#define ATTR_ARCHIVE 0x20

HFILE WINAPI _lopen(LPCSTR lpPathName, int iReadWrite);
HFILE WINAPI _lcreat(LPCSTR lpPathName, int iAttribute);
UINT WINAPI _lread(HFILE hf, void _huge* lpBuffer, UINT cbRead);  // HFILE_ERROR on failure
long WINAPI _hread(HFILE hf, void _huge* lpBuffer, long cbRead);
// Writing 0 bytes cuts the file at the current position, as DOS does.
UINT WINAPI _lwrite(HFILE hf, const void _huge* lpBuffer, UINT cbWrite);
long WINAPI _hwrite(HFILE hf, const void _huge* lpBuffer, long cbWrite);
LONG WINAPI _llseek(HFILE hf, LONG lOffset, int nOrigin);  // origins 0, 1, 2
HFILE WINAPI _lclose(HFILE hf);                              // 0 on success
// Fills szPathName with the full DOS path (failing when it does not fit). OF_PARSE
// returns 0, OF_DELETE 1, OF_EXIST the handle it opened and closed again; failures
// return HFILE_ERROR with the DOS error in nErrCode.
HFILE WINAPI OpenFile(LPCSTR lpFileName, OFSTRUCT FAR* lpOpenBuff, UINT fuMode);

// DOS services the C runtime of the time offered; DOS error codes on failure (0 = ok).
struct DOSFINDDATA {
  BYTE attrib;
  WORD wr_time;
  WORD wr_date;
  DWORD size;
  char name[13];  // 8.3 name as it stands on disk (longer host names are skipped)
  void* reserved;  // search state; DosFindClose frees it
};
// Wildcards in the last component match as DOS matches them ("*.*" every name, "*"
// names without an extension); hidden, system and folder entries only when uAttrib
// asks for them. Entries come sorted by name; DOSERR_NO_MORE_FILES when no (further)
// entry matches.
UINT WINAPI DosFindFirst(LPCSTR lpPattern, UINT uAttrib, DOSFINDDATA FAR* lpFind);
UINT WINAPI DosFindNext(DOSFINDDATA FAR* lpFind);
void WINAPI DosFindClose(DOSFINDDATA FAR* lpFind);
UINT WINAPI DosDelete(LPCSTR lpPathName);
UINT WINAPI DosMakeDirectory(LPCSTR lpPathName);
UINT WINAPI DosRemoveDirectory(LPCSTR lpPathName);
UINT WINAPI DosRename(LPCSTR lpOldName, LPCSTR lpNewName);
UINT WINAPI DosGetFileAttributes(LPCSTR lpPathName, UINT FAR* lpAttrib);
UINT WINAPI DosSetFileAttributes(LPCSTR lpPathName, UINT uAttrib);
// Current drive: 0 = A. The current directory of a drive (numbered the same way, 0 = A)
// without the drive letter, starting with a backslash ("\" for the root).
int WINAPI DosGetCurrentDrive(void);
UINT WINAPI DosGetCurrentDirectory(int nDrive, LPSTR lpBuffer, int cbBuffer);

#define DOSERR_FILE_NOT_FOUND 2
#define DOSERR_PATH_NOT_FOUND 3
#define DOSERR_TOO_MANY_OPEN_FILES 4
#define DOSERR_ACCESS_DENIED 5
#define DOSERR_INVALID_HANDLE 6
#define DOSERR_INVALID_DRIVE 15
#define DOSERR_NOT_SAME_DEVICE 17
#define DOSERR_NO_MORE_FILES 18
#define DOSERR_FILE_EXISTS 80
#define DOSERR_INSUFFICIENT_BUFFER 122

// ---- Drives ---------------------------------------------------------------------------
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define TF_FORCEDRIVE 0x80
BYTE WINAPI GetTempDrive(char chDriveLetter);  // the letter of the temporary drive
UINT WINAPI GetDriveType(int nDrive);          // 0 = A; 0 when the drive is not mapped

// ---- Profile (WIN.INI) ---------------------------------------------------------------
int WINAPI GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault,
                            LPSTR lpszReturnBuffer, int cbReturnBuffer);
UINT WINAPI GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
int WINAPI GetPrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault,
                                   LPSTR lpszReturnBuffer, int cbReturnBuffer, LPCSTR lpszFile);
UINT WINAPI GetPrivateProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault,
                                 LPCSTR lpszFile);

// ---- Programs ------------------------------------------------------------------------
// Result above 31: started. 0 out of memory, 2 file not found, 3 path not found,
// 11 not a program.
UINT WINAPI WinExec(LPCSTR lpszCmdLine, UINT fuCmdShow);
int WINAPI GetModuleFileName(HINSTANCE hinst, LPSTR lpszFileName, int cbFileName);
#define MakeProcInstance(proc, hinst) ((FARPROC)(proc))
#define FreeProcInstance(proc) ((void)(proc))

// ---- Debugging and time -------------------------------------------------------------
void WINAPI OutputDebugString(LPCSTR lpszOutputString);
DWORD WINAPI GetTickCount(void);
// Shows "Assertion failed: %s, file %s, line %d" in a message box and ends the program.
[[noreturn]] void WINAPI FatalAssertion(LPCSTR lpszCondition, LPCSTR lpszSource, int nLine);

// ---- Strings ------------------------------------------------------------------------
LPSTR WINAPI lstrcpy(LPSTR lpszString1, LPCSTR lpszString2);
LPSTR WINAPI lstrcpyn(LPSTR lpszString1, LPCSTR lpszString2, int cChars);
LPSTR WINAPI lstrcat(LPSTR lpszString1, LPCSTR lpszString2);
int WINAPI lstrlen(LPCSTR lpszString);
int WINAPI lstrcmp(LPCSTR lpszString1, LPCSTR lpszString2);
int WINAPI lstrcmpi(LPCSTR lpszString1, LPCSTR lpszString2);
// printf-style formatting into a buffer of at most 1024 bytes, as in the platform.
int CDECL wsprintf(LPSTR lpszOut, LPCSTR lpszFormat, ...)
    __attribute__((format(printf, 2, 3)));
int WINAPI wvsprintf(LPSTR lpszOut, LPCSTR lpszFormat, va_list args)
    __attribute__((format(printf, 2, 0)));
void WINAPI hmemcpy(void _huge* hpvDest, const void _huge* hpvSource, long cbCopy);
