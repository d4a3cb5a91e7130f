// CRackDraw: the artwork of the category strip (signs, bins, the marquee and the
// guide's frames, each with its mask) and the rendering of any rectangle of the strip
// into an off-screen picture; and the guide's animation, one step per timer tick.
#pragma once

#include "common/Dib.h"

#include <win16/win16.h>

#include <memory>

// The guide's frame codes.
namespace tobbo {
constexpr int kHidden = -1;
constexpr int kStill = 0;
constexpr int kPoint = 1;
constexpr int kWalkLeft = 10;   // 10 to 18
constexpr int kWalkRight = 20;  // 20 to 28
constexpr int kIdleA = 30;      // 30 to 34
constexpr int kIdleB = 40;      // 40 to 44
constexpr int kIdleC = 50;      // 50 to 54
constexpr int kIdleFirst = kIdleA;
constexpr int kWalkFrames = 9;
constexpr int kIdleFrames = 5;
constexpr int kIdleTicksStart = 70;  // the first idle act comes after 31 standing ticks
constexpr int kIdleAfter = 100;      // standing ticks before an idle act (counted past)
constexpr int kHoldTicks = 20;       // ticks a held idle frame stays
constexpr int kStep = 10;            // pixels per tick
constexpr int kWalkBand = 130;       // width repainted around a walking guide
constexpr int kIdleLeft = 90;        // an idle frame starts this far left of the guide
constexpr int kIdleBand = 300;       // width repainted around a standing guide
constexpr int kWalkTop = 20;         // walk and still frames stand this far down the strip
constexpr int kIdleCSpace = 180;     // idle C when the guide stands closer to the right end
}  // namespace tobbo

// The picture and its top-left corner for a frame code, from the table below.
struct FrameEntry {
  int nFirst, nLast;  // the codes of the row
  int nSequence;      // which picture list (an index into the drawer's lists)
  int dx, y;          // the corner: (guide x + dx, y)
};
// The row of a frame code; asserts (source RACKDRAW, line 60) for any code not in
// the table. Code -1 (hidden) has no row: the caller draws nothing.
const FrameEntry& FrameFor(int nFrame);

// The guide's animation state, the rack's fields lent for one step.
struct GuideState {
  int& xTobbo;
  int& xTobboTarget;
  int& nTobboFrame;
  int& nIdleTicks;
};
// What a step changed on the strip: the band [xLeft, xLeft + cx) to repaint, cx 0 for
// none.
struct GuideRepaint {
  int xLeft = 0;
  int cx = 0;
};
// One timer tick of the guide. bSelectedYet: a category has been selected since start;
// stripRight: the strip's right edge.
GuideRepaint StepGuide(GuideState s, BOOL bSelectedYet, int stripRight);
// Starts the walk to category n's cell.
void StartWalk(GuideState s, int nCategory, int xScroll);

class CRackDraw {
 public:
  // Takes over the nSigns sign pictures (the list is copied) and loads the rest of
  // the artwork from "ART\". A picture that cannot be read stays null and is not drawn.
  CRackDraw(int nSigns, CDib** ppSigns);
  ~CRackDraw();
  CRackDraw(const CRackDraw&) = delete;
  CRackDraw& operator=(const CRackDraw&) = delete;

  // A new picture of rcPart of the strip (x as in the window, y from the strip's top)
  // with the signs, bins, the marquee around nCategory's sign (phase 0 or 1) and the
  // guide at xTobbo in frame nFrame (-1: not drawn). Null without memory.
  std::unique_ptr<CDib> Render(const RECT& rcPart, int nCategory, int xScroll, int xTobbo,
                               int nFrame, BOOL bMarqueePhase);

  CDib* m_apMarquee[2] = {};
  CDib** m_ppSigns = nullptr;
  int m_nSigns = 0;
  CDib* m_apIdleA[tobbo::kIdleFrames] = {};
  CDib* m_apIdleB[tobbo::kIdleFrames] = {};
  CDib* m_apIdleC[tobbo::kIdleFrames] = {};
  CDib* m_apWalkLeft[tobbo::kWalkFrames] = {};
  CDib* m_apWalkRight[tobbo::kWalkFrames] = {};
  CDib* m_pStill = nullptr;
  CDib* m_pPoint = nullptr;
  CDib* m_apBin[5] = {};

 private:
  // The picture of a frame code (null when it did not load).
  CDib* FramePicture(const FrameEntry& entry, int nFrame) const;
};
