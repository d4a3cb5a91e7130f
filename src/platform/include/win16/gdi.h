// GDI: device contexts, bitmaps and DIBs, pens and brushes, palettes, fonts and text.
#pragma once

#include <win16/types.h>

#include <type_traits>

// Red goes in the low byte, green in bits 8 to 15 and blue in bits 16 to 23. The BYTE casts cut
// each channel to 8 bits so that it cannot spill into its neighbour: RGB(255, 128, 0) is
// 0x000080FF, and a red of 256 becomes 0.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
// The high byte 1 marks the value as a palette index, as 2 marks a PALETTERGB. The WORD cast keeps
// a large index out of that marker byte: PALETTEINDEX(5) is 0x01000005.
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))
// The cast keeps the low byte. For a PALETTEINDEX value these three macros return pieces of the
// index, not colour channels.
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
// The BYTE cast after the shift drops the marker byte, so a PALETTERGB value gives the same blue
// as the plain RGB one.
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))

// ---- Device-independent bitmaps (these layouts are file formats) -----------------------
#pragma pack(push, 1)
struct BITMAPFILEHEADER {
  WORD bfType;  // "BM"
  // Under the 1-byte packing this DWORD sits at offset 2. With natural alignment it would move to
  // offset 4, and the fields after it would no longer match the file.
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;  // offset of the pixels from the start of the file
};
#pragma pack(pop)
// 2 + 4 + 2 + 2 + 4 = 14. If the packing were lost the struct would grow to 16 bytes and the build
// would stop here.
static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER is 14 bytes on disk");

struct BITMAPINFOHEADER {
  // Read this before the other fields: 40 means this header, 12 means BITMAPCOREHEADER, whose
  // width and height are WORDs at different offsets.
  DWORD biSize;
  LONG biWidth;
  // With a positive height the rows are stored bottom-up, so the first row in memory is the lowest
  // one of the picture.
  LONG biHeight;
  WORD biPlanes;
  // Rows of DIB pixels are padded to 4 bytes, so the row size is (biWidth * biBitCount + 31) / 32
  // * 4. Ten pixels at 8 bits take (80 + 31) / 32 * 4 = 12 bytes.
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  // For 8 bits per pixel or fewer, 0 stands for the full table (256 colours at 8 bits). Code that
  // steps over the colour table to reach the pixels has to handle that case.
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes on disk");
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;

struct BITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
};

// Blue comes first here, while a COLORREF has red in its low byte. Copying one over the other as
// raw memory swaps red and blue.
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct RGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
};

// bmiColors is declared with one element but stands for a table of variable length, so sizeof
// gives 44 bytes, not the size to allocate. An 8-bit DIB with a full table needs 40 + 256 * 4 =
// 1064 bytes before its pixels.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
typedef BITMAPINFO* LPBITMAPINFO;

#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L
#define DIB_RGB_COLORS 0
// The colour table then holds 16-bit indices into the DC's selected palette instead of RGBQUADs,
// so 256 entries take 512 bytes, not 1024.
#define DIB_PAL_COLORS 1

struct BITMAP {
  int bmType;
  int bmWidth;
  int bmHeight;
  // Device-dependent rows are padded to 16 bits, unlike the 32 bits of a DIB row: 17 pixels at 1
  // bit need 3 bytes and take 4.
  int bmWidthBytes;
  BYTE bmPlanes;
  BYTE bmBitsPixel;
  void FAR* bmBits;
};

// ---- Palettes ---------------------------------------------------------------------------
struct PALETTEENTRY {
  // Red comes first, the reverse of RGBQUAD, so a palette made from a DIB colour table has to be
  // filled field by field.
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
typedef PALETTEENTRY* LPPALETTEENTRY;

// Like BITMAPINFO, this ends in an array of variable length. A palette of 256 entries needs 4 +
// 256 * 4 = 1028 bytes, and palNumEntries must not exceed the entries really allocated.
struct LOGPALETTE {
  WORD palVersion;  // 0x300
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};
typedef LOGPALETTE* LPLOGPALETTE;

// AnimatePalette changes entries that carry this flag and leaves the others alone.
#define PC_RESERVED 0x01
// The low word of the entry is then an index into the hardware palette, not a red and green value.
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04
#define SYSPAL_STATIC 1
#define SYSPAL_NOSTATIC 2

// ---- Brushes, pens, fonts ------------------------------------------------------------------
struct LOGBRUSH {
  // The style decides how the other two fields are read. BS_SOLID uses lbColor and ignores
  // lbHatch, BS_HATCHED uses both, and BS_PATTERN takes a bitmap handle in lbHatch.
  UINT lbStyle;
  COLORREF lbColor;
  int lbHatch;
};
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_DIBPATTERN 5

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // only x counts
  COLORREF lopnColor;
};
typedef LOGPEN* LPLOGPEN;

