// Saving a loaded card: every element's blocks written again, shared blocks once, the
// index rewritten record by record at the places the records had, and the new file
// reloading into the same elements. The file takes the target's name only when whole.
#include "card_test_files.h"
#include "element_payloads.h"

#include "card/AnimationData.h"
#include "card/BaseData.h"
#include "card/CardEditState.h"
#include "card/CardTypes.h"
#include "card/ElementBlocks.h"
#include "card/PlaySoundData.h"
#include "card/TextData.h"
#include "common/Registry.h"
#include "platform/kernel/files.h"

#include <util/endian.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace cardtest {
namespace {

using cardbuild::AnimationAtom;
using cardbuild::EndOfCardAtom;
using cardbuild::GroupAtom;
using cardbuild::MovieAtom;
using cardbuild::PlaySoundAtom;
using cardbuild::TextAtom;

constexpr uint16_t kUnknownType = 12;
const Bytes kUnknownPayload = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// Pixels of a picture, row by row, or empty for none.
Bytes Pixels(const CDib* p) {
  Bytes b;
  if (!p) return b;
  for (LONG y = 0; y < p->Height(); ++y) b.insert(b.end(), p->Row(y), p->Row(y) + p->Width());
  return b;
}

// A mask as its 1-bit picture's bits, or empty for none.
Bytes MaskBits(const CScanMask* m) {
  if (!m) return {};
  auto dib = m->ToMonochromeDib();
  Bytes b(dib->pBits, dib->pBits + dib->Stride() * dib->Height());
  b.push_back(uint8_t(dib->Width()));
  return b;
}

// Everything of an element that saving must keep.
struct ElementLook {
  WORD type;
  Bytes image, mask;
  std::vector<Bytes> areaMasks;
  std::string text;
  bool operator==(const ElementLook&) const = default;
};

ElementLook Look(CBaseData* p) {
  ElementLook l{p->m_nType, Pixels(p->GetImage()), MaskBits(p->GetMask()), {}, {}};
  if (p->m_nType == ATOM_ANIMATION) {
    auto* a = static_cast<CAnimationData*>(p);
    for (WORD k = 0; k < a->m_nFrames; ++k) l.areaMasks.push_back(MaskBits(a->m_pFrames[k].pAreaMask.get()));
  }
  if (p->m_nType == ATOM_TEXT) {
    auto* t = static_cast<CTextData*>(p);
    l.text = t->m_pszText ? t->m_pszText.get() : "";
  }
  return l;
}

class CardSave : public CardFolder {
 protected:
  void SetUp() override {
    CardFolder::SetUp();
    ASSERT_EQ(getcwd(cwd_, sizeof cwd_), cwd_);
    // The player program is found in the current directory.
    ASSERT_EQ(chdir((root_ + "/CARDS").c_str()), 0);
    Put("template.exe", player_);
    CreateImageRegistry();
  }
  void TearDown() override {
    platform::kernel::SetFileFault({});
    reloaded_.reset();
    editor_.reset();
    DestroyImageRegistry();
    ASSERT_EQ(chdir(cwd_), 0);
    CardFolder::TearDown();
  }

