// Walking the atom records of a card index.
//
// The cursor starts right after the header and moves from record to record by each
// record's step. It runs over the working copy (whose record headers it converts in
// place) and, in step with it, over the unconverted raw image, so that every record
// can be found again in the raw image when the card is written.
#pragma once

#include "card/CardTypes.h"

#include <win16/types.h>

#include <functional>

struct ATOMRECORD {
  DWORD lOffset;          // offset of the record in the index
  BYTE* pRecord;          // the record in the working copy, header converted
  BYTE* pRawRecord;       // the same record in the raw image (unconverted); null without one
  TICKTIME lStartTicks;   // start time
  WORD nType;             // atom type
  WORD nPayloadLength;    // payload length L as stored in the record
  BYTE* pPayload;         // working copy, record offset 8; still big-endian
  BOOL bHasLabel;         // the label length byte lies inside the index
  BYTE nLabelLength;      // label characters available inside the index
  const BYTE* pLabel;     // the label characters (not terminated); null without a label
  WORD nStep;             // bytes from this record to the next
  BOOL bComplete;         // the whole payload lies inside the index
};

class CAtomCursor {
 public:
  // pIndex: the working copy, its header already converted. pRawImage may be null.
  CAtomCursor(BYTE* pIndex, BYTE* pRawImage, DWORD lIndexLength);

  // Takes the record at the cursor: converts its header, fills rec and advances both
  // cursors by its step. FALSE when no record is left.
  //
  // Records from outside cannot move the walk out of the index: a step never reaches
  // past the index end, a record whose payload runs past the end is reported with
  // bComplete FALSE (callers build nothing from it), and fewer than 8 bytes left at
  // the end are no record at all (see TrailingBytes).
  BOOL Next(ATOMRECORD& rec);

  DWORD Position() const { return m_lCursor; }
  // Bytes walked since the first record.
  DWORD Consumed() const { return m_lCursor - m_lFirst; }
  // Bytes at the end of the index too short to hold a record header; 0 until the walk
  // has reached them.
  DWORD TrailingBytes() const { return m_lTrailing; }

 private:
  BYTE* m_pIndex;
  BYTE* m_pRaw;
  DWORD m_lLength;
  DWORD m_lFirst;
  DWORD m_lCursor;
  DWORD m_lTrailing = 0;
};

// Walks every record of an index, handing each to visit; visit returns false to stop.
// Returns the number of records handed over.
DWORD WalkAtoms(BYTE* pIndex, BYTE* pRawImage, DWORD lIndexLength,
                const std::function<bool(const ATOMRECORD&)>& visit);
