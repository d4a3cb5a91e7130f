// What each element makes of its payload: the sequence's lengthened last frame, the
// button's rectangle, the animation's path table, the text clean-up, prompts and
// names, and payloads too short for their fields.
#include "card_test_files.h"
#include "element_payloads.h"

#include "card/AnimationData.h"
#include "card/ButtonGoToTimeData.h"
#include "card/CardEditState.h"
#include "card/ElementFactory.h"
#include "card/PictureData.h"
#include "card/PictureSequenceData.h"
#include "card/TextData.h"
#include "common/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace cardtest {
namespace {

class PayloadTest : public CardFolder {
 protected:
  void SetUp() override {
    CardFolder::SetUp();
    CreateImageRegistry();
  }
  void TearDown() override {
    editor_.reset();
    DestroyImageRegistry();
    CardFolder::TearDown();
  }
  // Loads a card of the given records followed by an editable picture and the end;
  // the first element.
  template <class A>
  CBaseData* LoadFirst(CCardWriter& b, const A& atom) {
    b.Add(0, atom).Add(0, Editable("p")).Add(0, cardbuild::EndOfCardAtom{});
    return LoadCard(b);
  }
  CBaseData* LoadCard(const CCardWriter& b) {
    editor_ = std::make_unique<CCardEditState>();
    lstrcpy(editor_->m_szCardPath, Put("T.ZNA", b.Card()).c_str());
    editor_->LoadCard(0);
    return editor_->m_pFirst;
  }
  std::unique_ptr<CCardEditState> editor_;
};

TEST_F(PayloadTest, SequenceLastFrameFillsTheDuration) {
  struct Case {
    uint16_t flags;
    int32_t duration;
    LONG last;
  };
  const Case cases[] = {{0, 180, 2000}, {0x8000, 180, 500}, {0, 0, 500}, {0, 60, 500}};
  for (const Case& c : cases) {
    CCardWriter b;
    cardbuild::PictureSequenceAtom a;
    a.flags = c.flags;
    a.rect = R(10, 20, 30, 40);
    a.durationTicks = c.duration;
    a.frames.assign(3, cardbuild::SequenceFrame{30, {}, {}});
    auto* seq = static_cast<CPictureSequenceData*>(LoadFirst(b, a));
    ASSERT_NE(seq, nullptr);
    ASSERT_EQ(seq->m_nType, 1);
    EXPECT_EQ(seq->m_lFramesTotal, 1500);
    EXPECT_EQ(seq->m_pFrames[0].lDuration, 500);
    EXPECT_EQ(seq->m_pFrames[2].lDuration, c.last) << "flags " << c.flags << " duration " << c.duration;
  }
}

TEST_F(PayloadTest, ButtonTakesItsPicturesSizeAtItsCorner) {
  CCardWriter b;
  cardbuild::ButtonGoToTimeAtom a;
  a.targetTicks = 60;
  // A 10 x 10 rectangle at top 100, left 200; flags with bit 12 set.
  a.rect = R(100, 200, 110, 210);
  a.picture = AddPicture(b, 64, 32, [](int, int) { return uint8_t(9); });
  a.mask = AddMask(b, 64, 32, [](int x, int) { return x < 10; });
  a.flags = 0x1001;
  auto* button = static_cast<CButtonGoToTimeData*>(LoadFirst(b, a));
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->m_nType, 2);
  const RECT want = {200, 100, 264, 132};
  EXPECT_TRUE(EqualRect(&button->m_rect, &want));
  ASSERT_NE(button->m_pImage, nullptr);
  EXPECT_TRUE(EqualRect(&button->m_pImage->rect, &want));
  ASSERT_NE(button->m_pMask, nullptr);
  EXPECT_TRUE(EqualRect(&button->m_pMask->rect, &want));
  EXPECT_EQ(button->m_wFlags, 0x0001);  // no second picture: bit 12 cleared in memory
  EXPECT_EQ(button->m_lTargetTime, 1000);
  EXPECT_EQ(button->m_bNoImage, 0);
  // The raw record keeps the flags as loaded.
  EXPECT_EQ(button->m_pAtom[56], 0x10);
}

