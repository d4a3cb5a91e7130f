/*
 * Loads the strip's artwork, composes a given part of the strip into an off-screen picture, and
 * advances the guide's animation. Render works cell by cell from the left, then looks the guide's
 * frame code up in the frame table for its picture and corner, and draws it last so that it lies
 * on top. StepGuide and StartWalk never touch CRackDraw: they change the caller's fields through
 * references, and the frame code is what links them to the drawing.
 */
#include "rack/RackDraw.h"

#include "rack/RackLayout.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The picture lists the frame table points into.
enum Sequence { kSeqStill, kSeqPoint, kSeqWalkLeft, kSeqWalkRight, kSeqIdleA, kSeqIdleB, kSeqIdleC };

using namespace tobbo;

// Each row's code range must be as long as the array that FramePicture indexes for it, since the
// index is the code minus nFirst.
const FrameEntry kFrames[] = {
    {kStill, kStill, kSeqStill, 0, kWalkTop},
    {kPoint, kPoint, kSeqPoint, 0, kWalkTop},
    {kWalkLeft, kWalkLeft + kWalkFrames - 1, kSeqWalkLeft, 0, kWalkTop},
    {kWalkRight, kWalkRight + kWalkFrames - 1, kSeqWalkRight, 0, kWalkTop},
    {kIdleA, kIdleA + kIdleFrames - 1, kSeqIdleA, -kIdleLeft, 0},
    {kIdleB, kIdleB + kIdleFrames - 1, kSeqIdleB, -kIdleLeft, 0},
    {kIdleC, kIdleC + kIdleFrames - 1, kSeqIdleC, -kIdleLeft, 0},
};

// The frame-code check reports itself as this source and line, as the program always
// has.
constexpr char kAssertSource[] = "RACKDRAW";
constexpr int kAssertLine = 60;

constexpr char kArt[] = "ART\\";

// "ART\" + name + three-digit index + extension.
std::string SequenceFile(const char* pszName, int nIndex, const char* pszExtension) {
  char sz[64];
  std::snprintf(sz, sizeof(sz), "%s%s%03d%s", kArt, pszName, nIndex, pszExtension);
  return sz;
}

// A picture from its file, with the mask of the same name when bMasked; null when the
// picture cannot be read. A mask file that cannot be read gives an empty mask, which
// lets nothing of its picture through.
CDib* LoadPicture(const std::string& bmp, const std::string& msk, bool bMasked) {
  auto pDib = std::make_unique<CDib>();
  if (!pDib->LoadBitmapFile(bmp.c_str())) return nullptr;
  // Without bMasked, pScanMask stays null, and Place passes that null on to CopyDibMasked.
  if (bMasked) {
    pDib->pScanMask = std::make_unique<CScanMask>();
    pDib->pScanMask->LoadMaskFile(msk.c_str());
  }
  // Ownership passes to the caller here; on the failed load above, the unique_ptr frees the
  // object.
  return pDib.release();
}

CDib* LoadNamed(const char* pszName, bool bMasked) {
  return LoadPicture(std::string(kArt) + pszName + ".bmp", std::string(kArt) + pszName + ".msk",
                     bMasked);
}

// The array's length decides how many files are read, numbered from 0: "left" gives
// ART\left000.bmp to ART\left008.bmp. A missing file leaves a null in its slot and the loop goes
// on.
template <size_t N>
void LoadSequence(CDib* (&apDib)[N], const char* pszName, bool bMasked) {
  for (size_t i = 0; i < N; ++i)
    apDib[i] = LoadPicture(SequenceFile(pszName, int(i), ".bmp"),
                           SequenceFile(pszName, int(i), ".msk"), bMasked);
}

template <size_t N>
void FreeAll(CDib* (&apDib)[N]) {
  for (CDib*& p : apDib) {
    delete p;
    p = nullptr;
  }
}