  // The card of every kind of element, with blocks shared between elements.
  Bytes RichCard() {
    CCardWriter b = NewCard();
    b.Name("Everything");
    b.Thumbnail(*Picture8(12, 9, [](int x, int y) { return uint8_t(x * y); }));
    const CardBlock shared = AddPicture(b, 8, 4, [](int x, int y) { return uint8_t(10 + x + 8 * y); });
    const CardBlock mask = AddMask(b, 8, 4, [](int x, int) { return x > 1; });
    // Wider than the picture it goes with.
    const CardBlock wide = AddMask(b, 20, 4, [](int, int) { return true; });
    b.Add(0, PictureAt(cardbuild::kFlagEditable | cardbuild::kFlagCarriesPalette, R(0, 0, 4, 8), shared,
                       mask, "", "Front"));
    b.Add(0, PictureAt(0, R(100, 100, 104, 108), shared, wide, "", "Copy"));

    AnimationAtom anim;
    anim.rect = R(50, 50, 60, 60);
    const CardBlock face = AddMask(b, 6, 5, [](int x, int y) { return (x + y) % 2 == 0; });
    for (int k = 0; k < 2; ++k) {
      cardbuild::AnimationFrame f;
      f.ticks = 6;
      f.picture = AddPicture(b, 6, 5, [k](int x, int) { return uint8_t(k * 40 + x); });
      f.mask = AddMask(b, 6, 5, [](int, int y) { return y > 0; });
      f.areaMask = face;
      anim.frames.push_back(f);
    }
    anim.path.push_back({12, {0, 10}});
    anim.name = "Dancer";
    b.Add(0, anim);

    TextAtom text;
    text.flags = cardbuild::kFlagEditable;
    text.rect = R(200, 10, 230, 110);
    text.text = b.AddText("Hello there");
    text.mask = AddMask(b, 100, 30, [](int x, int y) { return x % 3 == 0 && y > 4; });
    text.color = cardbuild::CardColor(255, 0, 0);
    text.fontName = "Regular Joe";
    text.name = "Message";
    b.Add(0, text);
    TextAtom empty = text;
    empty.text = {};
    empty.name = "Empty";
    b.Add(0, empty);

    PlaySoundAtom sound;
    sound.sound = b.AddBytes({9, 8, 7, 6, 5, 4, 3});
    b.Add(0, sound).Add(0, sound).Add(0, PlaySoundAtom{});
    b.Atom(0, kUnknownType, kUnknownPayload, "odd");
    GroupAtom group;
    group.name = "twice";
    b.Add(0, group).Add(0, group);

    MovieAtom movie;
    movie.flags = cardbuild::kFlagEditable;
    movie.rect = R(300, 300, 310, 316);
    movie.firstPicture = AddPicture(b, 16, 10, [](int x, int) { return uint8_t(x); });
    const CardBlock movieMask = AddMask(b, 16, 10, [](int x, int) { return x < 12; });
    movie.movieMask = movieMask;
    movie.firstMask = movieMask;  // one block for both
    // No movie block: the movie item was never recorded.
    movie.name = "Hello";
    b.Add(0, movie);
    b.Add(0, EndOfCardAtom{});
    // Nothing loads what follows the end of card.
    b.Add(0, PictureAt(0, R(0, 0, 4, 8), AddPicture(b, 8, 4, [](int, int) { return 1; }), {}, "", "After"));
    EXPECT_TRUE(b.Ok()) << b.Error();
    return b.Card();
  }

  CCardEditState* Load(std::unique_ptr<CCardEditState>& editor, const std::string& dosPath) {
    editor = std::make_unique<CCardEditState>();
    lstrcpy(editor->m_szCardPath, dosPath.c_str());
    EXPECT_TRUE(editor->LoadCard(0)) << dosPath;
    return editor.get();
  }
  static std::vector<CBaseData*> Chain(const CCardEditState* s, bool bStopAtEnd) {
    std::vector<CBaseData*> v;
    for (CBaseData* p = s->m_pFirst; p; p = p->m_pNext) {
      v.push_back(p);
      if (bStopAtEnd && p->m_nType == ATOM_END_OF_CARD) break;
    }
    return v;
  }
  static std::map<std::string, ElementBlock> Blocks(CBaseData* p) {
    std::map<std::string, ElementBlock> m;
    for (const ElementBlock& b : ListElementBlocks(p)) m[b.role] = b;
    return m;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(root_ + "/CARDS")) v.push_back(e.path().filename());
    std::sort(v.begin(), v.end());
    return v;
  }

  char cwd_[4096] = {};
  const Bytes player_ = Prefix(5000);
  std::unique_ptr<CCardEditState> editor_, reloaded_;
};

