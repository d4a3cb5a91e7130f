// Personalizing picture, animation and text items: Choose with its refusals, "Pick
// Area" answered by the test, Scale to Fit, the card palette, the merge with and
// without an area mask, blocks shared through the registry, and text rendered into a
// mask.
#include "card_test_files.h"
#include "element_payloads.h"

#include "card/AnimationData.h"
#include "card/CardEditState.h"
#include "card/EditorControls.h"
#include "card/PictureEdit.h"
#include "card/TextData.h"
#include "common/Registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace cardtest {
namespace {

// The questions Choose asks, answered from the test.
class AnsweringEditor : public CCardEditState {
 public:
  std::string file;           // empty: the chooser is cancelled
  bool pick = true;           // false: "Pick Area" is cancelled
  int x = 0, y = 0;
  BOOL scaled = FALSE;
  std::string error;          // what the user was told
  int areaW = -1, areaH = -1; // the area "Pick Area" was shown

  BOOL ChoosePictureFile(LPSTR pszPath, UINT cbPath) override {
    if (file.empty()) return FALSE;
    lstrcpyn(pszPath, file.c_str(), int(cbPath));
    return TRUE;
  }
  BOOL PickPictureArea(const CDib*, int w, int h, int* pnX, int* pnY, BOOL* pbScaled) override {
    areaW = w;
    areaH = h;
    if (!pick) return FALSE;
    *pnX = x;
    *pnY = y;
    *pbScaled = scaled;
    return TRUE;
  }
  void ShowPictureError(LPCSTR pszText, LPCSTR pszCaption) override {
    error = std::string(pszCaption) + ": " + pszText;
  }
};

// A BMP file of a DIB: the 14-byte file header, then the packed DIB.
Bytes BmpFile(const CDib& dib) {
  const DWORD table = 4 * dib.pHeader->biClrUsed;
  const DWORD pixels = dib.PixelBytes();
  const DWORD offBits = 14 + 40 + table;
  Bytes b = {'B', 'M'};
  auto le32 = [&](DWORD v) { for (int i = 0; i < 4; ++i) b.push_back(BYTE(v >> (8 * i))); };
  le32(offBits + pixels);  // file size
  le32(0);                 // reserved
  le32(offBits);           // where the pixels start
  const BYTE* p = reinterpret_cast<const BYTE*>(dib.pHeader);
  b.insert(b.end(), p, p + 40 + table);
  b.insert(b.end(), dib.pBits, dib.pBits + pixels);
  return b;
}

// A picture of w x h at the given depth whose pixel (x, y from the top) is grey
// g(x, y): 24-bit pixels hold the grey itself, 8- and 4-bit ones an index into a
// table where entry i is grey 255 - i (4 bits: 255 - 17 i), so that every depth needs
// remapping into the card palette.
std::unique_ptr<CDib> GreyPicture(int w, int h, WORD bits, int (*g)(int, int)) {
  auto dib = std::make_unique<CDib>();
  EXPECT_TRUE(dib->Create({0, 0, w, h}, bits, nullptr));
  const int step = bits == 4 ? 17 : 1;
  for (DWORD i = 0; bits <= 8 && i < dib->pHeader->biClrUsed; ++i) {
    const BYTE v = BYTE(255 - step * int(i));
    dib->pColors[i] = {v, v, v, 0};
  }
  for (int y = 0; y < h; ++y) {
    BYTE* row = dib->Row(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const int v = g(x, y);
      if (bits == 24) {
        std::memset(row + 3 * x, v, 3);
      } else if (bits == 8) {
        row[x] = BYTE(255 - v);
      } else if (bits == 4) {
        const BYTE n = BYTE((255 - v) / 17);
        row[x / 2] |= (x % 2) ? n : BYTE(n << 4);
      } else {
        if (v < 128) row[x / 8] |= BYTE(0x80 >> (x % 8));
      }
    }
  }
  return dib;
}

// Pixel (x, y from the top) of an 8-bit DIB.
BYTE At(const CDib& dib, int x, int y) { return dib.Row(dib.Height() - 1 - y)[x]; }

// The card palette of every test card is grey: index i is grey i.
constexpr uint16_t kPaletteFlags = 0x8001;

class PersonalizeTest : public CardFolder {
 protected:
  void SetUp() override {
    CardFolder::SetUp();
    CreateImageRegistry();
  }
  void TearDown() override {
    editor_.reset();
    DestroyImageRegistry();
    SetCurrentPalette(nullptr);
    CardFolder::TearDown();
  }
  CBaseData* Load(CCardWriter& b) {
    b.Add(0, cardbuild::EndOfCardAtom{});
    editor_ = std::make_unique<AnsweringEditor>();
    lstrcpy(editor_->m_szCardPath, Put("T.ZNA", b.Card()).c_str());
    EXPECT_TRUE(editor_->LoadCard(0));
    return editor_->m_pFirst;
  }
  // A card whose first element is a 20 x 10 picture at (30, 40) of index 200, with a
  // second editable picture after it.
  CBaseData* LoadPictureCard() {
    CCardWriter b;
    const CardBlock image = AddPicture(b, 20, 10, [](int, int) { return uint8_t(200); });
    b.Add(0, PictureAt(kPaletteFlags, R(40, 30, 50, 50), image, {}, "", "Front"));
    b.Add(0, Editable("Back"));
    return Load(b);
  }
  std::unique_ptr<AnsweringEditor> editor_;
};

TEST(ScaleToFit, TheAreaIsFilledKeepingProportions) {
  struct Case { LONG w, h, aw, ah, sw, sh; };
  const Case cases[] = {
      {400, 100, 100, 100, 400, 100}, {100, 400, 100, 100, 100, 400}, {50, 50, 100, 100, 100, 100},
      {640, 480, 100, 50, 100, 75},   {30, 10, 20, 10, 30, 10},       {7, 3, 20, 10, 23, 10},
  };
  for (const Case& c : cases) {
    const SIZE s = ScaleToFitSize(c.w, c.h, c.aw, c.ah);
    EXPECT_EQ(s.cx, c.sw) << c.w << "x" << c.h << " in " << c.aw << "x" << c.ah;
    EXPECT_EQ(s.cy, c.sh) << c.w << "x" << c.h << " in " << c.aw << "x" << c.ah;
  }
}

TEST_F(PersonalizeTest, ChosenBitmapsOfEachDepthLandWithThePickedPointOnTheCorner) {
  for (WORD bits : {WORD(4), WORD(8), WORD(24)}) {
    SCOPED_TRACE(bits);
    CBaseData* p = LoadPictureCard();
    ASSERT_TRUE(p && p->m_pImage);
    // Greys a 4-bit table holds exactly: multiples of 17.
    editor_->file = Put("P.BMP", BmpFile(*GreyPicture(12, 8, bits, [](int x, int y) { return 17 * ((x + y) % 16); })));
    editor_->x = 3;
    editor_->y = 2;
    EXPECT_EQ(p->OnCommand(IDC_CHOOSE), 0);
    EXPECT_EQ(editor_->areaW, 20);
    EXPECT_EQ(editor_->areaH, 10);
    EXPECT_TRUE(editor_->error.empty()) << editor_->error;
    EXPECT_EQ(editor_->m_bModified, 1);
    const CDib& img = *p->m_pImage;
    // Picture pixel (3, 2) is on the area's corner; grey g is card index g.
    EXPECT_EQ(At(img, 0, 0), 17 * 5);
    EXPECT_EQ(At(img, 8, 5), 17 * ((11 + 7) % 16));
    // Past the picture's right and bottom edges the old pixels stay.
    EXPECT_EQ(At(img, 9, 0), 200);
    EXPECT_EQ(At(img, 0, 6), 200);
  }
}

TEST_F(PersonalizeTest, RefusalsAndCancelsChangeNothing) {
  struct Case {
    const char* what;
    std::string name;
    Bytes bytes;
    bool pick;
    const char* error;
  };
  const Bytes bmp8 = BmpFile(*GreyPicture(4, 4, 8, [](int, int) { return 9; }));
  const Case cases[] = {
      {"1-bit bitmap", "ONE.BMP", BmpFile(*GreyPicture(4, 4, 1, [](int x, int) { return 255 * (x & 1); })),
       true, "Error: Your bitmap must be 4, 8 or 24 bits per pixel"},
      {"not a bitmap", "TEXT.BMP", Bytes(100, 'x'), true, "Error: Your bitmap must be 4, 8 or 24 bits per pixel"},
      {"bitmap named as a photo", "FAKE.JPG", bmp8, true, "Error: Your bitmap must be 4, 8 or 24 bits per pixel"},
      {"Pick Area cancelled", "OK.BMP", bmp8, false, ""},
      {"chooser cancelled", "", bmp8, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBaseData* p = LoadPictureCard();
    ASSERT_TRUE(p && p->m_pImage);
    editor_->file = c.name.empty() ? "" : Put(c.name, c.bytes);
    editor_->pick = c.pick;
    EXPECT_EQ(p->OnCommand(IDC_CHOOSE), 0);
    EXPECT_EQ(editor_->error, c.error);
    EXPECT_EQ(editor_->m_bModified, 0);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) ASSERT_EQ(At(*p->m_pImage, x, y), 200) << x << "," << y;
  }
}

TEST_F(PersonalizeTest, OtherCommandsAndTheCameraWithoutOne) {
  CBaseData* p = LoadPictureCard();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->OnCommand(IDC_CHANGE), 0);
  EXPECT_EQ(p->OnCommand(IDC_TAKE), 0);
  EXPECT_EQ(p->OnCommand(IDC_NEXT_ITEM), 1);
  EXPECT_EQ(editor_->m_bModified, 0);
  EXPECT_EQ(At(*p->m_pImage, 0, 0), 200);
}

