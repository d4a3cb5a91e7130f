// The loading loop: records become the element chain with run heads, palettes, group
// links and the editable list; the three outcomes; the debugger line of a failing
// record.
#include "card_test_files.h"
#include "element_payloads.h"

#include "card/BaseData.h"
#include "card/CardEditState.h"
#include "card/FadeData.h"
#include "card/GroupData.h"
#include "card/PlaySoundData.h"
#include "common/Registry.h"

#include <gtest/gtest.h>

#include <vector>

namespace cardtest {
namespace {

// Records that make an element from a bare payload.
Bytes GoTo(int32_t target) {
  Bytes b;
  AppendBE32(b, uint32_t(target));
  return b;
}
const Bytes kEnd;  // the end of card has no payload of its own

class LoadingTest : public CardFolder {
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
  // Loads the card; the result of LoadCard.
  BOOL Load(const Bytes& card) {
    editor_ = std::make_unique<CCardEditState>();
    lstrcpy(editor_->m_szCardPath, Put("T.ZNA", card).c_str());
    return editor_->LoadCard(0);
  }
  std::vector<CBaseData*> Chain() const {
    std::vector<CBaseData*> v;
    for (CBaseData* p = editor_->m_pFirst; p; p = p->m_pNext) v.push_back(p);
    return v;
  }
  // A picture element that can be edited (no blocks).
  static Bytes Editable(const std::string& name) {
    return PicturePayload(1, {0, 0, 10, 10}, 0, {}, {}, "", name);
  }