TEST_F(CardSave, APlainCardReloadsWithTheSameElementsAndSharedBlocksOnce) {
  const std::string source = Put("SOURCE.ZNA", RichCard());
  const Bytes sourceBytes = Get("SOURCE.ZNA");
  CCardEditState* a = Load(editor_, source);
  ASSERT_TRUE(a->WriteCard("C:\\CARDS\\ONE.ZNA", EDITOR_SAVE_PLAIN));
  ASSERT_TRUE(a->WriteCard("C:\\CARDS\\TWO.ZNA", EDITOR_SAVE_PLAIN));
  EXPECT_EQ(Get("SOURCE.ZNA"), sourceBytes) << "the card being edited is never written";
  // Written twice in a row: the same file both times, every shared block once in each.
  const Bytes one = Get("ONE.ZNA");
  EXPECT_EQ(one, Get("TWO.ZNA"));
  EXPECT_EQ(Files(), (std::vector<std::string>{"ONE.ZNA", "SOURCE.ZNA", "TWO.ZNA", "template.exe"}));

  // The references of the saved card, as the raw image now holds them.
  const std::vector<CBaseData*> e = Chain(a, true);
  ASSERT_EQ(e.size(), 12u);
  auto picture = Blocks(e[0]), copy = Blocks(e[1]), anim = Blocks(e[2]), text = Blocks(e[3]),
       empty = Blocks(e[4]), s1 = Blocks(e[5]), s2 = Blocks(e[6]), s3 = Blocks(e[7]),
       movie = Blocks(e[10]);
  EXPECT_EQ(picture["image"].offset, copy["image"].offset);
  EXPECT_NE(picture["image"].offset, 0u);
  EXPECT_EQ(anim["frame0.area_mask"].offset, anim["frame1.area_mask"].offset);
  EXPECT_NE(anim["frame0.area_mask"].offset, 0u);
  EXPECT_NE(anim["frame0.area_mask"].offset, anim["frame0.mask"].offset);
  EXPECT_EQ(s1["sound"].offset, s2["sound"].offset);
  EXPECT_EQ(s1["sound"].size, 7u);
  EXPECT_EQ(s2["sound"].size, 7u);
  EXPECT_EQ(s3["sound"].size | s3["sound"].offset, 0u) << "an empty block is size 0, offset 0";
  EXPECT_EQ(empty["text"].size | empty["text"].offset, 0u);
  EXPECT_EQ(text["text"].size, 11u);
  EXPECT_EQ(text["image"].size | text["image"].offset, 0u) << "the text's picture is not written";
  EXPECT_EQ(movie["mask"].offset, movie["first_mask"].offset);
  EXPECT_EQ(movie["movie"].size | movie["movie"].offset, 0u) << "no movie was made: none is written";
  // Every reference points into the new file, past the index.
  const DWORD lIndex = endian::ReadBE32(one.data() + CARDHDR_INDEX_LENGTH);
  for (CBaseData* p : e) {
    for (const ElementBlock& b : ListElementBlocks(p)) {
      if (b.size == 0) continue;
      EXPECT_GE(b.offset, lIndex) << b.role;
      EXPECT_LE(uint64_t(b.offset) + b.size, one.size()) << b.role;
    }
  }
  // The index ends with the end of card; the unknown record stands where it stood.
  const DWORD lEndAt = DWORD(e[11]->m_pAtom - a->m_pCardImage);
  EXPECT_EQ(lIndex, lEndAt + e[11]->m_nAtomSize);
  EXPECT_LT(lIndex, a->m_lCardImageSize);
  const DWORD lOddAt = DWORD(e[7]->m_pAtom - a->m_pCardImage) + e[7]->m_nAtomSize;
  EXPECT_EQ(Bytes(one.begin() + lOddAt, one.begin() + lOddAt + 18),
            Bytes(sourceBytes.begin() + lOddAt, sourceBytes.begin() + lOddAt + 18));
  EXPECT_EQ(endian::ReadBE16(one.data() + lOddAt + ATOMHDR_TYPE), kUnknownType);

  // Loaded again: the same elements, pictures, masks (the wide one cut to its
  // picture), area masks and texts.
  CreateImageRegistry();
  CCardEditState* b = Load(reloaded_, "C:\\CARDS\\ONE.ZNA");
  const std::vector<CBaseData*> again = Chain(b, false);
  ASSERT_EQ(again.size(), e.size());
  for (size_t i = 0; i < e.size(); ++i) {
    EXPECT_EQ(Look(again[i]), Look(e[i])) << "element " << i;
  }
  ASSERT_NE(b->m_pBackground, nullptr);
  EXPECT_EQ(Pixels(b->m_pBackground.get()), Pixels(a->m_pBackground.get()));
}

TEST_F(CardSave, ARunnableCardCarriesThePlayerAndItsLength) {
  CCardEditState* a = Load(editor_, Put("SOURCE.ZNA", RichCard()));
  ASSERT_TRUE(a->WriteCard("C:\\CARDS\\CARD.EXE", EDITOR_SAVE_WINDOWS));
  const Bytes file = Get("CARD.EXE");
  ASSERT_GT(file.size(), player_.size() + 1084 + 4);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + player_.size()), player_);
  EXPECT_EQ(endian::ReadBE32(file.data() + file.size() - 4), player_.size());
  EXPECT_EQ(endian::ReadBE16(file.data() + player_.size()), 1) << "the card header follows the player";
  struct stat st;
  ASSERT_EQ(stat((root_ + "/CARDS/CARD.EXE").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR) << "a runnable card can be run";

  const size_t nElements = Chain(a, true).size();
  CreateImageRegistry();
  CCardEditState* b = Load(reloaded_, "C:\\CARDS\\CARD.EXE");
  EXPECT_EQ(b->m_lCardStart, player_.size());
  EXPECT_EQ(Chain(b, false).size(), nElements);
  EXPECT_EQ(Look(b->m_pFirst), Look(a->m_pFirst));
}

