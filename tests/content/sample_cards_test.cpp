// The sample cards in the program folder: every card reads back through the card
// reader with every block inside its file and every run-length block whole, and the
// folder holds the mix of elements, categories and shared blocks the program needs.
#include <gtest/gtest.h>

#include <util/endian.h>
#include <win16/kernel.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "card/BaseData.h"
#include "card/CardEditState.h"
#include "card/CardFile.h"
#include "cards/CardCatalog.h"
#include "cards/CardMaker.h"
#include "common/Dib.h"
#include "common/Registry.h"
#include "common/ScanMask.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/kernel_state.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The faces of the program's card font table.
const std::set<std::string> kCardFaces = {
    "Regular Joe", "GillSans", "AG Book Stencil", "Christiana Medium", "Copperplate33bc",
    "Dom Casual", "B Dom Casual Bold", "AGaramond Regular", "AGaramond Semibold",
    "TradeGothic BoldCondTwenty", "Mercurius MT BoldScript"};

// Decides how closely checkBlock looks at a block. Image must be an 8-bit run-length picture and
// Mask a 1-bit one with its own compression code; both are walked and then loaded. Bytes is
// checked only for lying inside the file.
enum class Kind { Image, Mask, Bytes };
struct Ref {
  // Counted from the start of the raw record, its 8-byte head included. A reference is two
  // big-endian 32-bit numbers, the size and then the file offset.
  size_t at;  // record offset of the block reference
  Kind kind;
  bool area = false;  // an animation frame's area mask
};

// Where each record kind keeps its block references.
std::vector<Ref> RefsOf(const uint8_t* rec, uint16_t type, size_t length) {
  std::vector<Ref> refs;
  switch (type) {
    case 1: {
      const uint16_t n = endian::ReadBE16(rec + 22);
      // The count comes from the file, so the loop also stops at the record's end, which is 8 +
      // length. With a length of 56 the record has 64 bytes: entries 0 and 1 end at 44 and 64 and
      // are taken, while entry 2 would end at 84.
      for (size_t k = 0; k < n && 24 + 20 * k + 20 <= 8 + length; ++k)
        refs.insert(refs.end(), {{28 + 20 * k, Kind::Image}, {36 + 20 * k, Kind::Mask}});
      break;
    }
    case 2: refs = {{24, Kind::Image}, {32, Kind::Mask}, {40, Kind::Image}, {48, Kind::Mask}}; break;
    case 4: refs = {{10, Kind::Bytes}}; break;
    case 5: refs = {{30, Kind::Image}, {38, Kind::Mask}}; break;
    case 6: {
      const uint16_t n = endian::ReadBE16(rec + 22);
      // The same bound as for type 1, but with 28-byte entries holding three references each:
      // picture, mask and area mask.
      for (size_t k = 0; k < n && 24 + 28 * k + 28 <= 8 + length; ++k)
        refs.insert(refs.end(), {{28 + 28 * k, Kind::Image}, {36 + 28 * k, Kind::Mask},
                                 {44 + 28 * k, Kind::Mask, true}});
      break;
    }
    case 7: refs = {{34, Kind::Image}, {42, Kind::Mask}}; break;
    case 9: refs = {{18, Kind::Bytes}, {42, Kind::Image}, {50, Kind::Mask}}; break;
    default: break;
  }
  return refs;
}

// Walks a run-length stream as the format defines it: every row ends with (0, 0) after
// exactly rowBytes bytes, the last with (0, 1) as the stream's last two bytes.
bool WholeRunLength(const uint8_t* p, size_t n, size_t rowBytes, size_t rows, std::string& why) {
  // For 5 bytes per row and 1 row, the stream 3,7, 2,9, 0,0, 0,1 passes: the column goes to 3 and
  // then 5, the row end finds 5 and makes the row count 1, and the end mark is met with i at 8,
  // the stream's length.
  size_t i = 0, row = 0, col = 0;
  while (i + 1 < n) {
    const uint8_t a = p[i], b = p[i + 1];
    i += 2;
    // A run of a equal bytes. The value b has no bearing on whether the stream is whole.
    if (a != 0) {
      col += a;
    } else if (b == 0) {
      if (col != rowBytes) return why = "row " + std::to_string(row) + " has " + std::to_string(col) + " bytes", false;
      ++row, col = 0;
    } else if (b == 1) {
      // i already stands past the end mark, so anything other than n means bytes follow it.
      if (i != n) return why = "bytes after the end of the picture", false;
      if (row != rows) return why = std::to_string(row) + " rows of " + std::to_string(rows), false;
      return true;
    } else if (b >= 3) {
      col += b;
      // b literal bytes follow, padded to an even number: 3 literals take 4 bytes of the stream.
      i += b + (b & 1);
    } else {
      return why = "a delta escape", false;
    }
  }
  // Also reached when a literal count carries i past the end, so a cut-off stream is refused
  // without being read beyond n.
  return why = "no end of picture", false;
}

