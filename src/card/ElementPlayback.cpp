// How each element family shows while a card plays, some time after its start: one
// drawing function per atom type, in a table.
#include "card/AnimationData.h"
#include "card/ButtonGoToTimeData.h"
#include "card/CardTimeline.h"
#include "card/FadeData.h"
#include "card/MovieData.h"
#include "card/PictureSequenceData.h"
#include "card/ScrollingPictureData.h"

#include <algorithm>

namespace {

constexpr LONG kPathStepMs = 100;  // an animation takes one place of its path per step

// Copies pImage through pMask into the target with the picture's top-left at pt; the
// picture and mask keep their own rectangles afterwards.
void DrawPlaced(CDib* pTarget, const RECT& rcClip, CDib* pImage, CScanMask* pMask, POINT pt) {
  if (!pImage || !pImage->pHeader) return;
  const RECT rcImage = pImage->rect;
  const int dx = pt.x - rcImage.left, dy = pt.y - rcImage.top;
  OffsetRect(&pImage->rect, dx, dy);
  RECT rcMask = {};
  if (pMask) {
    rcMask = pMask->rect;
    OffsetRect(&pMask->rect, dx, dy);
  }
  CopyDibMasked(pTarget, rcClip, pImage, pMask);
  pImage->rect = rcImage;
  if (pMask) pMask->rect = rcMask;
}

// Index of the frame that shows lElapsed ms into a run of frames, and whether the run
// is over. Frames of no duration are passed over.
template <typename Frame>
WORD FrameAt(const Frame* pFrames, WORD nFrames, LONG lElapsed, BOOL bCycle) {
  LONG total = 0;
  for (WORD k = 0; k < nFrames; ++k) total += std::max<LONG>(0, pFrames[k].lDuration);
  if (nFrames == 0) return 0;
  if (total <= 0) return 0;
  if (lElapsed >= total) {
    if (!bCycle) return WORD(nFrames - 1);
    lElapsed %= total;
  }
  for (WORD k = 0; k < nFrames; ++k) {
    const LONG d = std::max<LONG>(0, pFrames[k].lDuration);
    if (lElapsed < d) return k;
    lElapsed -= d;
  }
  return WORD(nFrames - 1);
}

// The entry of the picture's colour table nearest to the colour.
BYTE NearestIndex(const CDib& dib, const PALETTEENTRY& pe) {
  if (!dib.pColors) return 0;
  const DWORD n = std::min<DWORD>(256, dib.pHeader->biClrUsed ? dib.pHeader->biClrUsed : 256);
  BYTE best = 0;
  LONG bestDistance = 0x7fffffff;
  for (DWORD i = 0; i < n; ++i) {
    const RGBQUAD& c = dib.pColors[i];
    const LONG r = LONG(c.rgbRed) - pe.peRed, g = LONG(c.rgbGreen) - pe.peGreen, b = LONG(c.rgbBlue) - pe.peBlue;
    const LONG d = r * r + g * g + b * b;
    if (d < bestDistance) {
      bestDistance = d;
      best = BYTE(i);
    }
  }
  return best;
}

// Pictures, texts and anything else with a picture: as loaded, at its place.
void DrawStill(CBaseData* p, LONG, BOOL, CDib* pTarget, const RECT& rcClip) {
  CDib* pImage = p->GetImage();
  if (pImage && pImage->pHeader) CopyDibMasked(pTarget, rcClip, pImage, p->GetMask());
}

void DrawNothing(CBaseData*, LONG, BOOL, CDib*, const RECT&) {}

// Frames cycling by their durations; the place walks the path in steps of 100 ms and
// stays at its last place when the path is done.
void DrawAnimation(CBaseData* p, LONG lElapsed, BOOL, CDib* pTarget, const RECT& rcClip) {
  auto* a = static_cast<CAnimationData*>(p);
  if (a->m_nFrames == 0) return;
  const WORD k = FrameAt(a->m_pFrames.get(), a->m_nFrames, lElapsed, TRUE);
  POINT at = a->m_ptOrigin;
  const LONG step = lElapsed / kPathStepMs;
  if (step > 0 && a->m_nPathPoints > 0) at = a->m_pPathPoints[std::min<LONG>(step, a->m_nPathPoints) - 1];
  DrawPlaced(pTarget, rcClip, a->m_pFrames[k].pImage.get(), a->m_pFrames[k].pMask.get(), at);
}

// Frames by their durations, the last one held.
void DrawSequence(CBaseData* p, LONG lElapsed, BOOL, CDib* pTarget, const RECT& rcClip) {
  auto* s = static_cast<CPictureSequenceData*>(p);
  if (s->m_nFrames == 0) return;
  const WORD k = FrameAt(s->m_pFrames.get(), s->m_nFrames, lElapsed, FALSE);
  DrawPlaced(pTarget, rcClip, s->m_pFrames[k].pImage.get(), s->m_pFrames[k].pMask.get(), s->m_ptOrigin);
}

// The picture moves by the scroll point over the scroll time, from the area's
// top-left, seen only inside the area; then it stays where it arrived.
void DrawScrolling(CBaseData* p, LONG lElapsed, BOOL, CDib* pTarget, const RECT& rcClip) {
  auto* s = static_cast<CScrollingPictureData*>(p);
  LONG num = 1, den = 1;
  if (s->m_lScrollTime > 0) {
    num = std::min(lElapsed, s->m_lScrollTime);
    den = s->m_lScrollTime;
  }
  const POINT at = {s->m_ptOrigin.x + LONG(int64_t(s->m_ptScroll.x) * num / den),
                    s->m_ptOrigin.y + LONG(int64_t(s->m_ptScroll.y) * num / den)};
  RECT rc;
  if (!IntersectRect(&rc, &rcClip, &s->m_rect)) return;
  DrawPlaced(pTarget, rc, s->m_pImage.get(), s->m_pMask.get(), at);
}

// The covered area turns to the colour over the duration: a growing share of its
// pixels, spread by a 4 x 4 ordered pattern, takes the colour's nearest palette index.
void DrawFade(CBaseData* p, LONG lElapsed, BOOL, CDib* pTarget, const RECT& rcClip) {
  static constexpr BYTE kOrder[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  auto* f = static_cast<CFadeData*>(p);
  const LONG level = f->m_lDuration > 0 ? LONG(int64_t(std::max<LONG>(0, lElapsed)) * 16 / f->m_lDuration) : 16;
  if (level <= 0 || !pTarget->pHeader) return;
  RECT rc;
  if (!IntersectRect(&rc, &rcClip, &f->m_rect) || !IntersectRect(&rc, &rc, &pTarget->rect)) return;
  const BYTE index = NearestIndex(*pTarget, f->m_peColor);
  const RECT& D = pTarget->rect;
  for (LONG y = rc.top; y < rc.bottom; ++y) {
    BYTE* row = pTarget->Row(D.bottom - 1 - y) - D.left;
    const BYTE* order = kOrder[y & 3];
    for (LONG x = rc.left; x < rc.right; ++x) {
      if (order[x & 3] < level) row[x] = index;
    }
  }
}

// Its picture, or its second picture while it is held down.
void DrawButton(CBaseData* p, LONG, BOOL bPressed, CDib* pTarget, const RECT& rcClip) {
  auto* b = static_cast<CButtonGoToTimeData*>(p);
  CDib* pImage = b->m_pImage.get();
  CScanMask* pMask = b->m_pMask.get();
  if (bPressed && b->m_pImage2) {
    pImage = b->m_pImage2.get();
    pMask = b->m_pMask2.get();
  }
  DrawPlaced(pTarget, rcClip, pImage, pMask, {b->m_rect.left, b->m_rect.top});
}

// The first-frame picture until the recording's length has passed, then the last.
void DrawMovie(CBaseData* p, LONG lElapsed, BOOL, CDib* pTarget, const RECT& rcClip) {
  auto* m = static_cast<CMovieData*>(p);
  CDib* pImage = m->m_pFirstFrame.get();
  CScanMask* pMask = m->m_pFirstMask.get();
  if (lElapsed >= m->m_lRecordLength && m->m_pLastFrame) {
    pImage = m->m_pLastFrame.get();
    pMask = m->m_pLastMask.get();
  }
  if (pImage && pImage->pHeader) CopyDibMasked(pTarget, rcClip, pImage, pMask);
}

using DrawFn = void (*)(CBaseData*, LONG, BOOL, CDib*, const RECT&);

// Per atom type, 0 to 11.
constexpr DrawFn kDraw[ATOM_TYPE_COUNT] = {
    DrawNothing,    // end of card
    DrawSequence,   // picture sequence
    DrawButton,     // button
    DrawNothing,    // jump
    DrawNothing,    // sound
    DrawScrolling,  // scrolling picture
    DrawAnimation,  // animation
    DrawStill,      // picture
    DrawFade,       // fade
    DrawStill,      // text
    DrawMovie,      // movie
    DrawNothing,    // group
};

}  // namespace

void DrawElementAt(CBaseData* pElement, LONG lElapsed, BOOL bPressed, CDib* pTarget, const RECT& rcClip) {
  const DrawFn draw = pElement->m_nType < ATOM_TYPE_COUNT ? kDraw[pElement->m_nType] : DrawStill;
  draw(pElement, lElapsed, bPressed, pTarget, rcClip);
}