TEST(AnimationPath, StepsOfAHundredMilliseconds) {
  // Records: 15 ticks (250 ms: two steps) moving right 10; 5 ticks (83 ms: no step,
  // its move is lost); 6 ticks (100 ms: one step) moving down 4.
  const int32_t ticks[] = {15, 5, 6};
  const int16_t moves[][2] = {{0, 10}, {50, 50}, {4, 0}};
  BYTE path[3 * 8];
  for (int i = 0; i < 3; ++i) {
    std::memcpy(path + 8 * i, &ticks[i], 4);
    std::memcpy(path + 8 * i + 4, &moves[i][0], 2);
    std::memcpy(path + 8 * i + 6, &moves[i][1], 2);
  }
  std::unique_ptr<POINT[]> points;
  WORD n = 0;
  ASSERT_TRUE(CAnimationData::BuildPathTable(path, 3, {100, 50}, &points, &n));
  ASSERT_EQ(n, 3);
  EXPECT_EQ(points[0].x, 105);
  EXPECT_EQ(points[0].y, 50);
  EXPECT_EQ(points[1].x, 110);
  EXPECT_EQ(points[1].y, 50);
  EXPECT_EQ(points[2].x, 110);
  EXPECT_EQ(points[2].y, 54);
}

TEST_F(PayloadTest, AnimationItemsAreTheFramesWithAreaMasks) {
  CCardWriter b;
  const CardBlock image = AddPicture(b, 20, 10, [](int, int) { return uint8_t(3); });
  const CardBlock area = AddMask(b, 20, 10, [](int, int) { return true; });
  cardbuild::AnimationAtom a;
  a.rect = R(0, 0, 10, 20);
  a.frames = {{6, image, {}, area}, {6, image, {}, {}}, {6, image, {}, area}};
  // The path starts at the card's corner and moves right and down into the card.
  a.path = {{15, {20, 40}}};
  a.prompt = "Smile!";
  a.name = "Dancer";
  auto* anim = static_cast<CAnimationData*>(LoadFirst(b, a));
  ASSERT_NE(anim, nullptr);
  ASSERT_EQ(anim->m_nType, 6);
  EXPECT_EQ(anim->m_nEditItems, 2);
  EXPECT_STREQ(anim->m_pszPrompt.get(), "Smile!");
  EXPECT_STREQ(anim->m_pszName.get(), "Dancer");
  ASSERT_EQ(anim->m_nPathPoints, 2);
  EXPECT_TRUE(anim->BeginEdit(1));
  EXPECT_EQ(anim->m_nCurrentFrame, 2);
  // The first path position, (20, 10), already has the area inside the card.
  const RECT want = {20, 10, 40, 20};
  EXPECT_TRUE(EqualRect(&anim->m_rect, &want));
  EXPECT_EQ(anim->m_pAreaMask, anim->m_pFrames[2].pAreaMask.get());
}

TEST(TextCleanUp, CarriageReturnsBecomeSpacesAndTheEndsAreTrimmed) {
  struct Case {
    std::string stored;
    std::string shown;
  };
  const Case cases[] = {
      {"  Happy\rBirthday \r", "Happy Birthday"},
      {" \t \t ", ""},
      {"One\r\nTwo", "One \nTwo"},
      {std::string("Cut\0here", 8), "Cut"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::unique_ptr<char[]> text = CTextData::CleanText(c.stored.data(), DWORD(c.stored.size()));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text.get()), c.shown) << c.stored;
  }
}

TEST_F(PayloadTest, TextPictureIsMadeFromMaskAndColour) {
  CCardWriter b;
  cardbuild::TextAtom a;
  a.flags = 1;
  a.rect = R(10, 20, 14, 28);
  a.text = b.AddText("  Hi\rthere \r");
  a.height = 18;
  a.color = {0xFFFF, 0xFFFF, 0xFFFF};
  a.mask = AddMask(b, 8, 4, [](int x, int y) { return x == 2 && y == 1; });
  a.fontName = "Regular Joe";
  a.name = "Message";
  // A picture with a grey palette comes first: white is its colour 255.
  b.Add(0, PictureAt(0x8001, R(0, 0, 2, 2), AddPicture(b, 2, 2, [](int, int) { return uint8_t(0); }),
                     {}, "", "Back"));
  b.Add(0, a).Add(0, cardbuild::EndOfCardAtom{});
  ASSERT_NE(LoadCard(b), nullptr);
  ASSERT_EQ(editor_->m_nLoadResult, CARD_LOAD_OK);
  auto* t = static_cast<CTextData*>(editor_->m_pFirst->m_pNext);
  SetCurrentPalette(nullptr);
  ASSERT_EQ(t->m_nType, 9);
  EXPECT_STREQ(t->m_pszText.get(), "Hi there");
  EXPECT_STREQ(t->m_pszFontName.get(), "Regular Joe");
  EXPECT_STREQ(t->m_pszName.get(), "Message");
  EXPECT_EQ(t->m_pszPrompt, nullptr);
  EXPECT_EQ(t->m_nFontHeight, 18);
  EXPECT_EQ(t->m_nEditItems, 1);
  ASSERT_NE(t->m_pImage, nullptr);
  const RECT want = {20, 10, 28, 14};
  EXPECT_TRUE(EqualRect(&t->m_pImage->rect, &want));
  // Row 1 from the top is memory row 2; only its column 2 carries the colour.
  const BYTE* row = t->m_pImage->Row(2);
  EXPECT_EQ(row[1], 0);
  EXPECT_EQ(row[2], 255);
}

