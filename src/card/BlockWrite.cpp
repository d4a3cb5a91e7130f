/*
 * Appends an element's picture, mask or plain bytes to the card file and stores the resulting size
 * and offset in its record. Pictures and masks report both values already big-endian, so these are
 * copied unchanged; for plain bytes the size is converted here and AppendBlock fills in the
 * offset.
 */
#include "card/BlockWrite.h"

#include "card/CardBlocks.h"
#include "card/CardTypes.h"
#include "common/Dib.h"
#include "common/ScanMask.h"

#include <util/endian.h>

#include <cstring>

namespace {
// Values that are already big-endian go into the reference as they are.
void StoreRaw(BYTE* pRef, DWORD sizeBE, DWORD offsetBE) {
  std::memcpy(pRef, &sizeBE, 4);
  std::memcpy(pRef + 4, &offsetBE, 4);
}
}  // namespace

void ClearRef(BYTE* pRef) { std::memset(pRef, 0, 8); }

UINT RawRecordEnd(const BYTE* pRawRecord) {
  // The raw image is never converted, hence the big-endian read; a payload length of 20 gives 28.
  return ATOMHDR_SIZE + endian::ReadBE16(pRawRecord + ATOMHDR_LENGTH);
}

BOOL WriteImageRef(HFILE hFile, const CDib* pImage, BYTE* pRef) {
  if (!pImage) {
    ClearRef(pRef);
    return TRUE;
  }
  DWORD offset = 0, size = 0;
  const BOOL ok = pImage->WriteToCard(hFile, &offset, &size, TRUE);
  StoreRaw(pRef, size, offset);
  return ok;
}

BOOL WriteMaskRef(HFILE hFile, const CScanMask* pMask, BYTE* pRef) {
  if (!pMask) {
    ClearRef(pRef);
    return TRUE;
  }
  DWORD offset = 0, size = 0;
  const BOOL ok = pMask->WriteToCard(hFile, &offset, &size);
  StoreRaw(pRef, size, offset);
  return ok;
}

BOOL WriteBytesRef(HFILE hFile, const void* pData, DWORD lSize, BYTE* pRef) {
  if (!pData || lSize == 0) {
    ClearRef(pRef);
    return TRUE;
  }
  endian::WriteBE32(pRef, lSize);
  if (AppendBlock(hFile, pData, lSize, pRef + 4)) return TRUE;
  // The size is already in the record, so it has to be wiped, or the reference would claim a block
  // that was not written.
  ClearRef(pRef);
  return FALSE;
}
