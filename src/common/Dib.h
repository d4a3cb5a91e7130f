// CDib: a packed device-independent bitmap in one locked global memory block, with the
// rectangle where it stands. Everything composed on a card is 8 bits per pixel in the
// card palette; 1-bit DIBs carry masks; 4- and 24-bit DIBs come from bitmap files and
// the camera and are converted at once.
//
// Block layout: a 40-byte BITMAPINFOHEADER, the colour table (biClrUsed RGBQUADs, none
// for 24 bits), the pixel rows bottom-up at a stride of ((width * bits + 31) / 32) * 4
// bytes, then two spare zero bytes.
#pragma once

#include <win16/gdi.h>
#include <win16/kernel.h>

#include <cstddef>
#include <memory>

#include "common/ScanMask.h"

namespace dibio {
class ByteSource;
}

class CDib {
 public:
  CDib() = default;
  ~CDib();
  CDib(const CDib&) = delete;
  CDib& operator=(const CDib&) = delete;

  HGLOBAL hDib = nullptr;                // the global block; null when none
  BITMAPINFOHEADER* pHeader = nullptr;   // the locked block
  BYTE* pBits = nullptr;                 // the first (bottom) pixel row
  RGBQUAD* pColors = nullptr;            // the colour table; null when there is none
  BOOL bIsCopy = FALSE;                  // the block belongs to another CDib (registry)
  DWORD lFromLoc = 0;                    // card-file offset the block was read from
  std::unique_ptr<CScanMask> pScanMask;  // mask owned by this picture, or null
  RECT rect = {};                        // placement; same size as the DIB

  // Gives this record a blank, zeroed DIB of the rectangle's size (any block it owned
  // is freed first). 1-bit DIBs get black/white, 8-bit DIBs the palette's colours when
  // hPalette is set. False when the size is out of range or memory runs out.
  BOOL Create(const RECT& rc, WORD bitCount, HPALETTE hPalette);
  // Drops the block (unless it is a registry copy's) and clears the pointers.
  void Free();

  // 2 entries: black and white; 256 entries and a palette: the palette's colours.
  void SetColorsFromPalette(HPALETTE hPalette);

  // Reads an uncompressed BMP file of 1, 4, 8 or 24 bits (any info header of 40 bytes
  // or more, bottom-up or top-down, pixels wherever the file header's offset says).
  BOOL LoadBitmapFile(LPCSTR path);
  // The same from bytes in memory.
  BOOL LoadBitmapMemory(const BYTE* data, size_t size);

  void Draw(HDC hdc, HPALETTE hPalette) const;
  void SetPosition(POINT pt);
  // Width and height from the header; nothing happens without a header.
  void GetSize(SIZE* pSize) const;
  LONG Width() const { return pHeader ? pHeader->biWidth : 0; }
  LONG Height() const { return pHeader ? pHeader->biHeight : 0; }
  WORD BitCount() const { return pHeader ? pHeader->biBitCount : 0; }
  // Bytes from one row to the next.
  DWORD Stride() const;
  // Bytes of the pixel rows (stride times height).
  DWORD PixelBytes() const;
  BYTE* Row(LONG y) const { return pBits + size_t(y) * Stride(); }

  std::unique_ptr<CDib> Duplicate() const;
  std::unique_ptr<CDib> Expand4To8() const;
  std::unique_ptr<CDib> Expand8To24() const;
  std::unique_ptr<CDib> Reduce24To8(HPALETTE hPalette) const;
  std::unique_ptr<CDib> RemapToPalette(HPALETTE hPalette) const;

  // rgb: three bytes red, green, blue. 8-bit DIBs only.
  void FillRect(const BYTE* rgb, const RECT& rc, HPALETTE hPalette);
  BOOL FillMaskArea(const CScanMask* pMask, const BYTE* rgb, HPALETTE hPalette);

  // A 256-entry LOGPALETTE from the colour table, allocated with GlobalAllocPtr; the
  // caller frees it with GlobalFreePtr. False without a colour table.
  BOOL CreateLogPalette(LOGPALETTE** ppLogPalette) const;

  // Run-length encodes an 8-bit (code 1) or 1-bit (code 3) DIB into a new DIB whose
  // biSizeImage is the encoded length. Null for other depths or without memory.
  std::unique_ptr<CDib> Compress() const;

  // Appends this 8- or 1-bit DIB as an image block at the end of the card file and
  // returns its offset and size byte-swapped to big-endian, ready to be stored in an
  // atom. With the registry, a block already written in this save is not written again.
  BOOL WriteToCard(HFILE hFile, DWORD* plOffset, DWORD* plSize, BOOL bUseRegistry) const;

 private:
  BOOL LoadBitmap(dibio::ByteSource& source);
};

// Reads and decodes the image block of lSize bytes at dwOffset of a card file; bSwap:
// the block's header is big-endian. Null when the block cannot be read or decoded.
std::unique_ptr<CDib> ReadDibFromCard(HFILE hFile, DWORD dwOffset, DWORD lSize, BOOL bSwap,
                                      BOOL bUseRegistry);
// Decodes an image block held in memory (compression 0, 1 or 3). The block's header
// is converted and its colour count filled in place. Null for a bad block.
std::unique_ptr<CDib> DecodeImageBlock(BYTE* pBlock, DWORD lSize, BOOL bSwap);

// The source scaled to the rectangle's size (nearest neighbour), placed at the
// rectangle. 8-bit sources only.
std::unique_ptr<CDib> StretchDib(const CDib* pSource, const RECT& rc);

// Copies the source's pixels into the destination where their rectangles overlap
// inside the clip rectangle, only where the mask is opaque when a mask is given.
// False when nothing overlaps.
BOOL CopyDibMasked(CDib* pDest, const RECT& clipRect, const CDib* pSource,
                   const CScanMask* pMask);

// The one current palette of the whole program. Not owned here.
void SetCurrentPalette(HPALETTE hPalette);
HPALETTE GetCurrentPalette();
void RealizeCurrentPalette(HWND hwnd);