struct SampleCard {
  std::string folder, file;
  Bytes bytes;
};

std::vector<SampleCard> LoadSamples() {
  std::vector<SampleCard> cards;
  const fs::path root = fs::path(MIRABEL_PROGRAM_DIR) / "CATEGORY";
  // Without the folder the result is empty, and the tests' first assertion reports that instead of
  // an exception from the directory walk.
  if (!fs::is_directory(root)) return cards;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.path().extension() == ".ZNA") files.push_back(e.path());
  // A directory walk has no fixed order; sorting keeps the order of cards, and so of failures, the
  // same from run to run.
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    // Keeps only the name of the parent folder. DosPath rebuilds the path as CATEGORY, folder,
    // file, so cards must lie exactly one folder deep.
    cards.push_back({f.parent_path().filename().string(), f.filename().string(),
                     Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
  }
  return cards;
}

// Reads the cards once for the whole suite, since the tests only look at them. The raw bytes serve
// the block and rebuild checks, while DosPath leads the program's own reader to the same file.
class SampleCards : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::kernel::EnsureInitialized();
    s_cards = new std::vector<SampleCard>(LoadSamples());
  }
  static void TearDownTestSuite() { delete s_cards; }
  static std::string DosPath(const SampleCard& c) {
    std::string dos;
    const fs::path host = fs::path(MIRABEL_PROGRAM_DIR) / "CATEGORY" / c.folder / c.file;
    EXPECT_TRUE(platform::dos::HostToDos(host.string(), dos)) << host;
    return dos;
  }
  static std::vector<SampleCard>* s_cards;
};
std::vector<SampleCard>* SampleCards::s_cards = nullptr;

// What the folder-wide checks collect while every card is read.
struct Census {
  // The sets hold folder names, except types, which holds record types, and sharedBlocks, which
  // holds card files. That lets the end of the test ask for a feature in each folder, not just
  // somewhere in the collection.
  std::map<std::string, int> cardsPerFolder;
  std::set<uint16_t> types;
  std::set<std::string> wholePicture, faceHolePath, cardFontText, sharedBlocks;
};

