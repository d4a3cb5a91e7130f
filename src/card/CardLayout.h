// The layout steps of writing a card. A written file is, in order: the prefix (the
// player program for a runnable card, the Macintosh player's data part, or nothing for
// a plain card file) of length P, the raw index as a placeholder, the reserved zero
// bytes, the background image block, the elements' data blocks, and for runnable and
// Macintosh cards a 4-byte trailer holding P. The index is then rewritten over its
// placeholder: the header first, then each element's record at the place it had.
//
// Every helper returns FALSE when a seek fails or a transfer moves fewer bytes than
// asked; the caller ends the write then.
#pragma once

#include <win16/types.h>

// Copies the whole prefix file to the output (one read, one write) and returns its
// length P, the card's start offset in the new file. A prefix whose length cannot be
// found counts as empty. Pass HFILE_ERROR as hPrefix for a file without prefix.
BOOL WriteCardPrefix(HFILE hOut, HFILE hPrefix, DWORD* plPrefixLength);

// The raw image of the index, written in one piece where the index will stand.
BOOL WriteIndexPlaceholder(HFILE hOut, const BYTE* pRawImage, DWORD lIndexLength);

// lCount zero bytes, one write each.
BOOL WriteReservedBytes(HFILE hOut, DWORD lCount);

// The trailer: P as a big-endian 32-bit number at the end of the file.
BOOL AppendCardTrailer(HFILE hOut, DWORD lStart);

// Rewrites the index over its placeholder: WriteHeader puts the raw image's header at
// P, then each WriteRecord puts one record at the cursor and advances the cursor by
// the record's step.
class CIndexRewriter {
 public:
  explicit CIndexRewriter(DWORD lStart);
  BOOL WriteHeader(HFILE hOut, const BYTE* pRawImage);
  BOOL WriteRecord(HFILE hOut, const BYTE* pRawRecord, WORD nStep);
  DWORD GetCursor() const { return m_lCursor; }

 private:
  DWORD m_lStart;
  DWORD m_lCursor;
};