TEST_F(PersonalizeTest, ScaleToFitStretchesThePictureOverTheArea) {
  CBaseData* p = LoadPictureCard();
  ASSERT_TRUE(p);
  // 5 x 5, left half black, right half white: fitted to 20 x 20 over the 20 x 10 area.
  editor_->file = Put("S.BMP", BmpFile(*GreyPicture(5, 5, 24, [](int x, int) { return x < 2 ? 0 : 255; })));
  editor_->scaled = TRUE;
  p->OnCommand(IDC_CHOOSE);
  EXPECT_EQ(At(*p->m_pImage, 0, 0), 0);
  EXPECT_EQ(At(*p->m_pImage, 19, 9), 255);
  EXPECT_EQ(At(*p->m_pImage, 7, 9), 0);
  EXPECT_EQ(At(*p->m_pImage, 8, 0), 255);
}

TEST_F(PersonalizeTest, AnAreaMaskLetsThePictureThroughItsHoleAndFillsTheRestOfItWithZero) {
  CCardWriter b;
  // One 20 x 10 frame of index 200; its area mask is the 8 x 4 hole at (6, 3).
  const CardBlock image = AddPicture(b, 20, 10, [](int, int) { return uint8_t(200); });
  const CardBlock hole = AddMask(b, 20, 10, [](int x, int y) { return x >= 6 && x < 14 && y >= 3 && y < 7; });
  cardbuild::AnimationAtom a;
  a.flags = kPaletteFlags;
  a.rect = R(100, 50, 110, 70);
  a.frames = {{6, image, {}, hole}};
  b.Add(0, PictureAt(kPaletteFlags, R(0, 0, 1, 1), AddPicture(b, 1, 1, [](int, int) { return uint8_t(0); }), {}, "", "palette"));
  b.Add(0, a);
  CBaseData* first = Load(b);
  ASSERT_TRUE(first && first->m_pNext);
  auto* anim = static_cast<CAnimationData*>(first->m_pNext);
  ASSERT_EQ(anim->m_nEditItems, 1);
  ASSERT_TRUE(anim->BeginEdit(0));
  const RECT area = PersonalizeArea(anim);
  EXPECT_EQ(area.right - area.left, 8);
  EXPECT_EQ(area.bottom - area.top, 4);
  // A 5 x 2 picture of grey 40 put with its (0, 0) on the hole's corner covers only
  // part of the hole.
  editor_->file = Put("F.BMP", BmpFile(*GreyPicture(5, 2, 24, [](int, int) { return 40; })));
  anim->OnCommand(IDC_CHOOSE);
  const CDib& img = *anim->m_pImage;
  EXPECT_EQ(At(img, 6, 3), 40);   // covered part of the hole
  EXPECT_EQ(At(img, 10, 4), 40);
  EXPECT_EQ(At(img, 11, 3), 0);   // the hole beyond the picture
  EXPECT_EQ(At(img, 6, 5), 0);
  EXPECT_EQ(At(img, 5, 3), 200);  // outside the hole nothing changes
  EXPECT_EQ(At(img, 14, 6), 200);
  EXPECT_EQ(At(img, 0, 0), 200);
}