TEST_F(SampleCards, EveryCardReadsBackWhole) {
  ASSERT_FALSE(s_cards->empty()) << "no cards in " << MIRABEL_PROGRAM_DIR;
  Census census;
  for (const SampleCard& c : *s_cards) {
    SCOPED_TRACE(c.folder + "/" + c.file);
    ++census.cardsPerFolder[c.folder];
    CCardFile card;
    ASSERT_TRUE(card.Load(DosPath(c).c_str(), 0, FALSE)) << card.GetFailureReason();
    EXPECT_EQ(card.GetContainer(), CARD_CONTAINER_PLAIN);
    UINT n = 0;
    card.GetCardName(&n);
    EXPECT_GT(n, 0u) << "a title for the rack";

    // Every block: inside the file, and a picture or mask decodes from a whole stream.
    std::map<std::pair<uint32_t, uint32_t>, int> uses;
    // A fatal assertion in here leaves only this lambda, so one bad block does not stop the card's
    // other blocks from being checked.
    auto checkBlock = [&](uint32_t size, uint32_t offset, Kind kind, const std::string& where) {
      SCOPED_TRACE(where);
      // Size and offset both 0 mean that the element has no such block.
      if (size == 0 && offset == 0) return;
      // References with the same size and offset point at one shared block, so a count above 1
      // shows sharing.
      ++uses[{size, offset}];
      ASSERT_GE(offset, card.GetIndexLength()) << "blocks lie after the index";
      // Added in 64 bits, because a 32-bit sum could wrap: offset 0xFFFFFFF0 plus size 0x20 would
      // come out as 0x10 and pass.
      ASSERT_LE(uint64_t(offset) + size, c.bytes.size());
      if (kind == Kind::Bytes) return;
      // The fields read next lie in a 40-byte header, so it must be there first.
      ASSERT_GE(size, 40u);
      const uint8_t* h = c.bytes.data() + offset;
      const int32_t width = int32_t(endian::ReadBE32(h + 4)), height = int32_t(endian::ReadBE32(h + 8));
      const uint16_t bits = endian::ReadBE16(h + 14);
      const uint32_t compression = endian::ReadBE32(h + 16), image = endian::ReadBE32(h + 20),
                     colours = endian::ReadBE32(h + 32);
      EXPECT_EQ(bits, kind == Kind::Image ? 8 : 1);
      EXPECT_EQ(compression, kind == Kind::Image ? 1u : 3u);
      // The header, 4 bytes per colour and the stream must fill the block exactly; 256 colours put
      // the stream at byte 1064.
      ASSERT_EQ(40 + 4 * colours + image, size);
      std::string why;
      // A picture has one byte per pixel, a mask eight pixels per byte rounded up: 13 pixels give
      // 2 bytes. No row padding is counted.
      const size_t rowBytes = kind == Kind::Image ? size_t(width) : size_t(width + 7) / 8;
      EXPECT_TRUE(WholeRunLength(h + 40 + 4 * colours, image, rowBytes, size_t(height), why)) << why;
      if (kind == Kind::Image) {
        auto dib = ReadDibFromCard(card.GetFile(), offset, size, TRUE, FALSE);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(dib->Width(), width);
        EXPECT_EQ(dib->Height(), height);
      } else {
        auto mask = ReadMaskFromCard(card.GetFile(), offset, size, TRUE);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->nSequences, height);
      }
    };

    const BLOCKREF thumb = card.GetBackground();
    checkBlock(thumb.size, thumb.offset, Kind::Image, "thumbnail");
    auto picture = ReadDibFromCard(card.GetFile(), thumb.offset, thumb.size, TRUE, FALSE);
    // checkBlock lets an absent block pass, so this is where a card without a thumbnail fails.
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 120);
    EXPECT_EQ(picture->Height(), 90);

    int editable = 0;
    bool endSeen = false;
    CAtomCursor cursor = card.Atoms();
    ATOMRECORD rec;
    while (cursor.Next(rec)) {
      ASSERT_TRUE(rec.bComplete) << "record at " << rec.lOffset;
      ASSERT_FALSE(endSeen) << "records after the end of the card";
      const uint8_t* r = rec.pRawRecord;
      census.types.insert(rec.nType);
      for (const Ref& ref : RefsOf(r, rec.nType, rec.nPayloadLength))
        checkBlock(endian::ReadBE32(r + ref.at), endian::ReadBE32(r + ref.at + 4), ref.kind,
                   "record at " + std::to_string(rec.lOffset) + ", reference at " + std::to_string(ref.at));
      const uint16_t flags = endian::ReadBE16(r + 8);
      if (rec.nType == ATOM_PICTURE && (flags & 1)) {
        ++editable;
        census.wholePicture.insert(c.folder);
      }
      if (rec.nType == ATOM_ANIMATION) {
        const uint16_t frames = endian::ReadBE16(r + 22);
        int areas = 0;
        // An area reference starts at 44 in the first frame, so 48 is its offset half; a nonzero
        // offset means the frame has a face hole.
        for (uint16_t k = 0; k < frames; ++k) areas += endian::ReadBE32(r + 48 + 28 * k) != 0;
        // The step count follows the frame table: with 2 frames it lies at 24 + 56 = 80.
        const uint16_t steps = endian::ReadBE16(r + 24 + 28 * frames);
        editable += areas;
        if (areas > 0 && steps > 0) census.faceHolePath.insert(c.folder);
      }
      if (rec.nType == ATOM_TEXT) {
        editable += flags & 1;
        // The face name is a length byte at 70 and its characters from 71, without a terminating
        // zero.
        const std::string face(reinterpret_cast<const char*>(r + 71), r[70]);
        EXPECT_TRUE(kCardFaces.count(face)) << face;
        if (kCardFaces.count(face)) census.cardFontText.insert(c.folder);
      }
      // Set at the bottom of the loop, so the check at the top fails on a record that follows the
      // end record.
      endSeen = rec.nType == ATOM_END_OF_CARD;
    }
    EXPECT_TRUE(endSeen) << "the card ends with its end-of-card record";
    EXPECT_EQ(cursor.TrailingBytes(), 0u);
    EXPECT_GE(editable, 1) << "something to personalize besides the end of the card";
    for (const auto& [block, count] : uses)
      if (count > 1) census.sharedBlocks.insert(c.file);
  }

  // The mix the program's features need.
  EXPECT_GE(s_cards->size(), 40u);
  EXPECT_GT(census.cardsPerFolder["1BIRTHDY"], 28) << "more than one page of the rack";
  for (uint16_t type = 0; type < ATOM_TYPE_COUNT; ++type) {
    if (type == ATOM_MOVIE) continue;  // movies come with the video elements
    EXPECT_TRUE(census.types.count(type)) << "atom type " << type;
  }
  // Goes through the folders in which cards were found, so a folder without cards is not asked for
  // anything here.
  for (const auto& [folder, count] : census.cardsPerFolder) {
    SCOPED_TRACE(folder);
    EXPECT_TRUE(census.wholePicture.count(folder)) << "a personalizable picture";
    EXPECT_TRUE(census.faceHolePath.count(folder)) << "an animation with a face hole along a path";
    EXPECT_TRUE(census.cardFontText.count(folder)) << "a text in a card font";
  }
  EXPECT_FALSE(census.sharedBlocks.empty()) << "blocks shared between elements";
}

