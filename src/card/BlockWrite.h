// Writing one data block of an element and patching its reference into the element's
// record in the raw image. A reference is 8 bytes: the size, then the offset, both
// big-endian. An absent or empty block is stored as size 0 and offset 0, so that no
// reader takes another block's offset for it.
#pragma once

#include <win16/types.h>

class CDib;
class CScanMask;

// The picture as an image block (through the registry: a block shared with an element
// written earlier in this save is not written again).
BOOL WriteImageRef(HFILE hFile, const CDib* pImage, BYTE* pRef);
// The mask as a 1-bit image block, through the registry.
BOOL WriteMaskRef(HFILE hFile, const CScanMask* pMask, BYTE* pRef);
// lSize plain bytes appended at the end of the file.
BOOL WriteBytesRef(HFILE hFile, const void* pData, DWORD lSize, BYTE* pRef);
// Size 0, offset 0.
void ClearRef(BYTE* pRef);

// The record's length as it stands in the raw image (8 + payload length): callers
// patch only references that lie inside it.
UINT RawRecordEnd(const BYTE* pRawRecord);