// Places the picture at pt and copies it, through its own mask, into the target,
// clipped to the target's rectangle. A picture that did not load is not drawn.
void Place(CDib* pTarget, CDib* pPicture, POINT pt) {
  if (!pPicture || !pPicture->pHeader) return;
  // The position is stored in the picture itself, so it must be set before every copy: one bin
  // picture serves several cells in a single Render.
  pPicture->SetPosition(pt);
  CopyDibMasked(pTarget, pTarget->rect, pPicture, pPicture->pScanMask.get());
}

}  // namespace

const FrameEntry& FrameFor(int nFrame) {
  for (const FrameEntry& e : kFrames) {
    if (nFrame >= e.nFirst && nFrame <= e.nLast) return e;
  }
  // Reached for the gaps in the table too, such as 2 to 9, 19 or 35. Nothing is returned after
  // this call, so the function relies on it not coming back.
  FatalAssertion("known frame code", kAssertSource, kAssertLine);
}

// GuideState is passed by value but holds references, so every assignment to s writes the rack's
// own fields. f keeps the code from before the step, to tell whether the picture changed.
GuideRepaint StepGuide(GuideState s, BOOL bSelectedYet, int stripRight) {
  const int f = s.nTobboFrame;
  GuideRepaint r;
  if (s.xTobbo == s.xTobboTarget) {
    if (f < kIdleFirst) {
      if (++s.nIdleTicks > kIdleAfter) {
        if (!bSelectedYet) s.nTobboFrame = kIdleA;
        else s.nTobboFrame = s.xTobbo + kIdleCSpace > stripRight ? kIdleC : kIdleB;
        s.nIdleTicks = 0;
      }
    } else {
      // Codes 31, 34, 42 and 52 stay until their 20th tick; the other idle codes advance on every
      // tick. The counter that measured the standing time is reused for this, so it is cleared at
      // each change.
      const bool held = f == kIdleA + 1 || f == kIdleA + 4 || f == kIdleB + 2 || f == kIdleC + 2;
      if (held && ++s.nIdleTicks < kHoldTicks) return r;
      s.nIdleTicks = 0;
      ++s.nTobboFrame;
      if (s.nTobboFrame % 10 == kIdleFrames) s.nTobboFrame = kStill;  // 35, 45, 55: over
    }
    // Only a changed frame asks for a repaint. The test also catches the return from an idle act
    // to kStill, so the wide idle picture gets erased.
    if (s.nTobboFrame != f) r = {s.xTobbo - kIdleLeft, kIdleBand};
    return r;
  }
  int xRepaint;
  if (s.xTobboTarget < s.xTobbo) {
    s.xTobbo -= kStep;
    // Taken after the move when going left and before it when going right, so the band starts at
    // the smaller x of the 10-pixel step.
    xRepaint = s.xTobbo;
    s.nTobboFrame = f + 1 > kWalkLeft + kWalkFrames - 1 ? kWalkLeft : f + 1;
  } else {
    xRepaint = s.xTobbo;
    s.xTobbo += kStep;
    s.nTobboFrame = f + 1 > kWalkRight + kWalkFrames - 1 ? kWalkRight : f + 1;
  }
  // The target need not be a multiple of kStep away. From 95 to 0, nine steps reach 5, which is
  // closer than one step and becomes 0; without this the guide would swing back and forth around
  // the target.
  if (std::abs(s.xTobbo - s.xTobboTarget) < kStep) s.xTobbo = s.xTobboTarget;
  if (s.xTobbo == s.xTobboTarget) s.nTobboFrame = kStill;
  s.nIdleTicks = 0;
  return {xRepaint, kWalkBand};
}

// Sets only the target and the first walk frame; the moves come from later StepGuide calls.
// Category 3 with a scroll of 50 gives the target 100 * 3 - 50 = 250.
void StartWalk(GuideState s, int nCategory, int xScroll) {
  s.xTobboTarget = racklayout::kSignCell * nCategory - xScroll;
  s.nTobboFrame = s.xTobboTarget < s.xTobbo ? kWalkLeft : kWalkRight;
}