TEST_F(SampleCards, EveryCardLoadsAsTheEditorLoadsIt) {
  ASSERT_FALSE(s_cards->empty());
  for (const SampleCard& c : *s_cards) {
    SCOPED_TRACE(c.folder + "/" + c.file);
    // A destructor does the clean-up because a failed ASSERT returns from the test at once, and
    // the registry must still be destroyed before the next test.
    struct RegistryScope {
      RegistryScope() { CreateImageRegistry(); }
      ~RegistryScope() { DestroyImageRegistry(); }
    } registry;
    {
      // The inner braces end the editor's life before the registry's, so whatever it frees on the
      // way out still finds the registry in place.
      CCardEditState editor;
      // LoadCard gets no path as an argument, so the member must be filled in first.
      lstrcpy(editor.m_szCardPath, DosPath(c).c_str());
      ASSERT_TRUE(editor.LoadCard(0)) << "load result " << editor.m_nLoadResult;
      // The photo, the cut-out's two frames, the message and the end of the card.
      WORD items = 0;
      for (CBaseData* e = editor.m_pFirstEditable; e; e = e->m_pNextEditable) items += e->m_nEditItems;
      // One for the photo, two for the cut-out's frames, one for the message and one for the end
      // of the card.
      EXPECT_EQ(items, 5);
      ASSERT_NE(editor.m_pBackground, nullptr);
      EXPECT_EQ(editor.m_pBackground->Width(), 120);
    }
  }
}

TEST_F(SampleCards, MakingACardAgainGivesTheSameBytes) {
  ASSERT_FALSE(s_cards->empty());
  // One kit serves both builds, so the comparison would also show a first card that changes how
  // the second comes out.
  cards::CardKit kit;
  for (const cards::CardDef& d : cards::CardCatalog()) {
    if (std::string(d.file) != "BALLNR" && std::string(d.file) != "SNOWMAN") continue;
    SCOPED_TRACE(d.file);
    Bytes made;
    std::string error;
    ASSERT_TRUE(cards::BuildCard(d, kit, made, nullptr, error)) << error;
    const auto it = std::find_if(s_cards->begin(), s_cards->end(), [&](const SampleCard& c) {
      // The catalogue names cards without the extension.
      return c.file == std::string(d.file) + ".ZNA";
    });
    ASSERT_NE(it, s_cards->end());
    // Compared inside EXPECT_TRUE so that a mismatch does not print the contents of two whole
    // cards.
    EXPECT_TRUE(made == it->bytes);
  }
}

}  // namespace
