// The menu calls as the `menu` dump shows their results: inserting, removing,
// deleting, modifying, graying and checking; the queries; LoadMenu; bad handles.
#include "menu_fixture.h"

#include <win16/resources.h>

namespace menutest {
namespace {

using platform::user::menus::DumpLines;
using Lines = std::vector<std::string>;

// A pop-up entry passes its handle in the id argument of the menu calls, so the handle is narrowed
// to UINT here. This works only while handle values fit in a UINT.
UINT AsId(HMENU m) { return UINT(reinterpret_cast<uintptr_t>(m)); }

// The rack's bar: File and About, with a Cards pop-up to go between them.
struct RackMenus {
  // The handles are made by these initialisers before the constructor body runs, so the body can
  // link them in any order.
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  HMENU cards = CreatePopupMenu();
  HMENU category = CreatePopupMenu();
  RackMenus() {
    AppendMenu(file, MF_STRING, 104, "&Open Card...");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING | MF_GRAYED, 102, "&Close");
    AppendMenu(file, MF_STRING, 103, "E&xit");
    // From here file belongs to the bar: destroying the bar destroys file too. The bar's positions
    // are now 0 for File and, after the next call, 1 for About.
    AppendMenu(bar, MF_POPUP, AsId(file), "&File");
    AppendMenu(bar, MF_STRING, 106, "&About");
    AppendMenu(cards, MF_STRING, 123, "&Next Category");
    AppendMenu(category, MF_STRING, 1000, "Happy Day");
    // category hangs under cards, but cards itself stays outside the bar. A test that wants it
    // there inserts it, and a test that doesn't still holds a separate tree of two menus.
    AppendMenu(cards, MF_POPUP, AsId(category), "Birthday");
  }
};

// Expected dump of one whole bar entry. The contents of a pop-up follow its own line, indented by
// two more spaces for each level, so these blocks can be joined in bar order.
const Lines kFileLines = {
    "popup text=\"&File\" enabled",
    "  item id=104 text=\"&Open Card...\" enabled",
    "  separator",
    "  item id=102 text=\"&Close\" grayed",
    "  item id=103 text=\"E&xit\" enabled",
};
// The indentation is right only for cards inside the bar. Dumping cards itself leaves out its own
// line and starts its entries at the margin.
const Lines kCardsLines = {
    "popup text=\"&Cards\" enabled",
    "  item id=123 text=\"&Next Category\" enabled",
    "  popup text=\"Birthday\" enabled",
    "    item id=1000 text=\"Happy Day\" enabled",
};
const Lines kAboutLines = {"item id=106 text=\"&About\" enabled"};

Lines Join(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// One menu goes through all the steps, so each expected dump includes what the earlier steps left
// behind. Moving or dropping a step changes the dumps after it.
TEST_F(MenuTest, InsertRemoveAndDeleteAsTheDumpShowsThem) {
  RackMenus m;
  struct Step {
    const char* what;
    // The lambdas capture the menus by reference and run only in the loop below; building the
    // table changes no menu.
    std::function<BOOL()> call;
    BOOL result;
    Lines dump;
  };
  // The by-command separator stays in File once inserted. That is why the later dumps take
  // kFileLines without its last line, add a separator, and then put the Exit line back.
  const Step steps[] = {
      {"a pop-up inserted by position goes before the entry there",
       [&] { return InsertMenu(m.bar, 1, MF_BYPOSITION | MF_POPUP, AsId(m.cards), "&Cards"); }, TRUE,
       Join({kFileLines, kCardsLines, kAboutLines})},
      {"RemoveMenu takes the pop-up out", [&] { return RemoveMenu(m.bar, 1, MF_BYPOSITION); }, TRUE,
       Join({kFileLines, kAboutLines})},
      {"the removed pop-up can go in again",
       [&] { return InsertMenu(m.bar, 1, MF_BYPOSITION | MF_POPUP, AsId(m.cards), "&Cards"); }, TRUE,
       Join({kFileLines, kCardsLines, kAboutLines})},
      {"by command: before the item found inside a pop-up",
       [&] { return InsertMenu(m.bar, 103, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr); }, TRUE,
       Join({Lines(kFileLines.begin(), kFileLines.end() - 1), {"  separator"},
             {kFileLines.back()}, kCardsLines, kAboutLines})},
      {"a command that is nowhere appends to the menu given",
       [&] { return InsertMenu(m.cards, 999, MF_BYCOMMAND, 124, "&Previous Category"); }, TRUE,
       Join({Lines(kFileLines.begin(), kFileLines.end() - 1), {"  separator"},
             {kFileLines.back()}, kCardsLines,
             {"  item id=124 text=\"&Previous Category\" enabled"}, kAboutLines})},
      {"DeleteMenu by command reaches into pop-ups",
       [&] { return DeleteMenu(m.bar, 124, MF_BYCOMMAND); }, TRUE,
       Join({Lines(kFileLines.begin(), kFileLines.end() - 1), {"  separator"},
             {kFileLines.back()}, kCardsLines, kAboutLines})},
      {"position past the end appends",
       [&] { return InsertMenu(m.bar, 40, MF_BYPOSITION | MF_STRING | MF_CHECKED, 7, "&Tail"); }, TRUE,
       Join({Lines(kFileLines.begin(), kFileLines.end() - 1), {"  separator"},
             {kFileLines.back()}, kCardsLines, kAboutLines,
             {"item id=7 text=\"&Tail\" enabled checked"}})},
      {"removing a position that is not there fails",
       [&] { return RemoveMenu(m.bar, 9, MF_BYPOSITION); }, FALSE,
       Join({Lines(kFileLines.begin(), kFileLines.end() - 1), {"  separator"},
             {kFileLines.back()}, kCardsLines, kAboutLines,
             {"item id=7 text=\"&Tail\" enabled checked"}})},
  };
  for (const Step& s : steps) {
    // The call has to come before the dump, as the dump shows the state it left. A failing call is
    // checked the same way: its dump must equal that of the step before.
    EXPECT_EQ(s.call(), s.result) << s.what;
    EXPECT_EQ(DumpLines(m.bar), s.dump) << s.what;
  }
  // The pop-up deleted with its parent entry is gone with its own pop-up.
  ASSERT_TRUE(DeleteMenu(m.bar, 1, MF_BYPOSITION));
  // A count of -1 marks a handle that is no longer a menu. RemoveMenu only detached cards earlier,
  // which let it go in again; DeleteMenu destroys it and, through it, category.
  EXPECT_EQ(GetMenuItemCount(m.cards), -1);
  EXPECT_EQ(GetMenuItemCount(m.category), -1);
  // Four entries from the constructor plus the separator inserted before command 103 make five.
  EXPECT_EQ(GetMenuItemCount(m.file), 5);
  EXPECT_TRUE(DestroyMenu(m.bar));
  EXPECT_EQ(GetMenuItemCount(m.file), -1) << "DestroyMenu takes the pop-ups along";
  // All four menus of RackMenus must be gone by now, two through DeleteMenu and two through
  // DestroyMenu. A menu that lost its parent without being destroyed would still be counted.
  EXPECT_EQ(platform::user::menus::LiveCount(), 0u);
}

// The rows share one menu and depend on their order: the second expects MF_GRAYED because the
// first grayed command 1000.
TEST_F(MenuTest, EnableAndCheckReturnThePreviousStateOrMinusOne) {
  RackMenus m;
  InsertMenu(m.bar, 1, MF_BYPOSITION | MF_POPUP, AsId(m.cards), "&Cards");
  struct Case {
    const char* what;
    HMENU menu;
    UINT item;
    UINT flags;
    // The state before the call, or -1 when nothing was found. MF_ENABLED is 0, so a zero result
    // means an enabled item and not a failure.
    BOOL before;
  };
  // The bar has three entries here, File, Cards and About, so position 3 is the first one that
  // doesn't exist.
  const Case enables[] = {
      {"by command, two pop-ups deep", m.bar, 1000, MF_BYCOMMAND | MF_GRAYED, MF_ENABLED},
      {"again: it was grayed", m.bar, 1000, MF_BYCOMMAND | MF_ENABLED, MF_GRAYED},
      {"a grayed item enabled", m.bar, 102, MF_BYCOMMAND | MF_ENABLED, MF_GRAYED},
      {"disabled keeps its own bit", m.bar, 103, MF_BYCOMMAND | MF_DISABLED, MF_ENABLED},
      {"a pop-up by position", m.bar, 1, MF_BYPOSITION | MF_GRAYED, MF_ENABLED},
      {"the id of a pop-up is no command", m.bar, AsId(m.cards), MF_BYCOMMAND | MF_GRAYED, -1},
      {"no such command", m.bar, 4242, MF_BYCOMMAND | MF_GRAYED, -1},
      {"no such position", m.bar, 3, MF_BYPOSITION | MF_GRAYED, -1},
      {"not a menu", reinterpret_cast<HMENU>(uintptr_t(0x7777)), 0, MF_BYPOSITION, -1},
  };
  for (const Case& c : enables) EXPECT_EQ(EnableMenuItem(c.menu, c.item, c.flags), c.before) << c.what;
  // GetMenuState keeps disabled apart from grayed, while the dump, checked at the end of this
  // test, prints both as grayed.
  EXPECT_EQ(GetMenuState(m.bar, 103, MF_BYCOMMAND), UINT(MF_DISABLED));
  EXPECT_EQ(CheckMenuItem(m.bar, 104, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  // The same item as in the line before, reached as position 0 of its own pop-up instead of by
  // command from the bar. It reports the check mark just set and clears it again.
  EXPECT_EQ(CheckMenuItem(m.file, 0, MF_BYPOSITION | MF_UNCHECKED), MF_CHECKED);
  // MF_BYCOMMAND is 0, so leaving it out still searches by command.
  EXPECT_EQ(CheckMenuItem(m.bar, 4242, MF_CHECKED), -1);
  CheckMenuItem(m.bar, 1000, MF_CHECKED);
  EXPECT_EQ(DumpLines(m.cards),
            (Lines{"item id=123 text=\"&Next Category\" enabled", "popup text=\"Birthday\" enabled",
                   "  item id=1000 text=\"Happy Day\" enabled checked"}));
  EXPECT_EQ(DumpLines(m.bar)[5], "popup text=\"&Cards\" grayed");
  EXPECT_EQ(DumpLines(m.bar)[4], "  item id=103 text=\"E&xit\" grayed") << "disabled counts as grayed";
}

// Lookups by command start at the bar and go down into its pop-ups; lookups by position stay in
// the menu given.
TEST_F(MenuTest, QueriesAnswerForItemsPopupsAndBadArguments) {
  RackMenus m;
  char text[32];
  EXPECT_EQ(GetMenuItemCount(m.file), 4);
  EXPECT_EQ(GetMenuItemID(m.file, 0), 104u);
  EXPECT_EQ(GetMenuItemID(m.file, 1), 0u) << "a separator";
  EXPECT_EQ(GetMenuItemID(m.bar, 0), UINT(-1)) << "a pop-up";
  // File has entries 0 to 3, so 4 is just past the end. It and a negative position give the same
  // -1 as a pop-up does.
  EXPECT_EQ(GetMenuItemID(m.file, 4), UINT(-1));
  EXPECT_EQ(GetMenuItemID(m.file, -1), UINT(-1));
  EXPECT_EQ(GetSubMenu(m.bar, 0), m.file);
  EXPECT_EQ(GetSubMenu(m.bar, 1), nullptr);
  // For a pop-up the high byte holds its number of entries and the low byte its flags: 4 entries
  // give 0x400, and with MF_POPUP that is 0x410.
  EXPECT_EQ(GetMenuState(m.bar, 0, MF_BYPOSITION), UINT(4 << 8 | MF_POPUP));
  EXPECT_EQ(GetMenuState(m.bar, 102, MF_BYCOMMAND), UINT(MF_GRAYED));
  EXPECT_EQ(GetMenuState(m.file, 1, MF_BYPOSITION), UINT(MF_SEPARATOR));
  EXPECT_EQ(GetMenuState(m.bar, 55, MF_BYCOMMAND), UINT(-1));
  // The length counts the ampersand and the three dots but not the terminating zero.
  EXPECT_EQ(GetMenuString(m.bar, 104, text, sizeof text, MF_BYCOMMAND), 13);
  EXPECT_STREQ(text, "&Open Card...");
  // A size of 4 leaves room for three characters and the terminating zero, so "&File" becomes
  // "&Fi".
  EXPECT_EQ(GetMenuString(m.bar, 0, text, 4, MF_BYPOSITION), 3) << "cut to the buffer";
  EXPECT_STREQ(text, "&Fi");
  EXPECT_EQ(GetMenuString(m.bar, 55, text, sizeof text, MF_BYCOMMAND), 0);
}

TEST_F(MenuTest, ModifyMenuReplacesTextCommandAndPopup) {
  RackMenus m;
  // The entry keeps its place, position 3 of File, but takes a new id. Afterwards 146 is found
  // there and 103 is found nowhere.
  ASSERT_TRUE(ModifyMenu(m.bar, 103, MF_BYCOMMAND | MF_STRING, 146, "&Show Controls"));
  EXPECT_EQ(GetMenuItemID(m.file, 3), 146u);
  EXPECT_EQ(GetMenuState(m.bar, 103, MF_BYCOMMAND), UINT(-1));
  EXPECT_EQ(DumpLines(m.file).back(), "item id=146 text=\"&Show Controls\" enabled");
  // A plain item becomes a pop-up, and the pop-up gives way to an item again.
  ASSERT_TRUE(ModifyMenu(m.bar, 1, MF_BYPOSITION | MF_POPUP, AsId(m.cards), "&Cards"));
  EXPECT_EQ(GetSubMenu(m.bar, 1), m.cards);
  ASSERT_TRUE(ModifyMenu(m.bar, 1, MF_BYPOSITION | MF_STRING, 106, "&About"));
  // Replacing a pop-up entry destroys the pop-up, as DeleteMenu does, so the cards handle can't be
  // used again.
  EXPECT_EQ(GetMenuItemCount(m.cards), -1) << "the pop-up it held is destroyed";
  EXPECT_EQ(DumpLines(m.bar).back(), kAboutLines.back());
  EXPECT_FALSE(ModifyMenu(m.bar, 77, MF_BYCOMMAND, 1, "x"));
}

TEST_F(MenuTest, RefusesLoopsForeignHandlesAndUnsupportedKinds) {
  RackMenus m;
  const HMENU bogus = reinterpret_cast<HMENU>(uintptr_t(0x7777));
  EXPECT_FALSE(AppendMenu(m.file, MF_POPUP, AsId(m.file), "Self"));
  // Accepting this would make a ring, cards to category to cards, and a recursive walk such as a
  // dump or a destroy would never end.
  EXPECT_FALSE(AppendMenu(m.category, MF_POPUP, AsId(m.cards), "Loop")) << "cards holds category";
  EXPECT_FALSE(AppendMenu(m.file, MF_POPUP, AsId(bogus), "Nothing"));
  EXPECT_FALSE(AppendMenu(bogus, MF_STRING, 1, "x"));
  EXPECT_FALSE(AppendMenu(m.file, MF_BITMAP, 1, nullptr));
  EXPECT_FALSE(AppendMenu(m.file, MF_OWNERDRAW, 1, nullptr));
  // Still the four entries from the constructor: a refused call must not leave a half-made entry
  // behind.
  EXPECT_EQ(GetMenuItemCount(m.file), 4);
  EXPECT_FALSE(DestroyMenu(bogus));
  EXPECT_FALSE(DestroyMenu(nullptr));
  HWND w = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
  EXPECT_FALSE(SetMenu(w, bogus));
  EXPECT_EQ(GetMenu(w), nullptr);
}

TEST_F(MenuTest, LoadMenuBuildsTheRegisteredTemplate) {
  using resources::Item;
  using resources::Popup;
  using resources::Separator;
  // The name is registered in capitals and loaded below in small letters, so the lookup must
  // ignore case.
  resources::RegisterMenu("MAIN_MENU",
                          resources::Menu{{Popup("&File", {Item("&Open Card...", 104), Separator(),
                                                           Item("&Close", 102, MF_GRAYED),
                                                           Popup("&More", {Item("&One", 1, MF_CHECKED)})}),
                                           Item("&About", 106)}});
  HMENU menu = LoadMenu(WordToHandle<HINSTANCE>(1), "main_menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(DumpLines(menu), (Lines{"popup text=\"&File\" enabled",
                                    "  item id=104 text=\"&Open Card...\" enabled",
                                    "  separator",
                                    "  item id=102 text=\"&Close\" grayed",
                                    "  popup text=\"&More\" enabled",
                                    "    item id=1 text=\"&One\" enabled checked",
                                    "item id=106 text=\"&About\" enabled"}));
  HMENU again = LoadMenu(WordToHandle<HINSTANCE>(1), "MAIN_MENU");
  EXPECT_NE(again, menu) << "every load is a menu of its own";
  EXPECT_EQ(LoadMenu(WordToHandle<HINSTANCE>(1), "NO_SUCH_MENU"), nullptr);
  resources::ClearProgramResources();
}

TEST_F(MenuTest, TheBarTakesRoomAndWrapsWhenTheWindowIsNarrow) {
  RackMenus m;
  InsertMenu(m.bar, 1, MF_BYPOSITION | MF_POPUP, AsId(m.cards), "&Cards");
  HWND w = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 200);
  RECT before, after, narrow;
  GetClientRect(w, &before);
  ASSERT_TRUE(SetMenu(w, m.bar));
  EXPECT_EQ(GetMenu(w), m.bar);
  GetClientRect(w, &after);
  const int row = GetSystemMetrics(SM_CYMENU);
  // The outer size is the same in both measurements, so the loss of client height is exactly what
  // the bar takes.
  EXPECT_EQ(before.bottom - after.bottom, row + 1) << "one row and the line under it";
  // So narrow that no two entries fit on a row: three rows.
  MoveWindow(w, 0, 0, 80, 200, TRUE);
  RECT wr;
  GetWindowRect(w, &wr);
  GetClientRect(w, &narrow);
  RECT adjusted{0, 0, 0, 0};
  // FALSE leaves the menu out, so adjusting an empty rectangle yields the height of the borders
  // and caption alone.
  AdjustWindowRect(&adjusted, WS_OVERLAPPEDWINDOW, FALSE);
  // Outer height less frame less client height is the height of the bar. The line under it is
  // counted once, not once per row.
  EXPECT_EQ((wr.bottom - wr.top) - (adjusted.bottom - adjusted.top) - narrow.bottom, 3 * row + 1);
  // Taking an entry out and redrawing the bar gives the room back.
  MoveWindow(w, 0, 0, 400, 200, TRUE);
  // Null detaches the whole bar. The window must first be back at 400 by 200, or the client height
  // couldn't be compared with the first one.
  SetMenu(w, nullptr);
  GetClientRect(w, &after);
  EXPECT_EQ(after.bottom, before.bottom);
}

TEST_F(MenuTest, AWindowDestroysItsMenuBar) {
  RackMenus m;
  HWND w = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
  SetMenu(w, m.bar);
  // Neither this menu nor cards is attached to the window, so both must outlive it. An empty live
  // menu counts 0, a destroyed one -1.
  HMENU kept = CreatePopupMenu();
  DestroyWindow(w);
  EXPECT_EQ(GetMenuItemCount(m.bar), -1);
  EXPECT_EQ(GetMenuItemCount(m.file), -1);
  EXPECT_EQ(GetMenuItemCount(m.cards), 2) << "not in the bar: the program's own";
  EXPECT_EQ(GetMenuItemCount(kept), 0);
}

}  // namespace
}  // namespace menutest