CRackDraw::CRackDraw(int nSigns, CDib** ppSigns) : m_nSigns(nSigns) {
  // At least one slot is allocated, so a count of zero or less still gives a valid list. Only the
  // pointers are copied; the pictures themselves are deleted by the destructor.
  m_ppSigns = new CDib*[size_t(nSigns > 0 ? nSigns : 1)]();
  for (int i = 0; i < nSigns; ++i) m_ppSigns[i] = ppSigns[i];
  m_pPoint = LoadNamed("point", true);
  m_pStill = LoadNamed("still", true);
  LoadSequence(m_apWalkLeft, "left", true);
  LoadSequence(m_apWalkRight, "right", true);
  LoadSequence(m_apIdleA, "idlea", true);
  LoadSequence(m_apIdleB, "idleb", true);
  LoadSequence(m_apIdleC, "idlec", true);
  LoadSequence(m_apBin, "bin", false);
  m_apMarquee[0] = LoadNamed("marquee1", true);
  m_apMarquee[1] = LoadNamed("marquee2", true);
}

CRackDraw::~CRackDraw() {
  FreeAll(m_apMarquee);
  FreeAll(m_apIdleA);
  FreeAll(m_apIdleB);
  FreeAll(m_apIdleC);
  FreeAll(m_apWalkLeft);
  FreeAll(m_apWalkRight);
  FreeAll(m_apBin);
  delete m_pStill;
  delete m_pPoint;
  for (int i = 0; i < m_nSigns; ++i) delete m_ppSigns[i];
  delete[] m_ppSigns;
}

CDib* CRackDraw::FramePicture(const FrameEntry& e, int nFrame) const {
  // Code 32 is in the row that starts at 30, so it picks element 2 of m_apIdleA.
  const int i = nFrame - e.nFirst;
  switch (e.nSequence) {
    case kSeqStill: return m_pStill;
    case kSeqPoint: return m_pPoint;
    case kSeqWalkLeft: return m_apWalkLeft[i];
    case kSeqWalkRight: return m_apWalkRight[i];
    case kSeqIdleA: return m_apIdleA[i];
    case kSeqIdleB: return m_apIdleB[i];
    case kSeqIdleC: return m_apIdleC[i];
    default: return nullptr;
  }
}

std::unique_ptr<CDib> CRackDraw::Render(const RECT& R, int nCategory, int xScroll, int xTobbo,
                                        int nFrame, BOOL bMarqueePhase) {
  auto pTarget = std::make_unique<CDib>();
  if (!pTarget->Create(R, 8, GetCurrentPalette())) return nullptr;
  // With its rectangle set to R, the target shares the strip's coordinates, and Place can clip
  // against it without any offset.
  pTarget->rect = R;
  using racklayout::kSignCell;
  // The first cell touching R, in window x; cells are kSignCell wide from -xScroll.
  for (int s = R.left - ((R.left + xScroll) % kSignCell + kSignCell) % kSignCell; s < R.right;
       s += kSignCell) {
    // The loop starts on a cell edge, so this division is exact. With R.left 130 and xScroll 50,
    // the remainder is 80, s starts at 50 and c is 1. The doubled remainder keeps the start at or
    // left of R.left for negative sums as well, and the resulting cells below 0 are skipped.
    const int c = (s + xScroll) / kSignCell;
    if (c < 0 || c >= m_nSigns) continue;
    Place(pTarget.get(), m_ppSigns[c], {s, 0});
    if (c == nCategory) Place(pTarget.get(), m_apMarquee[bMarqueePhase ? 1 : 0], {s, 0});
    Place(pTarget.get(), m_apBin[racklayout::BinFor(c, m_nSigns)], {s, racklayout::kSignHeight});
  }
  // Must come before FrameFor, which asserts on the hidden code.
  if (nFrame == tobbo::kHidden) return pTarget;
  const FrameEntry& e = FrameFor(nFrame);
  Place(pTarget.get(), FramePicture(e, nFrame), {xTobbo + e.dx, e.y});
  return pTarget;
}
