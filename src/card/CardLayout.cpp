/*
 * Writes the pieces of a card file to an open handle. The sequential helpers write at the current
 * file position, so they rely on being called in file order, while the rewriter and the trailer
 * seek for themselves.
 */
#include "card/CardLayout.h"

#include "card/CardTypes.h"

#include <util/endian.h>
#include <win16/kernel.h>

namespace {

BOOL WriteAt(HFILE hOut, DWORD offset, const void* p, DWORD cb) {
  // _llseek takes and returns a signed position, so offsets from 0x80000000 up are refused before
  // the cast turns them negative.
  if (offset > 0x7FFFFFFFu || _llseek(hOut, LONG(offset), 0) != LONG(offset)) return FALSE;
  return _hwrite(hOut, p, long(cb)) == long(cb);
}

}  // namespace

BOOL WriteCardPrefix(HFILE hOut, HFILE hPrefix, DWORD* plPrefixLength) {
  *plPrefixLength = 0;
  if (hPrefix == HFILE_ERROR) return TRUE;
  const LONG lLength = _llseek(hPrefix, 0, 2);
  if (lLength <= 0) return TRUE;
  const DWORD length = DWORD(lLength);
  *plPrefixLength = length;
  HGLOBAL hCopy = GlobalAlloc(GMEM_MOVEABLE, length);
  if (!hCopy) return FALSE;
  void* p = GlobalLock(hCopy);
  // Measuring the length left the prefix file at its end, so it is rewound before the read.
  BOOL ok = p && _llseek(hPrefix, 0, 0) == 0 && _hread(hPrefix, p, lLength) == lLength &&
            _hwrite(hOut, p, lLength) == lLength;
  if (p) GlobalUnlock(hCopy);
  GlobalFree(hCopy);
  return ok;
}

BOOL WriteIndexPlaceholder(HFILE hOut, const BYTE* pRawImage, DWORD lIndexLength) {
  return _hwrite(hOut, pRawImage, long(lIndexLength)) == long(lIndexLength);
}

BOOL WriteReservedBytes(HFILE hOut, DWORD lCount) {
  const BYTE zero = 0;
  for (DWORD i = 0; i < lCount; ++i)
    if (_lwrite(hOut, &zero, 1) != 1) return FALSE;
  return TRUE;
}

BOOL AppendCardTrailer(HFILE hOut, DWORD lStart) {
  BYTE trailer[4];
  endian::WriteBE32(trailer, lStart);
  return _llseek(hOut, 0, 2) >= 0 && _lwrite(hOut, trailer, 4) == 4;
}

CIndexRewriter::CIndexRewriter(DWORD lStart)
    : m_lStart(lStart), m_lCursor(lStart + CARD_HEADER_SIZE) {}

BOOL CIndexRewriter::WriteHeader(HFILE hOut, const BYTE* pRawImage) {
  m_lCursor = m_lStart + CARD_HEADER_SIZE;
  return WriteAt(hOut, m_lStart, pRawImage, CARD_HEADER_SIZE);
}

BOOL CIndexRewriter::WriteRecord(HFILE hOut, const BYTE* pRawRecord, WORD nStep) {
  // The cursor moves only after a complete write, so a failed record leaves it in place.
  if (!WriteAt(hOut, m_lCursor, pRawRecord, nStep)) return FALSE;
  m_lCursor += nStep;
  return TRUE;
}
