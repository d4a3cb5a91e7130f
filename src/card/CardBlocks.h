// Data blocks: runs of bytes outside the card index, reached through block references.
#pragma once

#include <win16/types.h>

// Appends lSize bytes at the end of the output file and stores the position where they
// start, big-endian, at pOffsetPlace. TRUE when every byte was written. When the end
// of the file cannot be found nothing is written and the place is left alone.
BOOL AppendBlock(HFILE hFile, const void* pData, DWORD lSize, void* pOffsetPlace);

// Reads the lSize bytes at lOffset into a new movable block, stores its handle at
// phMem and returns the block locked; the caller unlocks and frees it. Null, with a
// zero handle, when lSize is 0, when the block does not lie wholly inside the file,
// when the block cannot be allocated or when the read fails or comes up short.
void* ReadBlock(HFILE hFile, HGLOBAL* phMem, DWORD lOffset, DWORD lSize);
