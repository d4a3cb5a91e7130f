#include "card/PictureSequenceData.h"

#include "card/AtomPayload.h"

#include <new>

namespace {
constexpr UINT kFlags = 8;
constexpr UINT kRect = 10;
constexpr UINT kDuration = 18;
constexpr UINT kFrameCount = 22;
constexpr UINT kFrames = 24;
constexpr UINT kFrameSize = 20;  // duration, picture block, mask block
constexpr WORD kOwnDurations = 0x8000;
}  // namespace

CPictureSequenceData::~CPictureSequenceData() {
  // m_pImage and m_pMask are the first frame's: the frames own them.
  (void)m_pImage.release();
  (void)m_pMask.release();
  m_pFrames.reset();
}

BOOL CPictureSequenceData::Load(CCardEditState* pEditor, BOOL bSwap, BYTE* pAtom) {
  if (!CBaseData::Load(pEditor, bSwap, pAtom)) return FALSE;
  CAtomPayload p(pAtom);
  if (!p.SwapWords(kFlags, 1) || !p.SwapWords(kRect, 4) || !p.SwapLongs(kDuration, 1) ||
      !p.SwapWords(kFrameCount, 1)) {
    return FALSE;
  }
  m_wFlags = p.Word(kFlags);
  SetRectFromAtom(p.Rect(kRect));
  m_lDuration = p.Ms(kDuration);
  const WORD n = p.Word(kFrameCount);
  // Every frame record must lie inside the payload.
  if (!p.SwapLongs(kFrames, 5 * UINT(n))) return FALSE;
  m_pFrames.reset(new (std::nothrow) CSequenceFrame[n ? n : 1]);
  if (!m_pFrames) return FALSE;
  m_nFrames = n;
  for (WORD k = 0; k < n; ++k) {
    const UINT at = kFrames + kFrameSize * k;
    CSequenceFrame& frame = m_pFrames[k];
    ReadPictureAndMask(pEditor, bSwap, p.Block(at + 4), p.Block(at + 12), &frame.pImage, &frame.pMask);
    if (frame.pImage) {
      m_size = {LONG(frame.pImage->Width()), LONG(frame.pImage->Height())};
      // Shown where the sequence stands (left at 0, 0 the editor would draw the
      // frame at the card's corner instead).
      frame.pImage->SetPosition(m_ptOrigin);
    }
    frame.lDuration = p.Ms(at);
    m_lFramesTotal += frame.lDuration;
  }
  RectFromSize();
  if (n > 0) {
    m_pImage.reset(m_pFrames[0].pImage.get());
    m_pMask.reset(m_pFrames[0].pMask.get());
  }
  // The frames fill the element's duration: the last one is lengthened.
  if (!(m_wFlags & kOwnDurations) && n > 0 && DWORD(m_lDuration) > 0 &&
      DWORD(m_lDuration) > DWORD(m_lFramesTotal)) {
    m_pFrames[n - 1].lDuration += m_lDuration - m_lFramesTotal;
  }
  return TRUE;
}