#define LF_FACESIZE 32
struct LOGFONT {
  // For a point size, pass the negative of points * dpi / 72: 10 points at 96 dpi gives -13.
  int lfHeight;  // < 0: character height; > 0: cell height; 0: default
  int lfWidth;
  int lfEscapement;
  int lfOrientation;
  int lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  // The terminating NUL counts, so a face name has at most 31 characters.
  char lfFaceName[LF_FACESIZE];
};
typedef LOGFONT* LPLOGFONT;

struct TEXTMETRIC {
  int tmHeight;
  int tmAscent;
  int tmDescent;
  // Part of tmHeight, which is tmAscent + tmDescent. Subtracting it gives the character height
  // that a negative lfHeight asks for: 16 - 3 = 13.
  int tmInternalLeading;
  // Not part of tmHeight; lines of text are spaced tmHeight + tmExternalLeading apart.
  int tmExternalLeading;
  int tmAveCharWidth;
  int tmMaxCharWidth;
  int tmWeight;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  int tmOverhang;
  int tmDigitizedAspectX;
  int tmDigitizedAspectY;
};
typedef TEXTMETRIC* LPTEXTMETRIC;

#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255
#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define CLIP_DEFAULT_PRECIS 0
// Quality decides how TrueType text is rendered here: ANTIALIASED_QUALITY blends grey
// edges into the destination; every other value draws whole pixels of the text colour
// only (as the displays of the time did), which keeps text exact on monochrome
// bitmaps and in pictures that are later read back as palette indices.
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define DEFAULT_PITCH 0
// The pitch fills the low bits and the family the high four, so the two are combined with OR:
// FIXED_PITCH | FF_MODERN is 0x31.
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// ---- Stock objects ------------------------------------------------------------------------------
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16

// ---- Raster operations, modes ------------------------------------------------------------
#define SRCCOPY 0x00CC0020L
// The third byte of each code is a truth table worked out from pattern 0xF0, source 0xCC and
// destination 0xAA. Here 0xCC | 0xAA = 0xEE; SRCAND is 0xCC & 0xAA = 0x88 and PATINVERT is 0xF0 ^
// 0xAA = 0x5A.
#define SRCPAINT 0x00EE0086L
#define SRCAND 0x008800C6L
#define SRCINVERT 0x00660046L
#define SRCERASE 0x00440328L
#define NOTSRCCOPY 0x00330008L
#define NOTSRCERASE 0x001100A6L
#define MERGECOPY 0x00C000CAL
#define MERGEPAINT 0x00BB0226L
#define PATCOPY 0x00F00021L
#define PATPAINT 0x00FB0A09L
#define PATINVERT 0x005A0049L
#define DSTINVERT 0x00550009L
#define BLACKNESS 0x00000042L
#define WHITENESS 0x00FF0062L

#define TRANSPARENT 1
#define OPAQUE 2
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define MM_TEXT 1
// Each mode less one is a 4-bit truth table over pen 0xC and destination 0xA. R2_COPYPEN is 13 - 1
// = 0xC, the pen itself, and R2_XORPEN is 7 - 1 = 6, which is 0xC ^ 0xA; drawing twice with it
// restores the destination.
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

#define GDI_ERROR (-1L)
#define CLR_INVALID 0xFFFFFFFF

// Region results
#define ERROR 0
// An empty region is a success with a nonzero value, so testing a result for nonzero rules out
// ERROR but does not show that there is area left.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
// The order of the sources matters here: the result is the first region less the second.
#define RGN_DIFF 4
#define RGN_COPY 5

// GetDeviceCaps indices
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define RASTERCAPS 38
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define DT_RASDISPLAY 1
#define RC_BITBLT 0x0001
#define RC_BITMAP64 0x0008
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000

