// Bounded access to one atom record's payload while an element loads it.
//
// An element's Load gets its record in the loader's working copy: the header already
// converted, the payload (record offsets 8 .. 8 + L) still big-endian. Every field an
// element converts or reads goes through this class, which refuses anything that
// would reach past the payload, so a record from a damaged card can never make a
// reader touch the bytes of the next record or lie outside the index.
#pragma once

#include "card/CardTypes.h"

#include <win16/gdi.h>
#include <win16/types.h>

#include <memory>

class CAtomPayload {
 public:
  explicit CAtomPayload(BYTE* pRecord);

  // The record offset just past the payload.
  UINT End() const { return m_nEnd; }
  // Whether nBytes at record offset nOffset lie inside the payload.
  bool Has(UINT nOffset, UINT nBytes) const;

  // Converts n 16-bit or 32-bit values in place, from big-endian; false (nothing
  // converted) when they do not all lie inside the payload.
  bool SwapWords(UINT nOffset, UINT n);
  bool SwapLongs(UINT nOffset, UINT n);
  bool SwapPlayback(UINT nOffset);

  // Converted values (callers check Has or a Swap result first).
  WORD Word(UINT nOffset) const;
  DWORD Long(UINT nOffset) const;
  // A tick time converted to milliseconds.
  LONG Ms(UINT nOffset) const { return TicksToMs(LONG(Long(nOffset))); }
  CARDRECT Rect(UINT nOffset) const;
  BLOCKREF Block(UINT nOffset) const;
  PALETTEENTRY Color(UINT nOffset) const;
  POINT Point(UINT nOffset) const;

  // A length-prefixed string at nOffset: its characters as a new zero-terminated
  // copy (an empty one for length 0). *pnNext is the offset after the characters.
  // False, with nothing made, when the length byte or the characters run past the
  // payload or memory runs out.
  bool String(UINT nOffset, std::unique_ptr<char[]>* ppsz, UINT* pnNext) const;

  // The prompt, the pad byte and the name that end the picture, animation, text and
  // movie payloads: no prompt when its length is 0; one pad byte after the prompt
  // when its length is even; the name is always made. False when either runs past
  // the payload.
  bool PromptAndName(UINT nOffset, std::unique_ptr<char[]>* ppszPrompt,
                     std::unique_ptr<char[]>* ppszName) const;

  BYTE* Record() const { return m_pRecord; }

 private:
  BYTE* m_pRecord;
  UINT m_nEnd;
};
