// Byte order of card files. Every number in a card is big-endian; the program works
// on little-endian memory, so each field is swapped in place once, right after it is
// read, and swapped back only where a writer patches it.
#pragma once

#include <win16/gdi.h>
#include <win16/types.h>

// The two bytes of w exchanged; the four bytes of l reversed.
WORD SwapWord(WORD w);
DWORD SwapLong(DWORD l);

// Convert n consecutive 16-bit or 32-bit values starting at p, in place. p needs no
// particular alignment.
void SwapWords(void* p, UINT n);
void SwapLongs(void* p, UINT n);

// The converted fields of a card header: the 16-bit values at 0, 2, 4, 6, the index
// length at 8 and the four 32-bit values at 12, 16, 20, 24.
void SwapCardHeader(void* p);
// An atom record's header: 32-bit start time, 16-bit type, 16-bit payload length.
void SwapAtomHeader(void* p);
// A playback record: 16, 32, 16 and 32 bits.
void SwapPlaybackRecord(void* p);

// Readers of converted card values (native order in memory, any alignment).
// A card rectangle is top, left, bottom, right; the result is left, top, right, bottom.
RECT MacRectToRect(const void* p);
// A card point is vertical, horizontal; the result is (x, y).
POINT MacPointToPoint(const void* p);
// A card colour is three 16-bit channels; a palette entry keeps their high bytes.
PALETTEENTRY MacColorToPaletteEntry(const void* p);
