#include "card/CardBlocks.h"

#include <util/endian.h>
#include <win16/kernel.h>

BOOL AppendBlock(HFILE hFile, const void* pData, DWORD lSize, void* pOffsetPlace) {
  const LONG lPos = _llseek(hFile, 0, 2);
  if (lPos < 0) return FALSE;
  const long written = lSize ? _hwrite(hFile, pData, long(lSize)) : 0;
  endian::WriteBE32(pOffsetPlace, DWORD(lPos));
  return written == long(lSize);
}

void* ReadBlock(HFILE hFile, HGLOBAL* phMem, DWORD lOffset, DWORD lSize) {
  *phMem = nullptr;
  if (lSize == 0) return nullptr;
  // Sizes come from card files: a block that cannot lie inside the file is refused
  // before anything is allocated for it.
  const LONG lFileSize = _llseek(hFile, 0, 2);
  if (lFileSize < 0 || lOffset > DWORD(lFileSize) || lSize > DWORD(lFileSize) - lOffset)
    return nullptr;
  HGLOBAL hMem = GlobalAlloc(GHND, lSize);
  if (!hMem) return nullptr;
  void* p = GlobalLock(hMem);
  // A short read would leave the element with part of its data; it counts as failed.
  if (!p || _llseek(hFile, LONG(lOffset), 0) != LONG(lOffset) ||
      _hread(hFile, p, long(lSize)) != long(lSize)) {
    if (p) GlobalUnlock(hMem);
    GlobalFree(hMem);
    return nullptr;
  }
  *phMem = hMem;
  return p;
}
