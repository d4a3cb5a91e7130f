// The loading loop: records become the element chain with run heads, palettes, group
// links and the editable list; the three outcomes; the debugger line of a failing
// record.
#include "card_test_files.h"
#include "element_payloads.h"

#include "card/BaseData.h"
#include "card/CardEditState.h"
#include "card/FadeData.h"
#include "card/GroupData.h"
#include "card/MovieData.h"
#include "card/PlaySoundData.h"
#include "common/Registry.h"
#include "movie/NewQuickTimeMovie.h"

#include <gtest/gtest.h>

#include <vector>

namespace cardtest {
namespace {

using cardbuild::EndOfCardAtom;
using cardbuild::FadeAtom;
using cardbuild::GoToTimeAtom;
using cardbuild::GroupAtom;
using cardbuild::PlaySoundAtom;

GoToTimeAtom GoTo(int32_t target) { return {target}; }
// The three values differ from each other, so a test can tell which one a field was filled from.
GroupAtom Group(const std::string& name) {
  GroupAtom g;
  g.values = {1, 2, 3};
  g.name = name;
  return g;
}
// Pure red in 16-bit components. The palette test relies on it matching one palette entry exactly.
FadeAtom RedFade() {
  FadeAtom f;
  f.rect = R(0, 0, 8, 8);
  f.color = {0xFFFF, 0, 0};
  return f;
}
// A scrolling picture without its picture fails to load.
const Bytes kNoScrollPicture(38, 0);
const EndOfCardAtom kEnd;

// Loads built cards through a real CCardEditState. The image registry is global and lives as long
// as one test, so blocks shared in one test cannot turn up in the next.
class LoadingTest : public CardFolder {
 protected:
  void SetUp() override {
    CardFolder::SetUp();
    CreateImageRegistry();
  }
  void TearDown() override {
    // The editor has to go before the registry, because elements remove their registry entries
    // when they are deleted.
    editor_.reset();
    DestroyImageRegistry();
    CardFolder::TearDown();
  }
  // Loads the card; the result of LoadCard.
  BOOL Load(const CCardWriter& w) { return Load(w.Card()); }
  // Each call replaces the editor, which destroys the elements of the previous load, and writes
  // T.ZNA anew. Pointers taken from an earlier Chain() are dead after it. The detailed outcome
  // stays in m_nLoadResult.
  BOOL Load(const Bytes& card) {
    editor_ = std::make_unique<CCardEditState>();
    lstrcpy(editor_->m_szCardPath, Put("T.ZNA", card).c_str());
    return editor_->LoadCard(0);
  }
  // Elements in card order. The pointers belong to the editor and last until the next Load,
  // DeleteElements or TearDown.
  std::vector<CBaseData*> Chain() const {
    std::vector<CBaseData*> v;
    for (CBaseData* p = editor_->m_pFirst; p; p = p->m_pNext) v.push_back(p);
    return v;
  }
  std::unique_ptr<CCardEditState> editor_;
};

// Start times are stored in ticks of 1/60 second and kept in whole milliseconds, rounded down: 1
// tick is 16, 30 ticks are 500 and 120 ticks are 2000.
TEST_F(LoadingTest, RunHeadsFollowRisingStartTimesAndTicksBecomeMilliseconds) {
  CCardWriter b;
  for (int32_t t : {0, 0, 60, 60, 30}) b.Add(t, GoTo(120));
  b.Add(1, Editable("A")).Add(120, kEnd);
  EXPECT_TRUE(Load(b));
  const std::vector<CBaseData*> e = Chain();
  ASSERT_EQ(e.size(), 7u);
  // Index of the run head expected for each of the first five elements. The step from 0 to 60
  // ticks opens a run at element 2. Element 4 goes back to 30 ticks, which opens none, so it stays
  // in the run of element 2.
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
  // The end of card hands back the picture before it in the editable list as the element to
  // display.
  EXPECT_EQ(e[6]->GetDisplayElement(), e[5]);
}

// The start belongs to the window and the end does not: 1000 with a duration of 500 covers 1000 to
// 1499. A duration of 0 means that it never ends.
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

// Links join groups of equal name in card order and pass over other elements between them: the
// first "Hearts" leads to the third record, not to "Stars". The ends of a chain, and both sides of
// a group without a partner, are null.
TEST_F(LoadingTest, GroupsOfOneNameFormAChain) {
  CCardWriter b;
  b.Add(0, Group("Hearts")).Add(0, Group("Stars")).Add(0, Group("Hearts")).Add(0, Group("Hearts"));
  b.Add(0, Editable("A")).Add(0, kEnd);
  EXPECT_TRUE(Load(b));
  const std::vector<CBaseData*> e = Chain();
  ASSERT_EQ(e.size(), 6u);
  // These casts depend on the order in which the records were added above.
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

// The end of card counts as an editable item, and a card needs at least one more before it. Too
// few editables outweighs a failed record: the same bad record gives ELEMENT_FAILED with "a" and
// "b" present, but NOT_EDITABLE with the end alone.
TEST_F(LoadingTest, OutcomesInTheirOrder) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint16_t, Bytes>> records;
    CardLoadResult result;
  };
  const Bytes noPicture = PayloadOf(cardbuild::ButtonGoToTimeAtom{});
  const Bytes editA = PayloadOf(Editable("a")), editB = PayloadOf(Editable("b"));
  const Bytes fixed = PayloadOf(PictureAt(0, R(0, 0, 1, 1), {}, {}, "", "x"));
  const Bytes end, scroll = kNoScrollPicture;
  const std::vector<Case> cases = {
      {"only the end of card", {{0, end}}, CARD_LOAD_NOT_EDITABLE},
      {"a picture that cannot be edited", {{7, fixed}, {0, end}}, CARD_LOAD_NOT_EDITABLE},
      {"a failing record and three editables", {{7, editA}, {5, scroll}, {7, editB}, {0, end}},
       CARD_LOAD_ELEMENT_FAILED},
      {"a failing record and one editable", {{5, scroll}, {0, end}}, CARD_LOAD_NOT_EDITABLE},
      {"a button, a picture and the end", {{2, noPicture}, {7, editA}, {0, end}}, CARD_LOAD_OK},
      {"editables after the end do not count", {{0, end}, {7, editA}}, CARD_LOAD_NOT_EDITABLE},
  };
  // The records all start at time 0, so a case differs from the others just in its types, payloads
  // and their order.
  for (const Case& c : cases) {
    CCardWriter b;
    for (const auto& [type, payload] : c.records) b.Atom(0, type, payload);
    EXPECT_EQ(Load(b), c.result == CARD_LOAD_OK) << c.what;
    EXPECT_EQ(editor_->m_nLoadResult, c.result) << c.what;
  }
  // Four bytes cannot hold the 1084-byte header, so the load stops before any record is looked at.
  EXPECT_FALSE(Load(Bytes{1, 0, 0, 0}));
  EXPECT_EQ(editor_->m_nLoadResult, CARD_LOAD_FORMAT_ERROR);
}

// Ids count records from 100, including those that make no element: the bad records at positions 1
// and 3 become 101 and 103. The second message also shows that loading goes on after a failure.
TEST_F(LoadingTest, AFailingRecordIsNamedByItsIdAndLeftOut) {
  CCardWriter b;
  b.Add(0, Editable("a")).Atom(0, 5, kNoScrollPicture).Atom(0, 12, Bytes(4, 0));
  b.Atom(0, 5, kNoScrollPicture).Add(0, Editable("b")).Add(0, kEnd);
  // The debugger text arrives on stderr here, so the capture has to start before the load.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Load(b));
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("Load atom failure, id 101, type 5 \n"), std::string::npos) << out;
  EXPECT_NE(out.find("Load atom failure, id 103, type 5 \n"), std::string::npos) << out;
  // The unknown type 12 and the failing records make no element.
  EXPECT_EQ(Chain().size(), 3u);
  // Counts the records read, not the elements made, hence 6 against a chain of 3.
  EXPECT_EQ(editor_->m_nAtoms, 6);
}

