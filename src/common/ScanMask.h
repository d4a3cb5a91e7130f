// Scan masks: for each row of a picture (row 0 at the bottom, like DIB rows in memory)
// the runs of opaque pixels. Drawing copies only those runs.
//
// Mask file (".msk"), every value 16-bit little-endian: "SKMK", nSequences, rect (left,
// top, right, bottom), then per row nRuns followed by nRuns (start, length) pairs.
// In a card file a mask is a 1-bit image block: bit 0 opaque, 1 transparent.
#pragma once

#include <win16/gdi.h>
#include <win16/kernel.h>

#include <cstddef>
#include <memory>

class CDib;
namespace dibio {
class ByteSource;
}

// One run of opaque pixels: its first column, counted from the picture's left edge,
// and its length (at least 1).
struct CScanRun {
  WORD nStart;
  WORD nLength;
};

// One row of a mask. It owns its runs.
struct CScanSequence {
  WORD nRuns = 0;
  std::unique_ptr<CScanRun[]> pRuns;  // nRuns runs; null when there are none

  // Replaces the row's runs by a copy of n runs. False without memory.
  BOOL SetRuns(const CScanRun* runs, WORD n);
};

class CScanMask {
 public:
  CScanMask() = default;
  ~CScanMask();
  CScanMask(const CScanMask&) = delete;
  CScanMask& operator=(const CScanMask&) = delete;

  BOOL bIsCopy = FALSE;                      // rows belong to another mask (registry)
  RECT rect = {};                            // where the mask stands
  WORD nSequences = 0;                       // rows
  CScanSequence* pScanSequences = nullptr;   // nSequences rows, owned unless bIsCopy
  DWORD lFromLoc = 0;                        // card-file offset the block was read from

  // Frees the rows (unless a copy) and makes the mask empty: no rows, not a copy.
  void Clear();
  // Replaces the rows by n empty rows. False without memory (the mask is then empty).
  BOOL AllocateRows(WORD n);

  // Fills this record from a mask file. A file that cannot be opened, that lacks the
  // magic or whose counts run past its end gives an empty mask.
  void LoadMaskFile(LPCSTR path);
  void LoadMaskMemory(const BYTE* data, size_t size);
  // Writes the mask file. False when the file cannot be written.
  BOOL SaveMaskFile(LPCSTR path) const;

  // Fills this record from a 1-bit DIB: a 0 bit is opaque. False without memory.
  BOOL FromMonochromeDib(const CDib* pDib);
  // A new 1-bit DIB of the mask's rect showing the mask (opaque black, index 0).
  std::unique_ptr<CDib> ToMonochromeDib() const;
  // Smallest rectangle holding every opaque pixel, in the coordinates of rect;
  // (0, 0, 0, 1000) for a mask without runs.
  RECT GetBounds() const;

  // Appends the mask as a 1-bit image block to the card file; offset and size come
  // back big-endian. With the registry, a mask already written in this save is not
  // written again.
  BOOL WriteToCard(HFILE hFile, DWORD* plOffset, DWORD* plSize) const;

 private:
  void LoadMask(dibio::ByteSource& source);
};

// Reads the mask block of lSize bytes at dwOffset of a card file (through the registry
// when there is one). Null when the block cannot be read or decoded.
std::unique_ptr<CScanMask> ReadMaskFromCard(HFILE hFile, DWORD dwOffset, DWORD lSize, BOOL bSwap);