TEST_F(PersonalizeTest, TheFrameIsEditedAtTheFirstPathPositionThatKeepsTheAreaInsideTheCard) {
  struct Case {
    const char* what;
    CARDRECT rect;
    std::vector<cardbuild::PathStep> path;
    POINT want;
  };
  // The 20 x 10 area must lie within columns 1 .. 639 and rows 1 .. 439.
  const Case cases[] = {
      {"first position inside", R(0, 0, 10, 20), {{15, {20, 40}}}, {20, 10}},
      {"off the left edge first", R(100, -60, 110, -40), {{30, {0, 100}}}, {20, 100}},
      {"too low to edit, never inside", R(435, 10, 445, 30), {{12, {2, 4}}}, {10, 435}},
      {"no path at all", R(450, 600, 460, 620), {}, {600, 450}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCardWriter b;
    const CardBlock image = AddPicture(b, 20, 10, [](int, int) { return uint8_t(9); });
    const CardBlock area = AddMask(b, 20, 10, [](int, int) { return true; });
    cardbuild::AnimationAtom a;
    a.rect = c.rect;
    a.frames = {{6, image, {}, area}};
    a.path = c.path;
    b.Add(0, a);
    auto* anim = static_cast<CAnimationData*>(Load(b));
    ASSERT_TRUE(anim && anim->m_nType == 6);
    ASSERT_TRUE(anim->BeginEdit(0));
    EXPECT_EQ(anim->m_rect.left, c.want.x);
    EXPECT_EQ(anim->m_rect.top, c.want.y);
    // The area and the frame picture move with it.
    EXPECT_EQ(anim->m_pAreaMask->rect.left, c.want.x);
    EXPECT_EQ(anim->m_pImage->rect.top, c.want.y);
  }
}

TEST_F(PersonalizeTest, ABlockSharedThroughTheRegistryChangesForEveryElement) {
  CCardWriter b;
  const CardBlock image = AddPicture(b, 20, 10, [](int, int) { return uint8_t(200); });
  b.Add(0, PictureAt(kPaletteFlags, R(40, 30, 50, 50), image, {}, "", "One"));
  b.Add(0, PictureAt(kPaletteFlags, R(200, 300, 210, 320), image, {}, "", "Two"));
  CBaseData* one = Load(b);
  ASSERT_TRUE(one && one->m_pNext);
  CBaseData* two = one->m_pNext;
  ASSERT_TRUE(two->m_pImage && two->m_pImage->bIsCopy);
  editor_->file = Put("G.BMP", BmpFile(*GreyPicture(20, 10, 24, [](int, int) { return 70; })));
  two->OnCommand(IDC_CHOOSE);
  EXPECT_EQ(At(*two->m_pImage, 5, 5), 70);
  EXPECT_EQ(At(*one->m_pImage, 5, 5), 70);
}

TEST_F(PersonalizeTest, TextIsRenderedAsCentredLinesWhoseBlackPixelsAreOpaque) {
  CCardWriter b;
  cardbuild::TextAtom t;
  t.flags = 1;
  t.rect = R(100, 100, 180, 300);  // 200 x 80
  t.height = 16;
  t.color = {0xFFFF, 0xFFFF, 0xFFFF};
  t.fontName = "Arial";
  t.name = "Message";
  b.Add(0, PictureAt(kPaletteFlags, R(0, 0, 1, 1), AddPicture(b, 1, 1, [](int, int) { return uint8_t(0); }), {}, "", "palette"));
  b.Add(0, t);
  CBaseData* first = Load(b);
  ASSERT_TRUE(first && first->m_pNext);
  auto* text = static_cast<CTextData*>(first->m_pNext);

  ASSERT_TRUE(text->SetText("Hi"));
  ASSERT_TRUE(text->m_pMask && text->m_pImage);
  RECT one = text->m_pMask->GetBounds();
  ASSERT_LT(one.left, one.right) << "no text pixels";
  // Centred: as much room on the left as on the right.
  EXPECT_NEAR(one.left - 100, 300 - one.right, 2);
  EXPECT_LE(one.top - 100, 6);  // the first line starts at the top of the box
  // Opaque pixels take the element's colour (white is index 255 of the grey palette),
  // the rest index 0.
  const CDib& img = *text->m_pImage;
  int lit = 0, opaque = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 200; ++x) lit += At(img, x, y) == 255;
  const CScanMask& mask = *text->m_pMask;
  for (WORD i = 0; i < mask.nSequences; ++i)
    for (WORD k = 0; k < mask.pScanSequences[i].nRuns; ++k) opaque += mask.pScanSequences[i].pRuns[k].nLength;
  EXPECT_GT(lit, 0);
  EXPECT_EQ(lit, opaque);

  // Words that do not fit the width go to the next line, each line centred.
  ASSERT_TRUE(text->SetText("Wonderful Wonderful Wonderful"));
  const RECT two = text->m_pMask->GetBounds();
  EXPECT_GE(two.bottom - two.top, 2 * (one.bottom - one.top));
  EXPECT_LE(two.right, 300);
  EXPECT_STREQ(text->m_pszText.get(), "Wonderful Wonderful Wonderful");
}

}  // namespace
}  // namespace cardtest