// Whatever goes wrong, the file at the target is as it was and nothing is left beside it.
TEST_F(CardSave, AFailedWriteLeavesTheOldFile) {
  CCardEditState* a = Load(editor_, Put("SOURCE.ZNA", RichCard()));
  const Bytes old = {'o', 'l', 'd'};
  Put("OUT.EXE", old);
  struct Case {
    const char* what;
    platform::kernel::FileFault fault;
    const char* target;
    CardWriteFailure failure;
  };
  const Case cases[] = {
      {"the disk fills in the player", {platform::kernel::FileFault::Write, 100}, "C:\\CARDS\\OUT.EXE", CARD_WRITE_DISK},
      {"the disk fills in the blocks", {platform::kernel::FileFault::Write, 7000}, "C:\\CARDS\\OUT.EXE", CARD_WRITE_DISK},
      {"the file cannot reach the disk", {platform::kernel::FileFault::Close, 0}, "C:\\CARDS\\OUT.EXE", CARD_WRITE_DISK},
      {"no such folder", {}, "C:\\NOWHERE\\OUT.EXE", CARD_WRITE_CANNOT_CREATE},
  };
  for (const Case& c : cases) {
    platform::kernel::SetFileFault(c.fault);
    EXPECT_FALSE(a->WriteCard(c.target, EDITOR_SAVE_WINDOWS)) << c.what;
    platform::kernel::SetFileFault({});
    EXPECT_EQ(a->m_nWriteFailure, c.failure) << c.what;
    EXPECT_EQ(Get("OUT.EXE"), old) << c.what;
    EXPECT_EQ(Files(), (std::vector<std::string>{"OUT.EXE", "SOURCE.ZNA", "template.exe"})) << c.what;
  }
  // Without the player neither a runnable card nor a preview is written.
  std::filesystem::rename(root_ + "/CARDS/template.exe", root_ + "/CARDS/player.bak");
  for (WORD nFormat : {EDITOR_SAVE_WINDOWS, EDITOR_SAVE_PLAIN}) {
    EXPECT_FALSE(a->WriteCard("C:\\CARDS\\OUT.EXE", nFormat));
    EXPECT_EQ(a->m_nWriteFailure, CARD_WRITE_NO_PLAYER);
    EXPECT_EQ(Get("OUT.EXE"), old);
  }
  std::filesystem::rename(root_ + "/CARDS/player.bak", root_ + "/CARDS/template.exe");
  // A Macintosh card on a full disk: neither its data part (at the drive's root) nor
  // the stub under the chosen name is made.
  Put("macplppc.bin", Prefix(300));
  platform::kernel::SetFileFault({platform::kernel::FileFault::Write, 100});
  EXPECT_FALSE(a->WriteCard("C:\\CARDS\\CARD.MAC", EDITOR_SAVE_MACINTOSH));
  platform::kernel::SetFileFault({});
  EXPECT_EQ(a->m_nWriteFailure, CARD_WRITE_DISK);
  EXPECT_EQ(Files(), (std::vector<std::string>{"OUT.EXE", "SOURCE.ZNA", "macplppc.bin", "template.exe"}));
  EXPECT_FALSE(std::filesystem::exists(root_ + "/!DOUBLE-.CLI"));
  // And the card still saves afterwards.
  EXPECT_TRUE(a->WriteCard("C:\\CARDS\\OUT.EXE", EDITOR_SAVE_WINDOWS));
  EXPECT_NE(Get("OUT.EXE"), old);
}

// An element that appends to the card by the file's name, as a movie does: it closes the
// handle, writes through a handle of its own and goes on with a reopened one.
class CAppendByName : public CBaseData {
 public:
  BOOL WriteData(HFILE* phFile) override {
    if (!m_pEditor->CloseOutputFile(phFile) || *phFile != HFILE_ERROR) return FALSE;
    sawName = m_pEditor->m_pszCurrentFile ? m_pEditor->m_pszCurrentFile : "";
    const HFILE h = _lopen(sawName.c_str(), OF_READWRITE);
    if (h == HFILE_ERROR) return FALSE;
    const bool ok = _llseek(h, 0, 2) > 0 && _lwrite(h, "MOVIE", 5) == 5;
    _lclose(h);
    return ok && m_pEditor->ReopenOutputFile(phFile);
  }
  std::string sawName;
};

