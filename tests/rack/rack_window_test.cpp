// The rack on a 640 x 480 screen with a program folder made here: loading (order,
// limits, cards that cannot be read, pictures that are missing), the layout under the
// menu bar, what it paints, selection by click, keys and menu, paging, scrolling, the
// timer's marquee and shadow, the menus' state, and personalize mode's way back.
#include "rack_fixture.h"

#include "editor/CardEdit.h"
#include "rack/RackIds.h"

#include <win16/menus.h>

namespace racktest {
namespace {

std::string MenuText(HMENU h, int pos) {
  char sz[128] = "";
  GetMenuString(h, UINT(pos), sz, sizeof sz, MF_BYPOSITION);
  return sz;
}

// The category pop-ups of the Cards menu (after its six fixed items) with their items.
std::vector<std::string> CardsMenu(const CCardSelectionWnd& rack) {
  std::vector<std::string> out;
  for (int i = 6; i < GetMenuItemCount(rack.m_hCardsMenu); ++i) {
    const HMENU hPopup = GetSubMenu(rack.m_hCardsMenu, i);
    std::string line = MenuText(rack.m_hCardsMenu, i) + ":";
    for (int k = 0; k < GetMenuItemCount(hPopup); ++k)
      line += " " + MenuText(hPopup, k) + "=" + std::to_string(GetMenuItemID(hPopup, k));
    out.push_back(line);
  }
  return out;
}

TEST_F(RackTest, LoadFailsWithoutACategoryFolder) {
  for (const char* what : {"files only", "dot folders only"}) {
    RemoveTree(C("CATEGORY"));
    apptest::MakeDirs(C("CATEGORY/.hidden"));
    if (std::string(what) == "files only") WriteFile(C("CATEGORY/afile"), "x");
    StartWindowing();
    CCardSelectionWnd rack;
    ASSERT_TRUE(rack.Create(Instance()));
    EXPECT_FALSE(rack.Load(kProgramPath, "")) << what;
    DestroyWindow(rack.m_hwnd);
    TearDown();
    SetUp();
  }
}

TEST_F(RackTest, CategoriesByFolderNameCardsByTitleUnreadableCardsLeftOut) {
  WriteArt();
  WriteCategory("b", "Bee", {{"Z.ZNA", "apple"}, {"A.ZNA", "Pear"}, {"M.ZNA", "Apple"}}, 0);
  WriteCategory("a", "Zed", {{"ONE.ZNA", "only"}}, 1);
  WriteCategory("B2", "Upper", {}, 2);
  WriteFile(C("CATEGORY/b/BAD.ZNA"), "no card at all, not even a header");
  WriteFile(C("CATEGORY/a/SHORT.ZNA"), std::string(1084, '\0'));  // version 0 either way
  StartRack();
  EXPECT_EQ(rack_->m_nCategories, 3);
  // Byte order: "B2" < "a" < "b"; titles likewise, capitals first.
  EXPECT_EQ(CardsMenu(*rack_), (std::vector<std::string>{"Upper:", "Zed: only=1100",
                                                        "Bee: Apple=1200 Pear=1201 apple=1202"}));
  EXPECT_EQ(MenuText(rack_->m_hMainMenu, 1), "&Cards");
  rack_->m_nCategory = 2;
  rack_->m_nCard = 1;
  char sz[256];
  rack_->GetCardPath(sz, sizeof sz);
  EXPECT_STREQ(sz, "C:\\CATEGORY\\b\\A.ZNA");
}

TEST_F(RackTest, OnlyTheFirstFiftyCategoriesAndHundredCardsAreKept) {
  WriteArt();
  for (int i = 0; i < 51; ++i) {
    char sz[8];
    std::snprintf(sz, sizeof sz, "C%02d", i);
    WriteCategory(sz, sz, i == 0 ? Cards(101) : std::vector<FixtureCard>{}, i);
  }
  StartRack();
  EXPECT_EQ(rack_->m_nCategories, 50);
  EXPECT_EQ(rack_->m_apszFolder[49], "C49");
  EXPECT_EQ(rack_->CardCount(0), 100);
  // By title "Card 100" comes before "Card 11": "Card 99" is the one left out.
  EXPECT_EQ(rack_->m_aCategoryCards[0].back().title, "Card 98");
}

TEST_F(RackTest, TheLayoutFitsTheClientAreaUnderTheMenuBar) {
  WriteArt();
  WriteCategory("one", "One", Cards(3), 0);
  StartRack();
  RECT client;
  GetClientRect(rack_->m_hwnd, &client);
  EXPECT_EQ(rack_->m_rcStrip.bottom, client.bottom);
  EXPECT_EQ(rack_->m_rcStrip.top, client.bottom - 140);
  EXPECT_EQ(rack_->m_rcStrip.right, 100);  // one category
  // The bottom row of the strip is painted: the bin of the one sign.
  EXPECT_EQ(At(50, client.bottom - 1), Screen(kBin));
  // The splash before any category: stretched under the title band, centred.
  const int ch = rack_->m_rcCards.bottom - rack_->m_rcCards.top;
  EXPECT_EQ(At(320, 32 + 8), Screen(kSplash));
  EXPECT_EQ(At(320, 32 + 8 + ch - 8 - 1), Screen(kSplash));
  EXPECT_EQ(At(320, 32 + 6), 0xFFFFFFu);
}

TEST_F(RackTest, ACardWithoutAThumbnailAndMissingPicturesDrawNothing) {
  // No ART folder at all, and a category without its pictures.
  WriteCategory("one", "One", {{"A.ZNA", "A", false}, {"B.ZNA", "B", true}}, 0);
  for (const char* f : {"sign.bmp", "pattern.bmp", "shadow.bmp"}) ::remove(C(std::string("CATEGORY/one/") + f).c_str());
  StartRack();
  Command(cmd::kNext);
  Ticks(12);
  EXPECT_EQ(rack_->m_nCategory, 0);
  EXPECT_EQ(rack_->m_nCard, 0);
  const POINT a = CellCorner(GridFor(rack_->m_rcCards), rack_->m_rcCards, 0);
  const POINT b = CellCorner(GridFor(rack_->m_rcCards), rack_->m_rcCards, 1);
  EXPECT_EQ(At(a.x + 60, a.y + 45), 0xFFFFFFu);  // an empty cell
  EXPECT_EQ(At(b.x + 60, b.y + 45), Screen(kThumb));
}

TEST_F(RackTest, SelectionPaintsTitleGridShadowsAndMarquee) {
  WriteArt();
  WriteCategory("one", "One", Cards(2), 0);
  WriteCategory("two", "Two", Cards(3), 1);
  StartRack();
  const int top = rack_->m_rcStrip.top;
  Click({150, top + 20});  // the second sign
  EXPECT_EQ(rack_->m_nCategory, 1);
  EXPECT_EQ(rack_->m_nCard, 0);
  Pump();
  EXPECT_EQ(At(20, 5), Screen(kPattern));  // the title band's pattern
  const Grid g = GridFor(rack_->m_rcCards);
  const POINT c0 = CellCorner(g, rack_->m_rcCards, 0);
  EXPECT_EQ(At(c0.x + 10, c0.y + 10), Screen(kThumb));
  EXPECT_EQ(At(c0.x + 125, c0.y + 50), Screen(kGrey));  // grey shadows first
  EXPECT_EQ(At(150, top + 20), Screen(kSignBase + 1));
  // The marquee comes with the ticks, a picture each in turn.
  EXPECT_EQ(At(101, top + 1), Screen(kSignBase + 1));
  Ticks(1);
  EXPECT_EQ(At(101, top + 1), Screen(kMarquee2));
  EXPECT_EQ(At(c0.x + 125, c0.y + 50), Screen(kShadow));  // the blink: colour
  Ticks(4);
  EXPECT_EQ(At(c0.x + 125, c0.y + 50), Screen(kShadow));
  EXPECT_EQ(At(101, top + 1), Screen(kMarquee2));  // five flips
  Ticks(1);
  EXPECT_EQ(At(c0.x + 125, c0.y + 50), Screen(kGrey));  // every fifth tick
  EXPECT_EQ(At(50, top + 1), Screen(kSignBase + 0));  // the other sign has no marquee
}

TEST_F(RackTest, TheMarqueeIsWholeWhereTheGuideBandCrossesIt) {
  WriteArt();
  WriteCategory("one", "One", Cards(1), 0);
  WriteCategory("two", "Two", Cards(1), 1);
  WriteCategory("three", "Three", Cards(1), 2);
  StartRack();
  const int top = rack_->m_rcStrip.top;
  Command(cmd::kNext);  // category 0: the guide walks left from 320 over the sign
  for (int t = 0; t < 30; ++t) {
    Ticks(1);
    // The marquee's top edge, where one end lies outside the guide's band and the
    // other inside it, shows one picture.
    const uint32_t left = At(1, top + 1), right = At(98, top + 1);
    EXPECT_EQ(left, right) << "tick " << t;
    EXPECT_TRUE(left == Screen(kMarquee1) || left == Screen(kMarquee2)) << "tick " << t;
  }
}

TEST_F(RackTest, PagingClicksAndTheCardsCommands) {
  WriteArt();
  WriteCategory("one", "One", Cards(17), 0);  // 4 x 1 a page on this screen
  WriteCategory("two", "Two", {}, 1);
  StartRack();
  const int perPage = rack_->m_nPerPage;
  ASSERT_EQ(perPage, 4);
  Command(rack::kCmdCardBase + 6);  // category 0, card 6: page 1
  EXPECT_EQ(rack_->m_nPage, 1);
  EXPECT_EQ(rack_->m_nCard, 6);
  EXPECT_TRUE(IsWindowVisible(rack_->m_hwndMoreCards));
  // A click beside the cards deselects and stays on the page.
  Click({rack_->m_rcCards.right - 5, rack_->m_rcCards.top + 2});
  EXPECT_EQ(rack_->m_nCard, -1);
  EXPECT_EQ(rack_->m_nPage, 1);
  EXPECT_EQ(GetMenuState(rack_->m_hMainMenu, cmd::kPreview, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
  EXPECT_FALSE(IsWindowEnabled(rack_->m_hwndPreview));
  // More Cards: pages 2, 3, 4 and back to 0 (17 cards), clearing the selection.
  Click(CellCorner(GridFor(rack_->m_rcCards), rack_->m_rcCards, 5));
  EXPECT_EQ(rack_->m_nCard, 5);
  std::vector<int> pages;
  for (int i = 0; i < 4; ++i) {
    Command(rack::kCmdMoreCards);
    pages.push_back(rack_->m_nPage);
  }
  EXPECT_EQ(pages, (std::vector<int>{2, 3, 4, 0}));
  EXPECT_EQ(rack_->m_nCard, -1);
  EXPECT_TRUE(IsWindowEnabled(rack_->m_hwndPreview));  // buttons keep their state
  // Card commands past the categories are ignored; past the cards they select none.
  Command(rack::kCmdCardBase + 2 * 100);
  EXPECT_EQ(rack_->m_nCategory, 0);
  Command(rack::kCmdCardBase + 100 + 3);
  EXPECT_EQ(rack_->m_nCategory, 1);
  EXPECT_EQ(rack_->m_nCard, -1);
  EXPECT_FALSE(IsWindowVisible(rack_->m_hwndMoreCards));
  EXPECT_TRUE(IsWindowVisible(rack_->m_hwndPreview));
  EXPECT_FALSE(IsWindowEnabled(rack_->m_hwndPreview));
  // Previous and Next stop at the ends.
  Command(cmd::kNext);
  EXPECT_EQ(rack_->m_nCategory, 1);
  Command(cmd::kPrevious);
  Command(cmd::kPrevious);
  EXPECT_EQ(rack_->m_nCategory, 0);
}

TEST_F(RackTest, ArrowsScrollTheStripAndTheGuideKeepsItsPlace) {
  WriteArt();
  for (int i = 0; i < 9; ++i) WriteCategory("c" + std::to_string(i), "C", Cards(1), i);
  StartRack();
  ASSERT_EQ(rack_->m_rcStrip.right, 640);
  const int x = rack_->m_xTobbo;
  // The arrow's picture sits in its button's middle; a click on it is the button's.
  const HWND hwndRight = GetDlgItem(rack_->m_hwnd, rack::kIdRightArrow);
  const HWND hwndPicture = GetWindow(hwndRight, GW_CHILD);
  RECT rc;
  GetWindowRect(hwndPicture, &rc);
  RECT rb;
  GetWindowRect(hwndRight, &rb);
  EXPECT_EQ(rc.left - rb.left, 9);
  EXPECT_EQ(rc.top - rb.top, 6);
  EXPECT_EQ(rc.right - rc.left, 32);
  EXPECT_EQ(rc.bottom - rc.top, 16);
  SendMessage(hwndPicture, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessage(hwndPicture, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  Pump();
  EXPECT_EQ(rack_->m_xScroll, 100);
  EXPECT_EQ(rack_->m_xTobbo, x - 100);
  SendMessage(hwndPicture, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));  // only the left button
  SendMessage(hwndPicture, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
  Pump();
  EXPECT_EQ(rack_->m_xScroll, 100);
  for (int i = 0; i < 5; ++i) Command(rack::kCmdScrollRight);
  EXPECT_EQ(rack_->m_xScroll, 260);  // 900 - 640
  // Selecting a category out of view scrolls it in.
  Command(rack::kCmdCardBase);
  EXPECT_EQ(rack_->m_xScroll, 0);
  Command(rack::kCmdCardBase + 800);
  EXPECT_EQ(rack_->m_xScroll, 260);
  EXPECT_EQ(rack_->m_xTobboTarget, 800 - 260);
}

TEST_F(RackTest, MenusFollowTheSelectionAndTheGuideToggles) {
  WriteArt();
  WriteCategory("one", "One", Cards(2), 0);
  StartRack();
  auto grayed = [&](WORD w) { return (GetMenuState(rack_->m_hMainMenu, w, MF_BYCOMMAND) & MF_GRAYED) != 0; };
  EXPECT_FALSE(grayed(cmd::kOpenCard));
  for (WORD w : {cmd::kClose, cmd::kSaveForWindows, cmd::kSaveForMac, cmd::kSaveAs, cmd::kPreview,
                 cmd::kPersonalize})
    EXPECT_TRUE(grayed(w)) << w;
  Command(cmd::kNext);
  EXPECT_FALSE(grayed(cmd::kPreview));
  EXPECT_FALSE(grayed(cmd::kPersonalize));
  Command(cmd::kToggleTobbo);
  char sz[64];
  GetMenuString(rack_->m_hMainMenu, cmd::kToggleTobbo, sz, sizeof sz, MF_BYCOMMAND);
  EXPECT_STREQ(sz, "Show &Tobbo");
  EXPECT_TRUE(rack_->m_bTobboHidden);
  Command(cmd::kToggleTobbo);
  GetMenuString(rack_->m_hMainMenu, cmd::kToggleTobbo, sz, sizeof sz, MF_BYCOMMAND);
  EXPECT_STREQ(sz, "Hide &Tobbo");
}

TEST_F(RackTest, PersonalizeModeThatFailsGivesTheRackBackUnchanged) {
  WriteArt();
  WriteCategory("one", "One", Cards(6), 0);
  StartRack();
  Command(rack::kCmdCardBase + 5);
  const int page = rack_->m_nPage;
  Command(cmd::kPersonalize);
  EXPECT_EQ(rack_->GetCardEditor(), nullptr);
  EXPECT_EQ(MenuText(rack_->m_hMainMenu, 1), "&Cards");
  EXPECT_EQ(GetMenuItemCount(rack_->m_hMainMenu), 3);
  EXPECT_EQ(rack_->m_nCard, 5);
  EXPECT_EQ(rack_->m_nPage, page);
  EXPECT_TRUE(IsWindowVisible(rack_->m_hwndPreview));
  EXPECT_TRUE(IsWindowVisible(rack_->m_hwndMoreCards));
  EXPECT_TRUE(IsWindowVisible(rack_->m_hwndExit));
}

}  // namespace
}  // namespace racktest

namespace racktest {
namespace {

// With a card the editor opens (one of the sample folder's), personalize mode hides
// the rack's controls and Cards menu; leaving a changed card asks first, No stays.
TEST_F(RackTest, LeavingAChangedCardAsksAndNoKeepsTheEditor) {
  const char* programDir = std::getenv("MIRABEL_PROGRAM_DIR");
  const std::string sample = std::string(programDir ? programDir : "") + "/CATEGORY/2FRIENDS/BESTFRND.ZNA";
  if (!testfiles::Exists(sample)) GTEST_SKIP() << "no sample card at " << sample;
  WriteArt();
  WriteCategory("one", "One", {}, 0);
  WriteFile(C("CATEGORY/one/BEST.ZNA"), testfiles::ReadFile(sample));
  StartRack();
  Command(cmd::kNext);
  ASSERT_EQ(rack_->m_nCard, 0);
  Command(cmd::kPersonalize);
  ASSERT_NE(rack_->GetCardEditor(), nullptr);
  EXPECT_FALSE(IsWindowVisible(rack_->m_hwndExit));
  EXPECT_NE(MenuText(rack_->m_hMainMenu, 1), "&Cards");  // the editor's menus instead
  rack_->GetCardEditor()->m_bModified = TRUE;
  platform::user::QueueMessageAnswer("no");
  Command(cmd::kReturn);
  EXPECT_NE(rack_->GetCardEditor(), nullptr);
  platform::user::QueueMessageAnswer("yes");
  Command(cmd::kReturn);
  EXPECT_EQ(rack_->GetCardEditor(), nullptr);
  EXPECT_EQ(MenuText(rack_->m_hMainMenu, 1), "&Cards");
  EXPECT_EQ(GetMenuItemCount(rack_->m_hMainMenu), 3);
  EXPECT_TRUE(IsWindowVisible(rack_->m_hwndExit));
  EXPECT_EQ(rack_->m_nCategory, 0);
  EXPECT_EQ(rack_->m_nCard, 0);
}


// Ending the program with the editor open: the rack's window goes, deleting the editor,
// and the editor's card window goes with it without reaching the freed editor (the
// sanitizer build stops at such a call).
TEST_F(RackTest, QuittingWithTheEditorOpenTearsItsWindowsDown) {
  const char* programDir = std::getenv("MIRABEL_PROGRAM_DIR");
  const std::string sample = std::string(programDir ? programDir : "") + "/CATEGORY/2FRIENDS/BESTFRND.ZNA";
  if (!testfiles::Exists(sample)) GTEST_SKIP() << "no sample card at " << sample;
  WriteArt();
  WriteCategory("one", "One", {}, 0);
  WriteFile(C("CATEGORY/one/BEST.ZNA"), testfiles::ReadFile(sample));
  StartRack();
  Command(cmd::kNext);
  Command(cmd::kPersonalize);
  ASSERT_NE(rack_->GetCardEditor(), nullptr);
  const HWND hwndCard = rack_->GetCardEditor()->m_hwndCard;
  const HWND hwndBackdrop = rack_->GetCardEditor()->m_hwndBackdrop;
  ASSERT_TRUE(IsWindow(hwndCard));
  DestroyWindow(rack_->m_hwnd);
  EXPECT_EQ(rack_->GetCardEditor(), nullptr);
  EXPECT_FALSE(IsWindow(hwndCard));
  EXPECT_FALSE(IsWindow(hwndBackdrop));
}

}  // namespace
}  // namespace racktest
