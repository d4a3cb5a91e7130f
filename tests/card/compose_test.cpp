// Composing the card at the current item: back to front through masks, only the
// elements up to the display element's run, opaque elements cutting the rectangle.
#include "card/BaseData.h"
#include "card/CardEditState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A chain of elements made in memory, each a picture filled with one value.
class ComposeTest : public ::testing::Test {
 protected:
  CBaseData* Add(RECT rc, BYTE value, LONG start, LONG duration = 0, bool masked = false) {
    auto* e = new CBaseData;
    e->m_rect = rc;
    e->m_lStartTime = start;
    e->m_lDuration = duration;
    e->m_nEditItems = 1;
    e->m_pImage = std::make_unique<CDib>();
    EXPECT_TRUE(e->m_pImage->Create(rc, 8, nullptr));
    std::memset(e->m_pImage->pBits, value, e->m_pImage->PixelBytes());
    if (masked) {
      // Opaque in the left half of every row.
      e->m_pMask = std::make_unique<CScanMask>();
      const int h = rc.bottom - rc.top;
      EXPECT_TRUE(e->m_pMask->AllocateRows(WORD(h)));
      const CScanRun run = {0, WORD((rc.right - rc.left) / 2)};
      for (int i = 0; i < h; ++i) e->m_pMask->pScanSequences[i].SetRuns(&run, 1);
      e->m_pMask->rect = rc;
    }
    e->m_pPrev = state_.m_pLast;
    if (state_.m_pLast) state_.m_pLast->m_pNext = e;
    if (!state_.m_pFirst) state_.m_pFirst = e;
    state_.m_pLast = e;
    return e;
  }
  BYTE At(const CDib& pic, int x, int y) {
    return pic.Row(pic.rect.bottom - 1 - y)[x - pic.rect.left];
  }
  CCardEditState state_;
};

TEST_F(ComposeTest, NoCurrentItemNoPicture) {
  Add({0, 0, 640, 480}, 7, 0);
  EXPECT_EQ(state_.ComposeUpdate({0, 0, 640, 480}), nullptr);
}

TEST_F(ComposeTest, LaterElementsDrawOverEarlierOnesUpToTheDisplayRun) {
  CBaseData* back = Add({0, 0, 640, 480}, 7, 0);
  CBaseData* face = Add({100, 100, 200, 200}, 9, 2000, 0, true);
  state_.m_pCurrent = face;
  std::unique_ptr<CDib> pic = state_.ComposeUpdate({0, 0, 640, 480});
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(At(*pic, 10, 10), 7);
  EXPECT_EQ(At(*pic, 120, 150), 9);   // inside the mask
  EXPECT_EQ(At(*pic, 180, 150), 7);   // outside it: the back shows through
  state_.m_pCurrent = back;
  pic = state_.ComposeUpdate({0, 0, 640, 480});
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(At(*pic, 120, 150), 7);   // the face starts later: not drawn
}

TEST_F(ComposeTest, ElementsOutsideTheirTimeAndUncoveredPixels) {
  Add({0, 0, 100, 100}, 5, 0, 1000);
  CBaseData* later = Add({200, 0, 300, 100}, 6, 1000);
  state_.m_pCurrent = later;
  std::unique_ptr<CDib> pic = state_.ComposeUpdate({0, 0, 640, 480});
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(At(*pic, 50, 50), 0);    // its time is over at 1000 ms
  EXPECT_EQ(At(*pic, 250, 50), 6);
  EXPECT_EQ(At(*pic, 400, 400), 0);  // nothing there: colour 0
}

TEST_F(ComposeTest, AnOpaqueElementEndsTheWalkInsideIt) {
  CBaseData* below = Add({0, 0, 640, 480}, 1, 0);
  CBaseData* opaque = Add({100, 100, 300, 300}, 2, 0);
  CBaseData* top = Add({150, 150, 160, 160}, 3, 0, 0, true);
  state_.m_pCurrent = opaque;
  const RECT sentinel = {1, 2, 3, 4};
  below->m_rcUpdate = sentinel;
  std::unique_ptr<CDib> pic = state_.ComposeUpdate({120, 120, 200, 200});
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(At(*pic, 130, 130), 2);
  EXPECT_EQ(At(*pic, 152, 152), 3);  // the run's later element is drawn too
  // The walk never reached the element below.
  EXPECT_TRUE(EqualRect(&below->m_rcUpdate, &sentinel));
  EXPECT_TRUE(EqualRect(&top->m_rcUpdate, &top->m_rect));
}

TEST_F(ComposeTest, AMiddleBandDoesNotShrinkTheRectangle) {
  CBaseData* below = Add({0, 0, 640, 480}, 1, 0);
  CBaseData* band = Add({0, 200, 640, 280}, 2, 0);
  state_.m_pCurrent = band;
  std::unique_ptr<CDib> pic = state_.ComposeUpdate({0, 0, 640, 480});
  ASSERT_NE(pic, nullptr);
  const RECT all = {0, 0, 640, 480};
  EXPECT_TRUE(EqualRect(&below->m_rcUpdate, &all));
  EXPECT_EQ(At(*pic, 5, 100), 1);
  EXPECT_EQ(At(*pic, 5, 240), 2);
  EXPECT_EQ(At(*pic, 5, 400), 1);
  // A band at the top does shrink it: the element below is walked with the rest.
  band->m_rect = {0, 0, 640, 100};
  band->m_pImage->rect = band->m_rect;
  pic = state_.ComposeUpdate({0, 0, 640, 480});
  const RECT rest = {0, 100, 640, 480};
  EXPECT_TRUE(EqualRect(&below->m_rcUpdate, &rest));
}

}  // namespace
