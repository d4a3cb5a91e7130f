// Basic types of the Win16 programming interface, as this platform declares them.
//
// The program is written against 16-bit Windows names. On a 64-bit host a few of
// them must be wider than they were: message parameters and results carry pointers,
// so WPARAM, LPARAM and LRESULT are pointer-sized; handles are opaque pointer types
// whose values are small numbers given out by the platform (they still fit in 16
// bits, so packing a window handle into half of an lParam keeps working). Fixed-size
// types (BYTE, WORD, DWORD, LONG) keep their exact widths because file formats are
// built from them.
#pragma once

#include <cstddef>
#include <cstdint>

#define FAR
#define NEAR
#define PASCAL
#define CDECL
#define WINAPI
#define CALLBACK
#define EXPORT
#define _export
#define _far
#define _near
#define _huge
#define huge

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef char CHAR;
typedef BYTE* LPBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef int* LPINT;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char* PSTR;
typedef char* NPSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char _huge* HPSTR;

typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;

typedef WORD ATOM;
typedef DWORD COLORREF;
typedef DWORD FOURCC;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
#ifndef NULL
#define NULL 0
#endif

#define DECLARE_WIN16_HANDLE(name) \
  struct name##__ {                \
    int unused;                    \
  };                               \
  typedef struct name##__* name

DECLARE_WIN16_HANDLE(HINSTANCE);
DECLARE_WIN16_HANDLE(HWND);
DECLARE_WIN16_HANDLE(HDC);
DECLARE_WIN16_HANDLE(HGDIOBJ);
DECLARE_WIN16_HANDLE(HBITMAP);
DECLARE_WIN16_HANDLE(HBRUSH);
DECLARE_WIN16_HANDLE(HPEN);
DECLARE_WIN16_HANDLE(HFONT);
DECLARE_WIN16_HANDLE(HPALETTE);
DECLARE_WIN16_HANDLE(HRGN);
DECLARE_WIN16_HANDLE(HMENU);
DECLARE_WIN16_HANDLE(HACCEL);
DECLARE_WIN16_HANDLE(HICON);
DECLARE_WIN16_HANDLE(HCURSOR);
DECLARE_WIN16_HANDLE(HRSRC);
DECLARE_WIN16_HANDLE(HMMIO);
DECLARE_WIN16_HANDLE(HWAVEOUT);
DECLARE_WIN16_HANDLE(HWAVEIN);
DECLARE_WIN16_HANDLE(HIC);
DECLARE_WIN16_HANDLE(HDRVR);
DECLARE_WIN16_HANDLE(HTASK);

typedef void* HANDLE;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HINSTANCE HMODULE;
typedef HANDLE GLOBALHANDLE;
typedef int HFILE;
#define HFILE_ERROR ((HFILE)-1)

// Generic procedure address (MakeProcInstance and friends hand these around).
typedef intptr_t(CALLBACK* FARPROC)();

struct RECT {
  int left;
  int top;
  int right;
  int bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct POINT {
  int x;
  int y;
};
typedef POINT* LPPOINT;

struct SIZE {
  int cx;
  int cy;
};
typedef SIZE* LPSIZE;

#define LOBYTE(w) ((BYTE)((w) & 0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define LOWORD(l) ((WORD)((DWORD)(l) & 0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define MAKEWORD(lo, hi) ((WORD)(((BYTE)(lo)) | ((WORD)((BYTE)(hi))) << 8))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | ((DWORD)((WORD)(hi))) << 16))
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)MAKELONG(lo, hi))
#define MAKELRESULT(lo, hi) ((LRESULT)(DWORD)MAKELONG(lo, hi))

// Handles travel through 16-bit message fields; these convert both ways.
template <typename H>
inline WORD HandleToWord(H h) {
  return (WORD)(uintptr_t)h;
}
template <typename H>
inline H WordToHandle(WORD w) {
  return (H)(uintptr_t)w;
}
