/*
 * Loads a button that jumps to a time: it converts the payload, takes the times, flags and
 * rectangle from it, then reads up to two pictures with their masks and lines all of them up at
 * the rectangle's top-left corner.
 */
#include "card/ButtonGoToTimeData.h"

#include "card/AtomPayload.h"
#include "card/SequenceFrame.h"

namespace {
constexpr UINT kTarget = 8;
constexpr UINT kRect = 12;
constexpr UINT kDuration = 20;
constexpr UINT kImage = 24;
constexpr UINT kMask = 32;
constexpr UINT kImage2 = 40;
constexpr UINT kMask2 = 48;
constexpr UINT kFlags = 56;
constexpr UINT kPlayback = 58;
constexpr WORD kSecondPicture = 0x1000;
}  // namespace

CButtonGoToTimeData::~CButtonGoToTimeData() {
  m_pImage2.reset();
  m_pMask2.reset();
}

BOOL CButtonGoToTimeData::Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) {
  if (!CBaseData::Load(pEditor, bSwap, pAtom)) return FALSE;
  CAtomPayload p(pAtom);
  // The nine 32-bit values from 20 are the duration and four pairs of size and offset; they end at
  // 56, where the flags begin.
  if (!p.SwapLongs(kTarget, 1) || !p.SwapWords(kRect, 4) || !p.SwapLongs(kDuration, 9) ||
      !p.SwapWords(kFlags, 1) || !p.SwapPlayback(kPlayback)) {
    return FALSE;
  }
  m_lTargetTime = p.Ms(kTarget);
  SetRectFromAtom(p.Rect(kRect));
  m_wFlags = p.Word(kFlags);
  m_lDuration = p.Ms(kDuration);
  ReadPictureAndMask(pEditor, bSwap, p.Block(kImage), p.Block(kMask), &m_pImage, &m_pMask);
  // The first picture decides the size, the second only when there is no first; with neither, the
  // card rectangle's size stays.
  if (m_pImage) m_size = {LONG(m_pImage->Width()), LONG(m_pImage->Height())};
  ReadPictureAndMask(pEditor, bSwap, p.Block(kImage2), p.Block(kMask2), &m_pImage2, &m_pMask2);
  if (!m_pImage2) m_wFlags &= WORD(~kSecondPicture);
  else if (!m_pImage) m_size = {LONG(m_pImage2->Width()), LONG(m_pImage2->Height())};
  // Has to follow the choice of size, because the positions and mask rectangles below come from
  // m_rect.
  RectFromSize();
  m_bNoImage = !m_pImage && !m_pImage2;
  const POINT at = {m_rect.left, m_rect.top};
  if (m_pImage) m_pImage->SetPosition(at);
  if (m_pImage2) m_pImage2->SetPosition(at);
  if (m_pMask) m_pMask->rect = m_rect;
  if (m_pMask2) m_pMask2->rect = m_rect;
  return TRUE;
}