// DrawText formats
#define DT_TOP 0x0000
// DT_LEFT and DT_TOP are 0 and cannot be tested with &. They hold when the centre, right and
// bottom bits are absent.
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
// Takes effect together with DT_SINGLELINE, as does DT_BOTTOM.
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
// Bits 8 to 15 of the format then carry the tab width. DT_NOCLIP, DT_EXTERNALLEADING, DT_CALCRECT
// and DT_NOPREFIX lie in those same bits, so they cannot be combined with this flag.
#define DT_TABSTOP 0x0080
#define DT_NOCLIP 0x0100
#define DT_EXTERNALLEADING 0x0200
// Measures the text and adjusts the rectangle instead of drawing.
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800

// ---- Device contexts -------------------------------------------------------------------------
HDC WINAPI CreateCompatibleDC(HDC hdc);
BOOL WINAPI DeleteDC(HDC hdc);
int WINAPI SaveDC(HDC hdc);
// A positive nSavedDC is a number returned by SaveDC, and -1 means the latest save. Restoring an
// older state also discards the ones saved after it.
BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC);
// Returns the object that was selected before. Keep it and select it back before deleting the new
// object or the DC.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ hgdiobj);
BOOL WINAPI DeleteObject(HGDIOBJ hgdiobj);
HGDIOBJ WINAPI GetStockObject(int fnObject);
int WINAPI GetObject(HGDIOBJ hgdiobj, int cbBuffer, void FAR* lpvObject);
int WINAPI GetDeviceCaps(HDC hdc, int iCapability);
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF clrref);
COLORREF WINAPI GetTextColor(HDC hdc);
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF clrref);
COLORREF WINAPI GetBkColor(HDC hdc);
int WINAPI SetBkMode(HDC hdc, int fnBkMode);
int WINAPI GetBkMode(HDC hdc);
int WINAPI SetStretchBltMode(HDC hdc, int fnStretchMode);
int WINAPI SetROP2(HDC hdc, int fnDrawMode);
int WINAPI SetMapMode(HDC hdc, int fnMapMode);
DWORD WINAPI SetViewportOrg(HDC hdc, int nXOrigin, int nYOrigin);
// In MM_TEXT a device coordinate is the logical one less the window origin plus the viewport
// origin: 10 with a window origin of 4 and a viewport origin of 20 lands on 26.
DWORD WINAPI SetWindowOrg(HDC hdc, int nXOrigin, int nYOrigin);
DWORD WINAPI GetViewportOrg(HDC hdc);  // MAKELONG(x, y)
DWORD WINAPI GetWindowOrg(HDC hdc);
int WINAPI GetMapMode(HDC hdc);
int WINAPI GetROP2(HDC hdc);
int WINAPI GetStretchBltMode(HDC hdc);
DWORD WINAPI GetDCOrg(HDC hdc);  // screen position of the DC's device origin
DWORD WINAPI GetCurrentPosition(HDC hdc);
DWORD WINAPI SetBrushOrg(HDC hdc, int nXOrg, int nYOrg);
BOOL WINAPI LPtoDP(HDC hdc, POINT FAR* lpPoints, int nCount);
BOOL WINAPI DPtoLP(HDC hdc, POINT FAR* lpPoints, int nCount);
COLORREF WINAPI GetNearestColor(HDC hdc, COLORREF clrref);
COLORREF WINAPI GetPixel(HDC hdc, int nXPos, int nYPos);
COLORREF WINAPI SetPixel(HDC hdc, int nXPos, int nYPos, COLORREF clrref);

// Every GDI handle type goes where an HGDIOBJ is taken, as with the void pointer of the
// time; what comes back is an HGDIOBJ to cast to the kind the caller knows it is.
template <typename H>
concept GdiObjectHandle = std::is_same_v<H, HPEN> || std::is_same_v<H, HBRUSH> ||
                          std::is_same_v<H, HFONT> || std::is_same_v<H, HBITMAP> ||
                          std::is_same_v<H, HPALETTE> || std::is_same_v<H, HRGN>;