// Until a picture brings a palette, an element owns its palette itself and uses the stock one.
// From the picture on, later elements name that picture as their palette owner.
TEST_F(LoadingTest, PaletteIsHandedOnToLaterElements) {
  CCardWriter b;
  // A picture whose colour 1 is pure red brings the palette.
  const CardBlock image = AddPicture(b, 4, 4, [](int, int) { return uint8_t(1); },
                                     [](int i) { return i == 1 ? 0xFF0000u : uint32_t(i * 0x010101); });
  b.Add(0, RedFade());  // before any palette
  b.Add(0, PictureAt(0x8001, R(0, 0, 4, 4), image, {}, "", "Face"));
  b.Add(0, RedFade()).Add(0, Editable("b")).Add(0, kEnd);
  EXPECT_TRUE(Load(b));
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
  // The current palette is global, so it is reset here to keep it from leaking into later tests.
  SetCurrentPalette(nullptr);
}

// The first element to read a block owns the loaded object. Later ones point to the same object
// and are marked as copies.
TEST_F(LoadingTest, ElementsOfOneBlockShareIt) {
  CCardWriter b;
  const CardBlock image = AddPicture(b, 4, 2, [](int x, int) { return uint8_t(x); });
  PlaySoundAtom sound;
  sound.sound = b.AddBytes({1, 2, 3, 4, 5, 6});
  // Same block but different rectangles, which shows that the position is kept per element while
  // the pixels are shared.
  b.Add(0, PictureAt(1, R(0, 0, 1, 1), image, {}, "", "a"));
  b.Add(0, PictureAt(1, R(5, 5, 6, 6), image, {}, "", "b"));
  // One atom added twice gives two records with the same block reference.
  b.Add(0, sound).Add(0, sound).Add(0, kEnd);
  EXPECT_TRUE(Load(b));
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

namespace cardtest {
namespace {

// The header atom of a two-frame QuickTime movie made in memory: a movie block the
// movie element converts at load (its frames lie elsewhere and are not read back).
Bytes MovieHeaderAtom() {
  // The movie is written to a memory block with two 40-byte frames. What lies from m_lMovieEnd up
  // to size comes after the frame data, and just that part is returned.
  TNewQuickTimeMovie writer;
  HGLOBAL h = GlobalAlloc(GHND, 65536);
  void* p = GlobalLock(h);
  writer.CreateInMemory(p, 65536, 65536, 16, 16, "cvid", 24, 166666, 0, 0, 0, 0, FALSE);
  const Bytes frame(40, 7);
  writer.AddVideoFrame(frame.data(), LONG(frame.size()), TRUE, 0);
  writer.AddVideoFrame(frame.data(), LONG(frame.size()), TRUE, 0);
  HGLOBAL hOut = nullptr;
  void* data = nullptr;
  LONG size = 0;
  writer.CloseToMemory(&hOut, &data, &size);
  const BYTE* bytes = static_cast<const BYTE*>(data);
  // Copies the bytes out first, because the memory block is unlocked and freed right after.
  Bytes moov(bytes + writer.m_lMovieEnd, bytes + size);
  if (hOut) {
    GlobalUnlock(hOut);
    GlobalFree(hOut);
  }
  return moov;
}

// The rectangle is given as top, left, bottom, right, so R(10, 20, 130, 180) becomes left 20, top
// 10, right 180, bottom 130. That is 160 by 120, the size of the first picture.
TEST_F(LoadingTest, MoviesOfOneBlockShareTheirTemporaryMovie) {
  CCardWriter b;
  cardbuild::MovieAtom movie;
  movie.flags = cardbuild::kFlagEditable | cardbuild::kFlagNoSound;
  movie.rect = R(10, 20, 130, 180);
  movie.durationTicks = 600;
  movie.firstFrameTicks = 60;
  movie.lastFrameTicks = 30;
  movie.movie = b.AddBytes(MovieHeaderAtom());
  movie.firstPicture = AddPicture(b, 160, 120, [](int, int) { return uint8_t(4); });
  movie.prompt = "Say hello";
  movie.name = "Hello";
  b.Add(0, movie).Add(0, movie).Add(0, EndOfCardAtom{});
  EXPECT_TRUE(Load(b));
  const std::vector<CBaseData*> e = Chain();
  ASSERT_EQ(e.size(), 3u);
  auto* m1 = static_cast<CMovieData*>(e[0]);
  auto* m2 = static_cast<CMovieData*>(e[1]);
  ASSERT_NE(m1->m_pszTempMovie, nullptr);
  // Compares the pointers, not the text: the two elements share one string, and the second is
  // marked as the copy.
  EXPECT_EQ(m1->m_pszTempMovie.get(), m2->m_pszTempMovie.get());
  EXPECT_FALSE(m1->m_bIsCopy);
  EXPECT_TRUE(m2->m_bIsCopy);
  EXPECT_EQ(m1->m_bSound, 0);
  // 600, 60 and 30 ticks are 10000, 1000 and 500 ms. The first and last frame times come off the
  // duration, which leaves 8500.
  EXPECT_EQ(m1->m_lRecordLength, 10000 - 1000 - 500);
  EXPECT_STREQ(m1->m_pszPrompt.get(), "Say hello");
  // The editor shows the first frame where the movie stands.
  ASSERT_NE(m1->GetImage(), nullptr);
  const RECT want = {20, 10, 180, 130};
  EXPECT_TRUE(EqualRect(&m1->GetImage()->rect, &want));
  EXPECT_EQ(m1->m_lMovieFromLoc, m2->m_lMovieFromLoc);
}

// Unlike a picture, which loads with an empty field when its block is bad, a movie whose block
// cannot be converted makes the load fail.
TEST_F(LoadingTest, AMovieBlockThatHoldsNoMovieFailsTheLoad) {
  CCardWriter b;
  cardbuild::MovieAtom movie;
  movie.flags = cardbuild::kFlagEditable;
  movie.rect = R(10, 20, 130, 180);
  movie.movie = b.AddBytes(Bytes(64, 1));
  b.Add(0, movie).Add(0, movie).Add(0, EndOfCardAtom{});
  EXPECT_FALSE(Load(b));
}

TEST_F(LoadingTest, AnOwnerThatGoesTakesItsRegistryEntryWithIt) {
  CCardWriter b;
  const CardBlock image = AddPicture(b, 4, 4, [](int, int) { return uint8_t(2); });
  b.Add(0, PictureAt(1, R(0, 0, 4, 4), image, {}, "", "a")).Add(0, EndOfCardAtom{});
  ASSERT_TRUE(Load(b));
  // Taken before the elements are deleted, since m_pFirst cannot be used afterwards. The registry
  // finds a block by its offset and its kind together.
  const DWORD offset = editor_->m_pFirst->m_pImage->lFromLoc;
  // Proves the entry was there, so that its absence at the end means something.
  ASSERT_NE(GetImageRegistry()->Find(offset, RegistryKind::Image), nullptr);
  editor_->DeleteElements();
  // A later reader of the block would otherwise be handed a freed picture.
  EXPECT_EQ(GetImageRegistry()->Find(offset, RegistryKind::Image), nullptr);
}

}  // namespace
}  // namespace cardtest

namespace cardtest {
namespace {

// Blocks that are not what the records say: the element loads without them, and a
// block read as another kind is never handed over as the first reader's object.
TEST_F(LoadingTest, BadBlockReferencesLeaveTheFieldEmpty) {
  CCardWriter b;
  const CardBlock image = AddPicture(b, 8, 8, [](int, int) { return uint8_t(5); });
  // The sound refers to the picture's block. It gets its own reading of those bytes, as the
  // registry entry made for the picture is of another kind.
  PlaySoundAtom sameAsImage;
  sameAsImage.sound = image;
  b.Add(0, PictureAt(1, R(0, 0, 8, 8), image, {}, "", "a"));
  b.Add(0, sameAsImage);
  b.Add(0, PictureAt(1, R(0, 0, 8, 8), CardBlock::Fixed(100, 0x7FFFFFF0), image, "", "b"));
  // The two numbers add up to 1984 once the sum wraps in 32 bits, so a range check on the plain
  // sum could let this block through.
  b.Add(0, PictureAt(1, R(0, 0, 8, 8), CardBlock::Fixed(0xFFFFFFF0, 2000), {}, "", "c"));
  b.Add(0, EndOfCardAtom{});
  EXPECT_TRUE(Load(b));
  const std::vector<CBaseData*> e = Chain();
  ASSERT_EQ(e.size(), 5u);
  ASSERT_NE(e[0]->m_pImage, nullptr);
  auto* sound = static_cast<CPlaySoundData*>(e[1]);
  ASSERT_NE(sound->m_pSound, nullptr);
  EXPECT_FALSE(sound->m_bIsCopy);  // the picture's block, but not as a sound
  EXPECT_EQ(e[2]->m_pImage, nullptr);  // past the end of the file
  EXPECT_EQ(e[2]->m_pMask, nullptr);   // the 8-bit picture's block is no mask
  EXPECT_EQ(e[3]->m_pImage, nullptr);  // a size that cannot be
}

}  // namespace
}  // namespace cardtest