TEST_F(PayloadTest, PromptPadAndName) {
  struct Case {
    std::string prompt;
    const char* wantPrompt;
  };
  const Case cases[] = {{"", nullptr}, {"Hi", "Hi"}, {"Odd", "Odd"}};
  for (const Case& c : cases) {
    CCardWriter b;
    CBaseData* p = LoadFirst(b, PictureAt(1, R(0, 0, 1, 1), {}, {}, c.prompt, "Front"));
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->m_pszName.get(), "Front") << c.prompt;
    if (c.wantPrompt)
      EXPECT_STREQ(p->m_pszPrompt.get(), c.wantPrompt);
    else
      EXPECT_EQ(p->m_pszPrompt, nullptr);
  }
}

// Payloads cut short: the element refuses them, reading nothing past the record.
TEST(ShortPayloads, EveryElementRefusesFieldsPastItsRecord) {
  struct Case {
    uint16_t type;
    Bytes payload;  // complete; every shorter prefix is tried
    size_t fixed;   // below this length the element fails; from it on the names that
                    // run past the record stay empty and the element loads
  };
  cardbuild::AnimationAtom anim;
  anim.frames = {{1, {}, {}, {}}};
  anim.path = {{15, {1, 1}}};
  anim.name = "Dancer";
  cardbuild::TextAtom text;
  text.flags = 1;
  text.fontName = "Arial";
  text.name = "Msg";
  const std::vector<Case> cases = {
      {1, PayloadOf(cardbuild::PictureSequenceAtom{0, {}, 0, {{30, {}, {}}}}), 36},
      {2, PayloadOf(cardbuild::ButtonGoToTimeAtom{}), 62},
      {3, PayloadOf(cardbuild::GoToTimeAtom{}), 4},
      {4, PayloadOf(cardbuild::PlaySoundAtom{}), 14},
      {6, PayloadOf(anim), 62},
      {7, PayloadOf(PictureAt(1, {}, {}, {}, "Hi", "Front")), 58},
      {8, PayloadOf(cardbuild::FadeAtom{}), 32},
      {9, PayloadOf(text), 62},
      {11, PayloadOf(cardbuild::GroupAtom{{}, "Hearts"}), 6},
  };
  for (const Case& c : cases) {
    for (size_t n = 0; n < c.payload.size(); ++n) {
      // The record in a buffer of exactly its own size: any read past it is caught
      // by the address sanitizer of the fuzz build, and the result is checked here.
      Bytes rec = cardbuild::RecordBytes(0, c.type, Bytes(c.payload.begin(), c.payload.begin() + long(n)), std::nullopt);
      for (int k = 4; k < 8; k += 2) std::swap(rec[k], rec[k + 1]);
      std::reverse(rec.begin(), rec.begin() + 4);
      std::unique_ptr<CBaseData> e = MakeElement(c.type);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->Load(nullptr, TRUE, rec.data()), n >= c.fixed)
          << "type " << c.type << " length " << n;
      if (n >= c.fixed) {
        EXPECT_EQ(e->m_pszPrompt, nullptr);
      }
    }
    Bytes rec = cardbuild::RecordBytes(0, c.type, c.payload, std::nullopt);
    for (int k = 4; k < 8; k += 2) std::swap(rec[k], rec[k + 1]);
    std::reverse(rec.begin(), rec.begin() + 4);
    EXPECT_TRUE(MakeElement(c.type)->Load(nullptr, TRUE, rec.data())) << "type " << c.type;
  }
}

}  // namespace
}  // namespace cardtest