  std::unique_ptr<CCardEditState> editor_;
};

TEST_F(LoadingTest, RunHeadsFollowRisingStartTimesAndTicksBecomeMilliseconds) {
  CardBuilder b;
  for (int32_t t : {0, 0, 60, 60, 30}) b.Atom(t, 3, GoTo(120));
  b.Atom(1, 7, Editable("A")).Atom(120, 0, kEnd);
  EXPECT_TRUE(Load(b.Index()));
  const std::vector<CBaseData*> e = Chain();
  ASSERT_EQ(e.size(), 7u);
  const int heads[] = {0, 0, 2, 2, 2};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(e[i]->m_pFirstAtTime, e[heads[i]]) << "element " << i;
  EXPECT_EQ(e[5]->m_lStartTime, 16);   // 1 tick
  EXPECT_EQ(e[6]->m_lStartTime, 2000); // 120 ticks
  EXPECT_EQ(e[4]->m_lStartTime, 500);
  EXPECT_EQ(editor_->m_nAtoms, 7);
  // The chain runs both ways and the editable list holds the picture and the end.
  EXPECT_EQ(e[3]->m_pPrev, e[2]);
  EXPECT_EQ(editor_->m_pFirstEditable, e[5]);
  EXPECT_EQ(editor_->m_pLastEditable, e[6]);
  EXPECT_EQ(e[6]->m_pPrevEditable, e[5]);
  EXPECT_EQ(e[6]->GetDisplayElement(), e[5]);
}

TEST(Visibility, StartAndDurationBoundTheWindow) {
  CBaseData e;
  e.m_lStartTime = 1000;
  e.m_lDuration = 500;
  EXPECT_TRUE(e.IsVisibleAt(1000));
  EXPECT_TRUE(e.IsVisibleAt(1499));
  EXPECT_FALSE(e.IsVisibleAt(999));
  EXPECT_FALSE(e.IsVisibleAt(1500));
  e.m_lDuration = 0;
  EXPECT_TRUE(e.IsVisibleAt(1000));
  EXPECT_TRUE(e.IsVisibleAt(100000000));
  EXPECT_FALSE(e.IsVisibleAt(999));
}

TEST_F(LoadingTest, GroupsOfOneNameFormAChain) {
  CardBuilder b;
  b.Atom(0, 11, GroupPayload("Hearts"))
      .Atom(0, 11, GroupPayload("Stars"))
      .Atom(0, 11, GroupPayload("Hearts"))
      .Atom(0, 11, GroupPayload("Hearts"))
      .Atom(0, 7, Editable("A"))
      .Atom(0, 0, kEnd);
  EXPECT_TRUE(Load(b.Index()));
  const std::vector<CBaseData*> e = Chain();
  ASSERT_EQ(e.size(), 6u);
  auto* g1 = static_cast<CGroupData*>(e[0]);
  auto* other = static_cast<CGroupData*>(e[1]);
  auto* g2 = static_cast<CGroupData*>(e[2]);
  auto* g3 = static_cast<CGroupData*>(e[3]);
  EXPECT_STREQ(g1->m_pszName.get(), "Hearts");
  EXPECT_EQ(g1->m_pNextGroup, g2);
  EXPECT_EQ(g2->m_pPrevGroup, g1);
  EXPECT_EQ(g2->m_pNextGroup, g3);
  EXPECT_EQ(g3->m_pPrevGroup, g2);
  EXPECT_EQ(g3->m_pNextGroup, nullptr);
  EXPECT_EQ(other->m_pNextGroup, nullptr);
  EXPECT_EQ(other->m_pPrevGroup, nullptr);
  EXPECT_EQ(g1->m_wValue3, 3);
}

TEST_F(LoadingTest, OutcomesInTheirOrder) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint16_t, Bytes>> records;
    CardLoadResult result;
  };
  const Bytes noPicture = ButtonPayload(0, {0, 0, 1, 1}, 0, {}, {}, {}, {}, 0);
  // A scrolling picture without its picture fails to load.
  Bytes scroll(38, 0);
  const std::vector<Case> cases = {
      {"only the end of card", {{0, kEnd}}, CARD_LOAD_NOT_EDITABLE},
      {"a picture that cannot be edited", {{7, PicturePayload(0, {}, 0, {}, {}, "", "x")}, {0, kEnd}},
       CARD_LOAD_NOT_EDITABLE},
      {"a failing record and three editables",
       {{7, Editable("a")}, {5, scroll}, {7, Editable("b")}, {0, kEnd}},
       CARD_LOAD_ELEMENT_FAILED},
      {"a failing record and one editable", {{5, scroll}, {0, kEnd}}, CARD_LOAD_NOT_EDITABLE},
      {"a picture and the end", {{2, noPicture}, {7, Editable("a")}, {0, kEnd}}, CARD_LOAD_OK},
      {"editables after the end do not count", {{0, kEnd}, {7, Editable("a")}}, CARD_LOAD_NOT_EDITABLE},
  };
  for (const Case& c : cases) {
    CardBuilder b;
    for (const auto& [type, payload] : c.records) b.Atom(0, type, payload);
    EXPECT_EQ(Load(b.Index()), c.result == CARD_LOAD_OK) << c.what;
    EXPECT_EQ(editor_->m_nLoadResult, c.result) << c.what;
  }
  EXPECT_FALSE(Load(Bytes{1, 0, 0, 0}));
  EXPECT_EQ(editor_->m_nLoadResult, CARD_LOAD_FORMAT_ERROR);
}

TEST_F(LoadingTest, AFailingRecordIsNamedByItsIdAndLeftOut) {
  CardBuilder b;
  b.Atom(0, 7, Editable("a")).Atom(0, 5, Bytes(38, 0)).Atom(0, 12, Bytes(4, 0));
  b.Atom(0, 5, Bytes(38, 0)).Atom(0, 7, Editable("b")).Atom(0, 0, kEnd);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Load(b.Index()));
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("Load atom failure, id 101, type 5 \n"), std::string::npos) << out;
  EXPECT_NE(out.find("Load atom failure, id 103, type 5 \n"), std::string::npos) << out;
  // The unknown type 12 and the failing records make no element.
  EXPECT_EQ(Chain().size(), 3u);
  EXPECT_EQ(editor_->m_nAtoms, 6);
}

