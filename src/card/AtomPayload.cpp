/*
 * Converts an atom payload in place and reads the converted values back. The constructor fixes the
 * payload's end once from the header. The Swap methods and the string readers test against that
 * end through Has, while Word, Long, Rect, Block, Color and Point do not test at all. A load
 * therefore swaps a field exactly once and reads it only after that swap has succeeded; a second
 * swap would turn the value back to big-endian.
 */
#include "card/AtomPayload.h"

#include "card/ByteOrder.h"

#include <cstring>
#include <new>

CAtomPayload::CAtomPayload(BYTE* pRecord) : m_pRecord(pRecord) {
  WORD nLength;
  std::memcpy(&nLength, pRecord + ATOMHDR_LENGTH, 2);  // the header is converted already
  // A length of 20 gives an end of 28, the offset of the first byte after the payload.
  m_nEnd = ATOMHDR_SIZE + UINT(nLength);
}

bool CAtomPayload::Has(UINT nOffset, UINT nBytes) const {
  // Comparing nOffset with m_nEnd first keeps the subtraction from wrapping. With an end of 28, 2
  // bytes at 26 pass and 2 bytes at 27 fail.
  return nOffset >= ATOMHDR_SIZE && nOffset <= m_nEnd && nBytes <= m_nEnd - nOffset;
}

bool CAtomPayload::SwapWords(UINT nOffset, UINT n) {
  if (!Has(nOffset, 2 * n)) return false;
  ::SwapWords(m_pRecord + nOffset, n);
  return true;
}

bool CAtomPayload::SwapLongs(UINT nOffset, UINT n) {
  if (!Has(nOffset, 4 * n)) return false;
  ::SwapLongs(m_pRecord + nOffset, n);
  return true;
}

bool CAtomPayload::SwapPlayback(UINT nOffset) {
  if (!Has(nOffset, sizeof(PLAYBACKRECORD))) return false;
  SwapPlaybackRecord(m_pRecord + nOffset);
  return true;
}

WORD CAtomPayload::Word(UINT nOffset) const {
  WORD w;
  std::memcpy(&w, m_pRecord + nOffset, 2);
  return w;
}

DWORD CAtomPayload::Long(UINT nOffset) const {
  DWORD l;
  std::memcpy(&l, m_pRecord + nOffset, 4);
  return l;
}

CARDRECT CAtomPayload::Rect(UINT nOffset) const {
  CARDRECT rc;
  std::memcpy(&rc, m_pRecord + nOffset, sizeof rc);
  return rc;
}

BLOCKREF CAtomPayload::Block(UINT nOffset) const { return GetBlockRef(m_pRecord + nOffset); }

PALETTEENTRY CAtomPayload::Color(UINT nOffset) const {
  return MacColorToPaletteEntry(m_pRecord + nOffset);
}

POINT CAtomPayload::Point(UINT nOffset) const { return MacPointToPoint(m_pRecord + nOffset); }

bool CAtomPayload::String(UINT nOffset, std::unique_ptr<char[]>* ppsz, UINT* pnNext) const {
  if (!Has(nOffset, 1)) return false;
  const UINT n = m_pRecord[nOffset];
  if (!Has(nOffset + 1, n)) return false;
  std::unique_ptr<char[]> psz(new (std::nothrow) char[n + 1]);
  if (!psz) return false;
  std::memcpy(psz.get(), m_pRecord + nOffset + 1, n);
  psz[n] = '\0';
  *ppsz = std::move(psz);
  *pnNext = nOffset + 1 + n;
  return true;
}

bool CAtomPayload::PromptAndName(UINT nOffset, std::unique_ptr<char[]>* ppszPrompt,
                                 std::unique_ptr<char[]>* ppszName) const {
  if (!Has(nOffset, 1)) return false;
  // A prompt of 4 characters at 60 ends at 65, so the name starts at 66 after the pad; with 3
  // characters it starts at 64.
  const UINT n = m_pRecord[nOffset];
  std::unique_ptr<char[]> pszPrompt;
  UINT nNext = 0;
  if (!String(nOffset, &pszPrompt, &nNext)) return false;
  // With an even length the prompt field (length byte and characters) would be odd:
  // one pad byte makes it even.
  if (n % 2 == 0) ++nNext;
  std::unique_ptr<char[]> pszName;
  UINT nAfter = 0;
  if (!String(nNext, &pszName, &nAfter)) return false;
  // Both strings have been read by now, so a failure above leaves the caller's pointers as they
  // were.
  if (n != 0) *ppszPrompt = std::move(pszPrompt);
  *ppszName = std::move(pszName);
  return true;
}
