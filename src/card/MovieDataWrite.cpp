// CMovieData::WriteData: the first and last frame pictures with their masks, the movie
// mask, then the movie itself, once per save however many elements share it.
#include "card/BlockWrite.h"
#include "card/MovieData.h"
#include "common/Registry.h"

#include <cstring>

namespace {
constexpr UINT kMovie = 22;
constexpr UINT kMovieMask = 30;
constexpr UINT kFirstFrame = 42, kFirstMask = 50;
constexpr UINT kLastFrame = 62, kLastMask = 70;
}  // namespace

BOOL CMovieData::WriteData(HFILE* phFile) {
  BYTE* rec = m_pAtom;
  if (!rec || kLastMask + 8 > RawRecordEnd(rec)) return TRUE;
  const BOOL bFirst = WriteImageRef(*phFile, m_pFirstFrame.get(), rec + kFirstFrame);
  const BOOL bFirstMask = WriteMaskRef(*phFile, m_pFirstMask.get(), rec + kFirstMask);
  if (!bFirst || !bFirstMask) return FALSE;
  const BOOL bLast = WriteImageRef(*phFile, m_pLastFrame.get(), rec + kLastFrame);
  const BOOL bLastMask = WriteMaskRef(*phFile, m_pLastMask.get(), rec + kLastMask);
  if (!bLast || !bLastMask) return FALSE;
  if (!WriteMaskRef(*phFile, m_pMask.get(), rec + kMovieMask)) return FALSE;

  CRegistry* registry = GetImageRegistry();
  CRegisterNode* node = registry && m_lMovieFromLoc != 0
                            ? registry->Find(m_lMovieFromLoc, RegistryKind::Movie)
                            : nullptr;
  if (node && node->lToLoc != 0) {
    // Written earlier in this save by the element this one shares the movie with.
    if (!m_bIsCopy) FatalAssertion("m_bIsCopy", "EDITMOVI", 153);
    std::memcpy(rec + kMovie, &node->lToSize, 4);
    std::memcpy(rec + kMovie + 4, &node->lToLoc, 4);
    return TRUE;
  }
  ClearRef(rec + kMovie);
  m_lMovieStart = 0;
  if (!PackMovie(phFile)) return FALSE;
  if (m_lMovieStart == 0) return TRUE;  // no movie: size 0, offset 0
  const LONG lEnd = _llseek(*phFile, 0, 2);
  if (lEnd < 0 || DWORD(lEnd) < m_lMovieStart) return FALSE;
  StoreBlockRef(rec + kMovie, DWORD(lEnd) - m_lMovieStart, m_lMovieStart);
  if (node) {
    std::memcpy(&node->lToSize, rec + kMovie, 4);
    std::memcpy(&node->lToLoc, rec + kMovie + 4, 4);
  }
  return TRUE;
}