TEST_F(CardSave, AnElementMayAppendByTheFilesNameAndHandBackANewHandle) {
  CCardEditState* a = Load(editor_, Put("SOURCE.ZNA", RichCard()));
  auto* pAppender = new CAppendByName;
  pAppender->m_pEditor = a;
  pAppender->m_pNext = a->m_pFirst;  // no record of its own; the editor deletes it
  a->m_pFirst->m_pPrev = pAppender;
  a->m_pFirst = pAppender;
  ASSERT_TRUE(a->WriteCard("C:\\CARDS\\OUT.EXE", EDITOR_SAVE_WINDOWS));
  EXPECT_FALSE(pAppender->sawName.empty());
  EXPECT_NE(pAppender->sawName, "C:\\CARDS\\OUT.EXE") << "the new file is written, not the target";
  EXPECT_EQ(a->m_pszCurrentFile, nullptr);
  const Bytes file = Get("OUT.EXE");
  const std::string text(file.begin(), file.end());
  EXPECT_NE(text.find("MOVIE"), std::string::npos);
  EXPECT_EQ(endian::ReadBE32(file.data() + file.size() - 4), player_.size());
  EXPECT_EQ(Files(), (std::vector<std::string>{"OUT.EXE", "SOURCE.ZNA", "template.exe"}));
  CreateImageRegistry();
  EXPECT_EQ(Chain(Load(reloaded_, "C:\\CARDS\\OUT.EXE"), false).size(), Chain(a, true).size() - 1);
}

// A text that read its mask first and shares it keeps it for the others when the
// edit replaces it.
TEST_F(CardSave, AReplacedTextMaskStaysForTheElementsSharingIt) {
  CCardWriter w = NewCard();
  TextAtom text;
  text.flags = cardbuild::kFlagEditable;
  text.rect = R(0, 0, 10, 20);
  text.mask = AddMask(w, 20, 10, [](int x, int) { return x < 5; });
  text.fontName = "Regular Joe";
  text.name = "One";
  w.Add(0, text);
  text.name = "Two";
  w.Add(0, text).Add(0, EndOfCardAtom{});
  CCardEditState* a = Load(editor_, Put("SOURCE.ZNA", w.Card()));
  auto* first = static_cast<CTextData*>(a->m_pFirst);
  auto* second = static_cast<CTextData*>(first->m_pNext);
  const Bytes before = MaskBits(second->m_pMask.get());
  first->ReplaceRendering(MaskOf(20, 10, [](int, int y) { return y < 2; }), nullptr);
  ASSERT_TRUE(a->WriteCard("C:\\CARDS\\OUT.ZNA", EDITOR_SAVE_PLAIN));
  CreateImageRegistry();
  CCardEditState* b = Load(reloaded_, "C:\\CARDS\\OUT.ZNA");
  auto* t1 = static_cast<CTextData*>(b->m_pFirst);
  EXPECT_EQ(MaskBits(t1->m_pMask.get()), MaskBits(first->m_pMask.get()));
  EXPECT_EQ(MaskBits(static_cast<CTextData*>(t1->m_pNext)->m_pMask.get()), before);
}

// A text whose stored picture was larger than its box: the picture made from the mask
// on reloading covers the whole mask.
TEST_F(CardSave, TheRebuiltTextPictureCoversItsMask) {
  CCardWriter w = NewCard();
  TextAtom text;
  text.flags = cardbuild::kFlagEditable;
  text.rect = R(0, 0, 10, 20);
  text.picture = AddPicture(w, 30, 16, [](int, int) { return 5; });
  text.mask = AddMask(w, 30, 16, [](int, int y) { return y == 15; });
  text.fontName = "Regular Joe";
  text.name = "Big";
  w.Add(0, text).Add(0, Editable("Other")).Add(0, EndOfCardAtom{});
  CCardEditState* a = Load(editor_, Put("SOURCE.ZNA", w.Card()));
  ASSERT_TRUE(a->WriteCard("C:\\CARDS\\OUT.ZNA", EDITOR_SAVE_PLAIN));
  CreateImageRegistry();
  CCardEditState* b = Load(reloaded_, "C:\\CARDS\\OUT.ZNA");
  ASSERT_NE(b->m_pFirst->m_pImage, nullptr);
  EXPECT_EQ(b->m_pFirst->m_pImage->Height(), 16);
  EXPECT_EQ(b->m_pFirst->m_pImage->Width(), 30);
}

}  // namespace
}  // namespace cardtest
