// The card played in time: jumps taken once per play, the end of card holding, sounds
// started on the way, buttons, and where each moving element family stands.
#include "card/AnimationData.h"
#include "card/ButtonGoToTimeData.h"
#include "card/CardEditState.h"
#include "card/CardTimeline.h"
#include "card/EndOfCardData.h"
#include "card/FadeData.h"
#include "card/GoToTimeData.h"
#include "card/PictureSequenceData.h"
#include "card/PlaySoundData.h"
#include "card/ScrollingPictureData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::unique_ptr<CDib> Filled(RECT rc, BYTE value) {
  auto dib = std::make_unique<CDib>();
  EXPECT_TRUE(dib->Create(rc, 8, nullptr));
  std::memset(dib->pBits, value, dib->PixelBytes());
  return dib;
}

class Sounds : public CCardSoundSink {
 public:
  void StartSound(const CPlaySoundData& s, LONG played) override { log.push_back({s.m_lStartTime, played}); }
  void StopSounds(LONG played) override { log.push_back({-1, played}); }
  std::vector<std::pair<LONG, LONG>> log;  // (sound's start or -1 for a stop, playback ms)
};

class TimelineTest : public ::testing::Test {
 protected:
  template <typename T>
  T* Add(WORD type, LONG start, LONG duration = 0) {
    auto* e = new T;
    e->m_nType = type;
    e->m_lStartTime = start;
    e->m_lDuration = duration;
    e->m_pPrev = state_.m_pLast;
    if (state_.m_pLast) state_.m_pLast->m_pNext = e;
    if (!state_.m_pFirst) state_.m_pFirst = e;
    state_.m_pLast = e;
    return e;
  }
  CBaseData* Picture(RECT rc, BYTE value, LONG start = 0) {
    CBaseData* p = Add<CBaseData>(ATOM_PICTURE, start);
    p->m_rect = rc;
    p->m_pImage = Filled(rc, value);
    return p;
  }
  CGoToTimeData* Jump(LONG at, LONG target) {
    auto* j = Add<CGoToTimeData>(ATOM_GOTO_TIME, at);
    j->m_lTargetTime = target;
    return j;
  }
  static BYTE At(const CDib* pic, int x, int y) { return pic->Row(pic->rect.bottom - 1 - y)[x]; }
  ~TimelineTest() override { state_.DeleteElements(); }
  CCardEditState state_;
};

TEST_F(TimelineTest, AJumpIsTakenOncePerPlayAndTheEndHolds) {
  Picture({0, 0, 640, 480}, 1);
  Jump(2000, 1000);
  Add<CEndOfCardData>(ATOM_END_OF_CARD, 2000);
  CCardTimeline t(&state_, nullptr);
  t.Restart();
  EXPECT_EQ(t.PlayedUntilEnd(), 3000);
  struct Step {
    LONG advance, now;
    BOOL held;
  } steps[] = {{1999, 1999, FALSE}, {1, 1000, FALSE}, {500, 1500, FALSE}, {499, 1999, FALSE},
               {1, 2000, TRUE}, {5000, 2000, TRUE}};
  for (const Step& s : steps) {
    t.Advance(s.advance);
    EXPECT_EQ(t.Now(), s.now) << "after " << t.Played();
    EXPECT_EQ(t.IsHeld(), s.held) << "after " << t.Played();
  }
  EXPECT_TRUE(t.KeySpace());  // Space plays it again, with its jump
  EXPECT_EQ(t.Now(), 0);
  t.Advance(2100);
  EXPECT_EQ(t.Now(), 1100);
  EXPECT_FALSE(t.KeySpace());  // only at the end
}

TEST_F(TimelineTest, ACardWithoutAnEndHasNoLength) {
  Picture({0, 0, 640, 480}, 1);
  CCardTimeline t(&state_, nullptr);
  EXPECT_EQ(t.PlayedUntilEnd(), -1);
}

TEST_F(TimelineTest, SoundsStartWhenReachedAndAgainAfterAJumpBack) {
  Add<CPlaySoundData>(ATOM_PLAY_SOUND, 0);
  Add<CPlaySoundData>(ATOM_PLAY_SOUND, 1500);
  Jump(2000, 1000);
  Sounds sounds;
  CCardTimeline t(&state_, &sounds);
  t.Restart();
  t.Advance(3000);
  const std::vector<std::pair<LONG, LONG>> want = {{-1, 0}, {0, 0}, {1500, 1500}, {1500, 2500}};
  EXPECT_EQ(sounds.log, want);
}

