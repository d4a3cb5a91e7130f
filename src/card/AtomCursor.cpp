#include "card/AtomCursor.h"

#include "card/ByteOrder.h"

#include <algorithm>
#include <cstring>

CAtomCursor::CAtomCursor(BYTE* pIndex, BYTE* pRawImage, DWORD lIndexLength)
    : m_pIndex(pIndex),
      m_pRaw(pRawImage),
      // The format caps an index at 65535 bytes; a longer length never reaches here
      // from the reader, and is cut to the cap for any other caller.
      m_lLength(lIndexLength > CARD_MAX_INDEX_LENGTH ? CARD_MAX_INDEX_LENGTH : lIndexLength),
      m_lFirst(CARD_HEADER_SIZE),
      m_lCursor(CARD_HEADER_SIZE) {}

BOOL CAtomCursor::Next(ATOMRECORD& rec) {
  if (m_lCursor >= m_lLength) return FALSE;
  const DWORD remaining = m_lLength - m_lCursor;
  if (remaining < ATOMHDR_SIZE) {
    // Not even a record header fits: the walk ends here.
    m_lTrailing = remaining;
    m_lCursor = m_lLength;
    return FALSE;
  }

  BYTE* p = m_pIndex + m_lCursor;
  SwapAtomHeader(p);
  std::memset(&rec, 0, sizeof rec);
  rec.lOffset = m_lCursor;
  rec.pRecord = p;
  rec.pRawRecord = m_pRaw ? m_pRaw + m_lCursor : nullptr;
  std::memcpy(&rec.lStartTicks, p + ATOMHDR_START, 4);
  std::memcpy(&rec.nType, p + ATOMHDR_TYPE, 2);
  std::memcpy(&rec.nPayloadLength, p + ATOMHDR_LENGTH, 2);
  rec.pPayload = p + ATOMHDR_SIZE;

  // Where the label's length byte would stand, relative to the record.
  const DWORD labelAt = ATOMHDR_SIZE + DWORD(rec.nPayloadLength);
  rec.bComplete = labelAt <= remaining;
  DWORD step;
  if (labelAt >= remaining) {
    // The length byte would lie at or past the end of the index: no label, and the
    // record is exactly header plus payload.
    step = labelAt;
  } else {
    const BYTE m = p[labelAt];
    rec.bHasLabel = TRUE;
    rec.pLabel = p + labelAt + 1;
    rec.nLabelLength = BYTE(std::min<DWORD>(m, remaining - labelAt - 1));
    // 8 + L + 1 + m rounded up to even.
    step = (DWORD(rec.nPayloadLength) + m + 10) & ~DWORD(1);
  }
  // A step past the end would only end the walk; capped, it also keeps a writer that
  // copies the record's step bytes from the raw image inside the image.
  rec.nStep = WORD(std::min(step, remaining));
  m_lCursor += rec.nStep;
  return TRUE;
}

DWORD WalkAtoms(BYTE* pIndex, BYTE* pRawImage, DWORD lIndexLength,
                const std::function<bool(const ATOMRECORD&)>& visit) {
  CAtomCursor cursor(pIndex, pRawImage, lIndexLength);
  ATOMRECORD rec;
  DWORD count = 0;
  while (cursor.Next(rec)) {
    ++count;
    if (!visit(rec)) break;
  }
  return count;
}
