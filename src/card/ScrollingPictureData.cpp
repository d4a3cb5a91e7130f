#include "card/ScrollingPictureData.h"

#include "card/AtomPayload.h"
#include "card/SequenceFrame.h"

namespace {
constexpr UINT kFlags = 8;
constexpr UINT kRect = 10;
constexpr UINT kDuration = 18;
constexpr UINT kScroll = 22;      // card point
constexpr UINT kScrollTime = 26;  // ticks
constexpr UINT kImage = 30;
constexpr UINT kMask = 38;
}  // namespace

CScrollingPictureData::~CScrollingPictureData() = default;

BOOL CScrollingPictureData::Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) {
  if (!CBaseData::Load(pEditor, bSwap, pAtom)) return FALSE;
  CAtomPayload p(pAtom);
  if (!p.SwapWords(kFlags, 1) || !p.SwapWords(kRect, 4) || !p.SwapLongs(kDuration, 1) ||
      !p.SwapWords(kScroll, 2) || !p.SwapLongs(kScrollTime, 5)) {
    return FALSE;
  }
  m_wFlags = p.Word(kFlags);
  SetRectFromAtom(p.Rect(kRect));
  m_lDuration = p.Ms(kDuration);
  m_ptScroll = p.Point(kScroll);
  m_lScrollTime = p.Ms(kScrollTime);
  ReadPictureAndMask(pEditor, bSwap, p.Block(kImage), {0, 0}, &m_pImage, nullptr);
  if (!m_pImage) return FALSE;
  ReadPictureAndMask(pEditor, bSwap, {0, 0}, p.Block(kMask), nullptr, &m_pMask);
  m_rcPicture = {m_ptOrigin.x, m_ptOrigin.y, m_ptOrigin.x + LONG(m_pImage->Width()),
                 m_ptOrigin.y + LONG(m_pImage->Height())};
  // The editor shows the picture where its scroll starts, clipped to the area (at the
  // 0, 0 it was read with it would stand at the card's corner).
  m_pImage->SetPosition(m_ptOrigin);
  return TRUE;
}