// The cast makes the argument an exact HGDIOBJ, so overload resolution picks the plain function
// and the template does not call itself. The other wrappers below work the same way.
template <GdiObjectHandle H>
inline HGDIOBJ SelectObject(HDC hdc, H h) {
  return SelectObject(hdc, reinterpret_cast<HGDIOBJ>(h));
}
template <GdiObjectHandle H>
inline BOOL DeleteObject(H h) {
  return DeleteObject(reinterpret_cast<HGDIOBJ>(h));
}
template <GdiObjectHandle H>
inline int GetObject(H h, int cbBuffer, void FAR* lpvObject) {
  return GetObject(reinterpret_cast<HGDIOBJ>(h), cbBuffer, lpvObject);
}
// This declaration has to come before the template that follows: the cast gives the argument a
// fixed type, so the name is looked up where the template is written. The same declaration in the
// palette section merely repeats it.
BOOL WINAPI UnrealizeObject(HGDIOBJ hgdiobj);
template <GdiObjectHandle H>
inline BOOL UnrealizeObject(H h) {
  return UnrealizeObject(reinterpret_cast<HGDIOBJ>(h));
}

// ---- Clipping and regions ---------------------------------------------------------------
int WINAPI IntersectClipRect(HDC hdc, int nLeft, int nTop, int nRight, int nBottom);
int WINAPI ExcludeClipRect(HDC hdc, int nLeft, int nTop, int nRight, int nBottom);
// A NULL region removes the clipping region. The region is taken in device coordinates, whatever
// the mapping origins are.
int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn);
int WINAPI GetClipBox(HDC hdc, RECT FAR* lprc);
HRGN WINAPI CreateRectRgn(int nLeftRect, int nTopRect, int nRightRect, int nBottomRect);
HRGN WINAPI CreateRectRgnIndirect(const RECT FAR* lprc);
// hrgnDest must already be a valid region, since its contents are replaced and no new handle is
// made. It may be one of the sources.
int WINAPI CombineRgn(HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, int fnCombineMode);
void WINAPI SetRectRgn(HRGN hrgn, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect);
BOOL WINAPI PtInRegion(HRGN hrgn, int nXPos, int nYPos);
int WINAPI GetRgnBox(HRGN hrgn, RECT FAR* lprc);
BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr);
BOOL WINAPI PaintRgn(HDC hdc, HRGN hrgn);  // with the selected brush
BOOL WINAPI InvertRgn(HDC hdc, HRGN hrgn);
int WINAPI OffsetRgn(HRGN hrgn, int nXOffset, int nYOffset);
BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2);
BOOL WINAPI PtVisible(HDC hdc, int nXPos, int nYPos);
BOOL WINAPI RectVisible(HDC hdc, const RECT FAR* lprc);

// ---- Drawing --------------------------------------------------------------------------------
BOOL WINAPI Rectangle(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect);
BOOL WINAPI Ellipse(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect);
DWORD WINAPI MoveTo(HDC hdc, int nXPos, int nYPos);
// The end point itself is not drawn, but it becomes the current position, so chained calls join
// without drawing a corner twice.
BOOL WINAPI LineTo(HDC hdc, int nXEnd, int nYEnd);
BOOL WINAPI Polyline(HDC hdc, const POINT FAR* lppt, int cPoints);
BOOL WINAPI Polygon(HDC hdc, const POINT FAR* lppt, int cPoints);
// No source DC is given, so fdwRop must be an operation that needs no source, such as PATCOPY,
// PATINVERT, DSTINVERT, BLACKNESS or WHITENESS.
BOOL WINAPI PatBlt(HDC hdc, int nXLeft, int nYLeft, int nWidth, int nHeight, DWORD fdwRop);
BOOL WINAPI BitBlt(HDC hdcDest, int nXDest, int nYDest, int nWidth, int nHeight, HDC hdcSrc,
                   int nXSrc, int nYSrc, DWORD dwRop);
BOOL WINAPI StretchBlt(HDC hdcDest, int nXOriginDest, int nYOriginDest, int nWidthDest,
                       int nHeightDest, HDC hdcSrc, int nXOriginSrc, int nYOriginSrc,
                       int nWidthSrc, int nHeightSrc, DWORD dwRop);

// ---- Bitmaps and DIBs ---------------------------------------------------------------------------
HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT cbPlanes, UINT cbBits,
                            const void FAR* lpvBits);