TEST_F(LoadingTest, PaletteIsHandedOnToLaterElements) {
  BlockStore blocks;
  // A picture whose colour 1 is pure red brings the palette.
  const Ref image = blocks.Add(
      ImageBlock(4, 4, [](int, int) { return uint8_t(1); },
                 [](int i) { return i == 1 ? 0xFF0000u : uint32_t(i * 0x010101); }));
  CardBuilder b;
  b.Atom(0, 8, FadePayload({0, 0, 8, 8}, 0, 0xFFFF, 0, 0));  // before any palette
  b.Atom(0, 7, PicturePayload(0x8001, {0, 0, 4, 4}, 0, image, {}, "", "Face"));
  b.Atom(0, 8, FadePayload({0, 0, 8, 8}, 0, 0xFFFF, 0, 0));
  b.Atom(0, 7, Editable("b")).Atom(0, 0, kEnd);
  EXPECT_TRUE(Load(blocks.Card(b)));
  const std::vector<CBaseData*> e = Chain();
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0]->m_pPaletteOwner, e[0]);
  EXPECT_EQ(e[0]->m_hPalette, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)));
  EXPECT_EQ(e[1]->m_pPaletteOwner, e[1]);
  ASSERT_NE(e[1]->m_hPalette, nullptr);
  EXPECT_EQ(e[2]->m_pPaletteOwner, e[1]);
  EXPECT_EQ(e[3]->m_pPaletteOwner, e[1]);
  EXPECT_EQ(GetCurrentPalette(), e[1]->m_hPalette);
  // The second fade is filled with the picture palette's red, index 1.
  const CDib* fade = e[2]->GetImage();
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->pBits[0], 1);
  SetCurrentPalette(nullptr);
}

TEST_F(LoadingTest, ElementsOfOneBlockShareIt) {
  BlockStore blocks;
  const Ref image = blocks.Add(ImageBlock(4, 2, [](int x, int) { return uint8_t(x); }));
  const Ref sound = blocks.Add(Bytes{1, 2, 3, 4, 5, 6});
  CardBuilder b;
  b.Atom(0, 7, PicturePayload(1, {0, 0, 1, 1}, 0, image, {}, "", "a"));
  b.Atom(0, 7, PicturePayload(1, {5, 5, 6, 6}, 0, image, {}, "", "b"));
  b.Atom(0, 4, SoundPayload(sound)).Atom(0, 4, SoundPayload(sound)).Atom(0, 0, kEnd);
  EXPECT_TRUE(Load(blocks.Card(b)));
  const std::vector<CBaseData*> e = Chain();
  ASSERT_EQ(e.size(), 5u);
  ASSERT_NE(e[0]->m_pImage, nullptr);
  ASSERT_NE(e[1]->m_pImage, nullptr);
  EXPECT_EQ(e[0]->m_pImage->hDib, e[1]->m_pImage->hDib);
  EXPECT_FALSE(e[0]->m_pImage->bIsCopy);
  EXPECT_TRUE(e[1]->m_pImage->bIsCopy);
  // Each copy keeps its own place.
  EXPECT_EQ(e[1]->m_pImage->rect.left, 5);
  EXPECT_EQ(e[0]->m_pImage->rect.left, 0);
  auto* s1 = static_cast<CPlaySoundData*>(e[2]);
  auto* s2 = static_cast<CPlaySoundData*>(e[3]);
  ASSERT_NE(s1->m_pSound, nullptr);
  EXPECT_EQ(s1->m_pSound, s2->m_pSound);
  EXPECT_FALSE(s1->m_bIsCopy);
  EXPECT_TRUE(s2->m_bIsCopy);
  EXPECT_EQ(s1->m_lSoundSize, 6u);
  EXPECT_EQ(s1->m_pSound[5], 6);
}

}  // namespace
}  // namespace cardtest