TEST_F(TimelineTest, AButtonShowsItsSecondPictureWhilePressedAndJumpsWhenReleased) {
  Picture({0, 0, 640, 480}, 1);
  auto* b = Add<CButtonGoToTimeData>(ATOM_BUTTON_GOTO_TIME, 0);
  b->m_rect = {100, 100, 150, 120};
  b->m_pImage = Filled(b->m_rect, 5);
  b->m_pImage2 = Filled(b->m_rect, 6);
  b->m_lTargetTime = 4000;
  CCardTimeline t(&state_, nullptr);
  t.Restart();
  t.Advance(1000);
  EXPECT_EQ(At(t.Compose(), 110, 110), 5);
  EXPECT_FALSE(t.MouseDown({300, 300}));  // beside it, not at the end: nothing
  EXPECT_TRUE(t.MouseDown({110, 110}));
  EXPECT_EQ(At(t.Compose(), 110, 110), 6);
  EXPECT_TRUE(t.MouseUp({300, 300}));     // released elsewhere: no jump
  EXPECT_EQ(t.Now(), 1000);
  EXPECT_EQ(At(t.Compose(), 110, 110), 5);
  t.MouseDown({110, 110});
  t.MouseUp({111, 111});
  EXPECT_EQ(t.Now(), 4000);
}

TEST_F(TimelineTest, MovingElementsStandWhereTheirTimeSays) {
  Picture({0, 0, 640, 480}, 1);
  // An animation of one 10 x 10 frame whose path moves it right by 10 a step.
  auto* a = Add<CAnimationData>(ATOM_ANIMATION, 0);
  a->m_ptOrigin = {0, 100};
  a->m_nFrames = 1;
  a->m_pFrames.reset(new CAnimationFrame[1]);
  a->m_pFrames[0].pImage = Filled({0, 100, 10, 110}, 7);
  a->m_pFrames[0].lDuration = 100;
  a->m_nPathPoints = 3;
  a->m_pPathPoints.reset(new POINT[3]{{10, 100}, {20, 100}, {30, 100}});
  // A sequence of two frames, 100 ms each, the last held.
  auto* s = Add<CPictureSequenceData>(ATOM_PICTURE_SEQUENCE, 0);
  s->m_ptOrigin = {200, 0};
  s->m_nFrames = 2;
  s->m_pFrames.reset(new CSequenceFrame[2]);
  s->m_pFrames[0].pImage = Filled({0, 0, 10, 10}, 8);
  s->m_pFrames[0].lDuration = 100;
  s->m_pFrames[1].pImage = Filled({0, 0, 10, 10}, 9);
  s->m_pFrames[1].lDuration = 100;
  // A scrolling picture that moves 100 to the right over 1000 ms, seen inside its area.
  auto* c = Add<CScrollingPictureData>(ATOM_SCROLLING_PICTURE, 0);
  c->m_rect = {300, 0, 380, 10};
  c->m_ptOrigin = {300, 0};
  c->m_ptScroll = {100, 0};
  c->m_lScrollTime = 1000;
  c->m_pImage = Filled({0, 0, 10, 10}, 10);
  // A fade over 1600 ms to black (index 0 of the blank palette).
  auto* f = Add<CFadeData>(ATOM_FADE, 0, 1600);
  f->m_rect = {0, 400, 16, 404};
  CCardTimeline t(&state_, nullptr);
  t.Restart();
  struct Moment {
    LONG at;
    int animationX, sequenceValue, scrollX, fadedPixels;
  } moments[] = {  // the fade's 16 x 4 area is four 4 x 4 cells, each 1/16 more a step
      {0, 0, 8, 300, 0}, {150, 10, 9, 315, 4}, {250, 20, 9, 325, 8}, {800, 30, 9, 380, 32}, {1500, 30, 9, 380, 60}};
  LONG now = 0;
  for (const Moment& m : moments) {
    t.Advance(m.at - now);
    now = m.at;
    const CDib* pic = t.Compose();
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(At(pic, m.animationX, 105), 7) << m.at;
    if (m.animationX > 0) {
      EXPECT_EQ(At(pic, m.animationX - 1, 105), 1) << m.at;
    }
    EXPECT_EQ(At(pic, 205, 5), m.sequenceValue) << m.at;
    if (m.scrollX < 380) {
      EXPECT_EQ(At(pic, m.scrollX, 5), 10) << m.at;
      EXPECT_EQ(At(pic, m.scrollX + 10, 5), 1) << m.at;
    } else {
      EXPECT_EQ(At(pic, 379, 5), 1) << m.at;  // gone past the area: not seen
    }
    int faded = 0;
    for (int y = 400; y < 404; ++y)
      for (int x = 0; x < 16; ++x) faded += At(pic, x, y) == 0;
    EXPECT_EQ(faded, m.fadedPixels) << m.at;
  }
}

}  // namespace