// A fresh memory DC holds a monochrome bitmap, so passing one here gives a monochrome bitmap. Pass
// the display DC to get its colour format.
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int nWidth, int nHeight);
// lpvBits and lpbmi set the first contents when dwInit is CBM_INIT; without it the bitmap's pixels
// are left uninitialised.
HBITMAP WINAPI CreateDIBitmap(HDC hdc, BITMAPINFOHEADER FAR* lpbmih, DWORD dwInit,
                              const void FAR* lpvBits, BITMAPINFO FAR* lpbmi, UINT fnColorUse);
#define CBM_INIT 0x04L
int WINAPI StretchDIBits(HDC hdc, int XDest, int YDest, int cxDest, int cyDest, int XSrc,
                         int YSrc, int cxSrc, int cySrc, const void FAR* lpvBits,
                         BITMAPINFO FAR* lpbmi, UINT fuColorUse, DWORD fdwRop);
int WINAPI SetDIBitsToDevice(HDC hdc, int XDest, int YDest, int cx, int cy, int XSrc, int YSrc,
                             UINT uStartScan, UINT cScanLines, void FAR* lpvBits,
                             BITMAPINFO FAR* lpbmi, UINT fuColorUse);
// With a NULL lpvBits the call fills in the header instead of copying pixels, which lets a caller
// learn the size before allocating. The bitmap must not be selected into a DC at the time.
int WINAPI GetDIBits(HDC hdc, HBITMAP hbmp, UINT uStartScan, UINT cScanLines, void FAR* lpvBits,
                     BITMAPINFO FAR* lpbi, UINT uUsage);
int WINAPI SetDIBits(HDC hdc, HBITMAP hbmp, UINT uStartScan, UINT cScanLines,
                     const void FAR* lpvBits, BITMAPINFO FAR* lpbmi, UINT fuColorUse);
// Device-dependent bits: rows top-down, each padded to 16 bits; 1 bit (1 = white) or
// 32 bits (blue, green, red, unused) per pixel.
LONG WINAPI GetBitmapBits(HBITMAP hbmp, LONG cbBuffer, void FAR* lpvBits);
LONG WINAPI SetBitmapBits(HBITMAP hbmp, DWORD cBits, const void FAR* lpBits);

// ---- Brushes and pens --------------------------------------------------------------------------
HBRUSH WINAPI CreateSolidBrush(COLORREF clrref);
HBRUSH WINAPI CreatePatternBrush(HBITMAP hbmp);
HBRUSH WINAPI CreateDIBPatternBrush(HGLOBAL hglbDIBPacked, UINT fnColorSpec);
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH FAR* lplb);
HPEN WINAPI CreatePen(int fnPenStyle, int nWidth, COLORREF clrref);
HPEN WINAPI CreatePenIndirect(const LOGPEN FAR* lplgpn);

// ---- Palettes ------------------------------------------------------------------------------------
HPALETTE WINAPI CreatePalette(const LOGPALETTE FAR* lplgpl);
// Palettes go through this call rather than SelectObject, and RealizePalette must follow before
// the colours are mapped to the device.
HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE hpal, BOOL fPalBack);
UINT WINAPI RealizePalette(HDC hdc);
BOOL WINAPI UnrealizeObject(HGDIOBJ hgdiobj);
UINT WINAPI GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, PALETTEENTRY FAR* lppe);
UINT WINAPI SetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries,
                              const PALETTEENTRY FAR* lppe);
void WINAPI AnimatePalette(HPALETTE hpal, UINT iStart, UINT cEntries, const PALETTEENTRY FAR* lppe);
UINT WINAPI GetNearestPaletteIndex(HPALETTE hpal, COLORREF clrref);
UINT WINAPI GetSystemPaletteEntries(HDC hdc, UINT iStart, UINT cEntries, PALETTEENTRY FAR* lppe);
UINT WINAPI SetSystemPaletteUse(HDC hdc, UINT fuStatic);
UINT WINAPI GetSystemPaletteUse(HDC hdc);

// ---- Fonts and text ------------------------------------------------------------------------------
int WINAPI AddFontResource(LPCSTR lpszFilename);
BOOL WINAPI RemoveFontResource(LPCSTR lpszFile);
HFONT WINAPI CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int fnWeight,
                        BYTE fbItalic, BYTE fbUnderline, BYTE fbStrikeOut, BYTE fbCharSet,
                        BYTE fbOutputPrecision, BYTE fbClipPrecision, BYTE fbQuality,
                        BYTE fbPitchAndFamily, LPCSTR lpszFace);
HFONT WINAPI CreateFontIndirect(const LOGFONT FAR* lplf);
BOOL WINAPI TextOut(HDC hdc, int nXStart, int nYStart, LPCSTR lpszString, int cbString);
#define ETO_GRAYED 0x0001
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
BOOL WINAPI ExtTextOut(HDC hdc, int nXStart, int nYStart, UINT fuOptions, const RECT FAR* lprc,
                       LPCSTR lpszString, UINT cbString, const int FAR* lpDx);
// lpnWidths needs uLastChar - uFirstChar + 1 elements, as both ends are included: 32 to 126 fills
// 95.
BOOL WINAPI GetCharWidth(HDC hdc, UINT uFirstChar, UINT uLastChar, int FAR* lpnWidths);
int WINAPI DrawText(HDC hdc, LPCSTR lpsz, int cb, RECT FAR* lprc, UINT fuFormat);
DWORD WINAPI GetTextExtent(HDC hdc, LPCSTR lpszString, int cbString);  // MAKELONG(cx, cy)
// Gives the size in a SIZE, where GetTextExtent packs width and height into 16 bits each.
BOOL WINAPI GetTextExtentPoint(HDC hdc, LPCSTR lpszString, int cbString, SIZE FAR* lpSize);
BOOL WINAPI GetTextMetrics(HDC hdc, TEXTMETRIC FAR* lptm);
int WINAPI GetTextFace(HDC hdc, int cb, LPSTR lpszFace);
UINT WINAPI SetTextAlign(HDC hdc, UINT fuAlign);
UINT WINAPI GetTextAlign(HDC hdc);
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_TOP 0
#define TA_LEFT 0
#define TA_RIGHT 2
// TA_CENTER contains the TA_RIGHT bit, as TA_BASELINE contains TA_BOTTOM. Mask with 6 or 24 and
// compare instead of testing single bits.
#define TA_CENTER 6
#define TA_BOTTOM 8
#define TA_BASELINE 24

// ---- Rectangles and arithmetic (USER in the platform, declared here for the drawing code) ----------
void WINAPI SetRect(RECT FAR* lprc, int nLeft, int nTop, int nRight, int nBottom);
void WINAPI SetRectEmpty(RECT FAR* lprc);
void WINAPI CopyRect(RECT FAR* lprcDst, const RECT FAR* lprcSrc);
BOOL WINAPI IsRectEmpty(const RECT FAR* lprc);
BOOL WINAPI EqualRect(const RECT FAR* lprc1, const RECT FAR* lprc2);
// When the two do not overlap the result is FALSE and the destination is set empty. Rectangles
// that merely share an edge do not overlap.
BOOL WINAPI IntersectRect(RECT FAR* lprcDst, const RECT FAR* lprcSrc1, const RECT FAR* lprcSrc2);
BOOL WINAPI UnionRect(RECT FAR* lprcDst, const RECT FAR* lprcSrc1, const RECT FAR* lprcSrc2);
// The result has to be a rectangle, so something is cut away when the second one covers the first
// across its full width or height; otherwise the first is copied unchanged.
BOOL WINAPI SubtractRect(RECT FAR* lprcDest, const RECT FAR* lprcSource1,
                         const RECT FAR* lprcSource2);
void WINAPI OffsetRect(RECT FAR* lprc, int x, int y);
// Each side moves by the amount, so the width grows by twice xAmt; negative amounts shrink the
// rectangle.
void WINAPI InflateRect(RECT FAR* lprc, int xAmt, int yAmt);
// The left and top edges count as inside, the right and bottom ones do not: in a rectangle from 0
// to 10, x = 0 is inside and x = 10 is outside.
BOOL WINAPI PtInRect(const RECT FAR* lprc, POINT pt);
int WINAPI MulDiv(int nMultiplicand, int nMultiplier, int nDivisor);
int WINAPI FillRect(HDC hdc, const RECT FAR* lprc, HBRUSH hbr);
int WINAPI FrameRect(HDC hdc, const RECT FAR* lprc, HBRUSH hbr);
// Inverting the same rectangle a second time restores the pixels.
void WINAPI InvertRect(HDC hdc, const RECT FAR* lprc);
