// The card editor over a stand-in for the rack: its windows and their places, the
// menus it adds, walking the items with the dialog's buttons, the end of card, the
// Cards menu, hiding the balloon and the controls, the refusals, and leaving.
#include "app_fixture.h"

#include "card/element_payloads.h"

#include "card/BaseData.h"
#include "card/EditorCommands.h"
#include "card/EditorControls.h"
#include "editor/CardEdit.h"

#include <win16/dialogs.h>
#include <win16/menus.h>

namespace apptest {
namespace {

using cardtest::AddMask;
using cardtest::AddPicture;
using cardtest::CCardWriter;
using cardtest::Editable;
using cardtest::PictureAt;
using cardtest::R;

CCardEdit* g_pEditor = nullptr;
int g_nReturns = 0;

// What the rack does for the editor: hands it every command but 134, and its
// WM_INITMENU.
LRESULT CALLBACK StandInRackProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && g_pEditor) {
    if (LOWORD(wParam) == CMD_RETURN) {
      ++g_nReturns;
      return 0;
    }
    return g_pEditor->OnCommand(LOWORD(wParam), lParam);
  }
  if (msg == WM_INITMENU && g_pEditor && g_pEditor->m_hwndCard)
    return SendMessage(g_pEditor->m_hwndCard, msg, wParam, lParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class EditorWindow : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    StartWindowing();
    WNDCLASS wc{};
    wc.lpfnWndProc = StandInRackProc;
    wc.cbWndExtra = 4;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "StandInRack";
    ASSERT_NE(RegisterClass(&wc), 0);
    rack_ = CreateWindow("StandInRack", "Vandor Zinnias", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                         kWidth, kHeight, nullptr, nullptr, Instance(), nullptr);
    ASSERT_NE(rack_, nullptr);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, CMD_OPEN_CARD, "&Open Card...");
    AppendMenu(file, MF_STRING, CMD_TOBBO, "Hide &Tobbo");
    AppendMenu(file, MF_STRING, CMD_EXIT, "E&xit");
    AppendMenu(bar, MF_POPUP, UINT(reinterpret_cast<uintptr_t>(file)), "&File");
    AppendMenu(bar, MF_POPUP, UINT(reinterpret_cast<uintptr_t>(CreatePopupMenu())), "&Help");
    SetMenu(rack_, bar);
    MakeDirs(root_ + "/c/ART");
    WriteFile(root_ + "/c/ART/noeditbl.bmp", SolidBmp(40, 30, 255, 255, 0));
    g_nReturns = 0;
  }
  void TearDown() override {
    Close();
    DestroyWindow(rack_);
    AppTest::TearDown();
  }
  void Close() {
    delete g_pEditor;
    g_pEditor = nullptr;
    Pump();
  }
  // A card of a full-card picture "Front" (red, brings the palette), a text
  // "Message" and the end of card.
  std::string GoodCard() {
    CCardWriter b;
    const cardbuild::CardBlock back =
        AddPicture(b, 640, 480, [](int, int) { return uint8_t(1); },
                   [](int i) { return i == 1 ? 0xFF0000u : 0x202020u; });
    cardbuild::TextAtom text;
    text.flags = 1;
    text.rect = R(50, 50, 70, 150);
    text.height = 16;
    text.mask = AddMask(b, 100, 20, [](int x, int) { return x < 50; });
    text.fontName = "Arial";
    text.name = "Message";
    b.Add(0, PictureAt(0x8001, R(0, 0, 480, 640), back, {}, "", "Front"));
    b.Add(60, text).Add(60, cardbuild::EndOfCardAtom{});
    return Put("CARD.ZNA", b.Card());
  }
  std::string Put(const std::string& name, const cardtest::Bytes& bytes) {
    WriteFile(root_ + "/c/" + name, std::string(bytes.begin(), bytes.end()));
    return "C:\\" + name;
  }
  std::string Put(const std::string& name, const CCardWriter& w) { return Put(name, w.Card());
  }
  bool Open(const std::string& path) {
    g_pEditor = new CCardEdit;
    if (!g_pEditor->Create(rack_, Instance())) return false;
    const bool ok = g_pEditor->Open(path.c_str(), nullptr);
    Pump();
    return ok;
  }
  HWND Button(int id) const { return GetDlgItem(g_pEditor->m_hwndDialog, id); }
  bool Shown(int id) const { return IsWindowVisible(Button(id)); }
  bool Enabled(int id) const { return IsWindowEnabled(Button(id)); }
  // The dialog's buttons that show, in id order.
  std::vector<int> ShownButtons() const {
    std::vector<int> ids;
    for (int id = IDC_RETURN; id <= IDC_END_PREVIOUS; ++id)
      if (Shown(id)) ids.push_back(id);
    return ids;
  }
  std::string MenuText(HMENU menu, UINT pos) const {
    char text[80] = {};
    GetMenuString(menu, pos, text, sizeof text, MF_BYPOSITION);
    return text;
  }
  // What a pressed button does: its command to the dialog, which passes it on.
  void Click(int id) {
    ASSERT_TRUE(IsWindowVisible(Button(id)) && IsWindowEnabled(Button(id))) << id;
    SendMessage(g_pEditor->m_hwndDialog, WM_COMMAND, WPARAM(id),
                LPARAM(reinterpret_cast<intptr_t>(Button(id))));
    Pump();
  }

  HWND rack_ = nullptr;
};

TEST_F(EditorWindow, OpensOverTheRackWithItsWindowsMenusAndFirstItem) {
  ASSERT_TRUE(Open(GoodCard()));
  CCardEdit& e = *g_pEditor;
  RECT client, rc;
  GetClientRect(rack_, &client);
  GetWindowRect(e.m_hwndBackdrop, &rc);
  EXPECT_EQ(rc.right - rc.left, client.right);
  EXPECT_EQ(rc.bottom - rc.top, client.bottom);
  // The client area is lower than 480: the card's bottom lies on its bottom.
  GetWindowRect(e.m_hwndCard, &rc);
  POINT pt = {rc.left, rc.top};
  ScreenToClient(rack_, &pt);
  EXPECT_EQ(pt.x, (client.right - 640) / 2);
  EXPECT_EQ(pt.y, client.bottom - 480);
  EXPECT_EQ(rc.right - rc.left, 640);
  // The dialog at the bottom right of the rack.
  RECT rack, dialog;
  GetWindowRect(rack_, &rack);
  GetWindowRect(e.m_hwndDialog, &dialog);
  EXPECT_TRUE(IsWindowVisible(e.m_hwndDialog));
  EXPECT_EQ(dialog.left, rack.right - rack.left - (dialog.right - dialog.left) - 1);
  EXPECT_EQ(dialog.top, rack.bottom - rack.top - (dialog.bottom - dialog.top) - 1);
  char caption[32];
  GetWindowText(e.m_hwndDialog, caption, sizeof caption);
  EXPECT_STREQ(caption, "Edit Item");

  HMENU bar = GetMenu(rack_);
  ASSERT_EQ(GetMenuItemCount(bar), 5);
  EXPECT_EQ(MenuText(bar, 1), "&Edit");
  EXPECT_EQ(MenuText(bar, 2), "&Cards");
  EXPECT_EQ(MenuText(bar, 3), "C&ontrol");
  HMENU cards = GetSubMenu(bar, 2);
  // Next, Previous, -, Preview, Personalize, -, Front, Message, -, Return.
  ASSERT_EQ(GetMenuItemCount(cards), 10);
  EXPECT_EQ(MenuText(cards, 6), "Front");
  EXPECT_EQ(GetMenuItemID(cards, 6), 1200u);
  EXPECT_EQ(MenuText(cards, 7), "Message");
  EXPECT_EQ(GetMenuItemID(cards, 7), 1201u);
  EXPECT_EQ(GetMenuItemID(cards, 8), UINT(0));  // separator
  EXPECT_EQ(MenuText(cards, 9), "&Return to Mirabel");
  EXPECT_TRUE(GetMenuState(bar, CMD_SOUND_SETTINGS, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(bar, CMD_PERSONALIZE, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(bar, CMD_PREVIOUS_ITEM, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(GetMenuState(bar, CMD_NEXT_ITEM, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(bar, 1, MF_BYPOSITION) & MF_GRAYED);  // Edit: not a text item

  // The picture item: Change (disabled without a camera), Choose, Next, Previous
  // (disabled on the first item), Return; its hint.
  EXPECT_EQ(e.m_pCurrent, e.m_pFirstEditable);
  EXPECT_EQ(ShownButtons(), (std::vector<int>{IDC_RETURN, IDC_PREVIOUS_ITEM, IDC_NEXT_ITEM,
                                              IDC_CHANGE, IDC_CHOOSE}));
  EXPECT_FALSE(Enabled(IDC_CHANGE));
  EXPECT_TRUE(Enabled(IDC_CHOOSE));
  EXPECT_FALSE(Enabled(IDC_PREVIOUS_ITEM));
  EXPECT_TRUE(Enabled(IDC_NEXT_ITEM));
  EXPECT_STREQ(e.m_szHint, "Why not use your own mug to personalize your card?");
  EXPECT_EQ(e.m_bModified, 0);

  // The card window shows the red picture, in the picture's palette.
  GetWindowRect(e.m_hwndCard, &rc);
  EXPECT_EQ(Pixel(rc.left + 300, rc.top + 200), 0xFF0000u);
}

TEST_F(EditorWindow, NextAndPreviousWalkTheItemsToTheEndOfCard) {
  ASSERT_TRUE(Open(GoodCard()));
  CCardEdit& e = *g_pEditor;
  Click(IDC_NEXT_ITEM);
  ASSERT_EQ(e.m_pCurrent->m_nType, 9);
  EXPECT_EQ(ShownButtons(), (std::vector<int>{IDC_RETURN, IDC_PREVIOUS_ITEM, IDC_NEXT_ITEM}));
  EXPECT_TRUE(Enabled(IDC_PREVIOUS_ITEM));
  EXPECT_STREQ(e.m_szHint, "Type in your own personal message above at the blinking cursor.");
  HMENU bar = GetMenu(rack_);
  EXPECT_FALSE(GetMenuState(bar, 1, MF_BYPOSITION) & MF_GRAYED);  // Edit, for a text
  EXPECT_TRUE(GetMenuState(bar, CMD_CHANGE, MF_BYCOMMAND) & MF_GRAYED);

  // The end of card: five buttons, Previous Item the default, no Next Item.
  e.OnCommand(CMD_NEXT_ITEM, 0);
  Pump();
  ASSERT_EQ(e.m_pCurrent->m_nType, 0);
  EXPECT_EQ(ShownButtons(), (std::vector<int>{IDC_RETURN, IDC_SAVE_MAC, IDC_SAVE_WIN, IDC_PREVIEW,
                                              IDC_END_PREVIOUS}));
  EXPECT_EQ(LOWORD(SendMessage(e.m_hwndDialog, DM_GETDEFID, 0, 0)), IDC_END_PREVIOUS);
  EXPECT_STREQ(e.m_szHint,
               "Now that you've personalized your greeting, choose a format to save your Zinnia.");
  EXPECT_TRUE(GetMenuState(bar, CMD_NEXT_ITEM, MF_BYCOMMAND) & MF_GRAYED);
  // Next on the last item does nothing.
  e.OnCommand(CMD_NEXT_ITEM, 0);
  EXPECT_EQ(e.m_pCurrent->m_nType, 0);

  Click(IDC_END_PREVIOUS);
  EXPECT_EQ(e.m_pCurrent->m_nType, 9);
  EXPECT_EQ(LOWORD(SendMessage(e.m_hwndDialog, DM_GETDEFID, 0, 0)), IDC_NEXT_ITEM);
  e.OnCommand(CMD_PREVIOUS_ITEM, 0);
  EXPECT_EQ(e.m_pCurrent, e.m_pFirstEditable);
  e.OnCommand(CMD_PREVIOUS_ITEM, 0);  // nothing before the first
  EXPECT_EQ(e.m_pCurrent, e.m_pFirstEditable);

  // The Cards menu's items jump to their elements.
  e.OnCommand(1201, 0);
  EXPECT_EQ(e.m_pCurrent->m_nType, 9);
  e.OnCommand(1200, 0);
  EXPECT_EQ(e.m_pCurrent, e.m_pFirstEditable);
  e.OnCommand(1209, 0);  // no such element
  EXPECT_EQ(e.m_pCurrent, e.m_pFirstEditable);
}

TEST_F(EditorWindow, BalloonAreaAndControlsHideAndShow) {
  ASSERT_TRUE(Open(GoodCard()));
  CCardEdit& e = *g_pEditor;
  RECT before, after, button0, button1;
  GetWindowRect(e.m_hwndDialog, &before);
  GetWindowRect(Button(IDC_NEXT_ITEM), &button0);
  e.OnCommand(CMD_TOBBO, 0);
  GetWindowRect(e.m_hwndDialog, &after);
  GetWindowRect(Button(IDC_NEXT_ITEM), &button1);
  EXPECT_EQ(after.right - after.left, before.right - before.left - 228);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(button1.left, button0.left - 228);
  EXPECT_EQ(button1.top, button0.top);
  HMENU bar = GetMenu(rack_);
  char text[40];
  GetMenuString(bar, CMD_TOBBO, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Show &Tobbo");
  e.OnCommand(CMD_TOBBO, 0);
  GetWindowRect(e.m_hwndDialog, &after);
  GetWindowRect(Button(IDC_NEXT_ITEM), &button1);
  EXPECT_TRUE(EqualRect(&after, &before));
  EXPECT_TRUE(EqualRect(&button1, &button0));
  GetMenuString(bar, CMD_TOBBO, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Hide &Tobbo");

  e.OnCommand(CMD_HIDE_CONTROLS, 0);
  EXPECT_FALSE(IsWindowVisible(e.m_hwndDialog));
  GetMenuString(bar, CMD_SHOW_CONTROLS, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Show Controls");
  e.OnCommand(CMD_SHOW_CONTROLS, 0);
  EXPECT_TRUE(IsWindowVisible(e.m_hwndDialog));
  GetMenuString(bar, CMD_HIDE_CONTROLS, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Hide Controls");

  // Return asks the rack to leave personalize mode.
  Click(IDC_RETURN);
  EXPECT_EQ(g_nReturns, 1);
}

TEST_F(EditorWindow, TheCardWindowIsCentredOrBottomAligned) {
  struct Case {
    int width, height;  // the rack's client area
    POINT want;         // the card window's place in it
  };
  const Case cases[] = {{800, 600, {80, 60}}, {640, 400, {0, -80}}, {600, 480, {-20, 0}}};
  for (const Case& c : cases) {
    const HWND rack = CreateWindow("StandInRack", "", WS_POPUP | WS_VISIBLE, 0, 0, c.width, c.height,
                                   nullptr, nullptr, Instance(), nullptr);
    CCardEdit editor;
    ASSERT_TRUE(editor.Create(rack, Instance()));
    RECT rc;
    GetWindowRect(editor.m_hwndCard, &rc);
    POINT pt = {rc.left, rc.top};
    ScreenToClient(rack, &pt);
    EXPECT_EQ(pt.x, c.want.x) << c.width << " x " << c.height;
    EXPECT_EQ(pt.y, c.want.y) << c.width << " x " << c.height;
    EXPECT_EQ(rc.right - rc.left, 640);
    EXPECT_EQ(rc.bottom - rc.top, 480);
    DestroyWindow(rack);
  }
}

TEST_F(EditorWindow, CommandsWaitUntilTheCardIsLoaded) {
  // Return to Mirabel arriving while the card loads would delete the editor under
  // its own loading loop: it is held back until the card is loaded.
  const std::string path = GoodCard();
  g_pEditor = new CCardEdit;
  ASSERT_TRUE(g_pEditor->Create(rack_, Instance()));
  PostMessage(rack_, WM_COMMAND, CMD_RETURN, 0);
  ASSERT_TRUE(g_pEditor->Open(path.c_str(), nullptr));
  EXPECT_EQ(g_nReturns, 0);
  Pump();
  EXPECT_EQ(g_nReturns, 1);
}

TEST_F(EditorWindow, LeavingRestoresTheMenuBarAndDeletesThePreviewFile) {
  ASSERT_TRUE(Open(GoodCard()));
  const HWND card = g_pEditor->m_hwndCard;
  const HWND dialog = g_pEditor->m_hwndDialog;
  WriteFile(root_ + "/t/tempprev.crd", "x");
  Close();
  HMENU bar = GetMenu(rack_);
  ASSERT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(MenuText(bar, 0), "&File");
  EXPECT_EQ(MenuText(bar, 1), "&Help");
  EXPECT_FALSE(IsWindow(card));
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(Exists(root_ + "/t/tempprev.crd"));
}

TEST_F(EditorWindow, CardsThatCannotBeEditedAreRefused) {
  CCardWriter onlyEnd;
  onlyEnd.Add(0, cardbuild::EndOfCardAtom{});
  EXPECT_FALSE(Open(Put("END.ZNA", onlyEnd)));
  EXPECT_EQ(g_pEditor->m_nLoadResult, CARD_LOAD_NOT_EDITABLE);
  EXPECT_NE(FindWindow("AboutClass", "Warning"), nullptr);
  Close();
  // The menus went with the editor.
  EXPECT_EQ(GetMenuItemCount(GetMenu(rack_)), 2);

  CCardWriter failing;
  failing.Add(0, Editable("a")).Atom(0, 5, cardtest::Bytes(4, 0));
  failing.Add(0, Editable("b")).Add(0, cardbuild::EndOfCardAtom{});
  EXPECT_FALSE(Open(Put("BAD.ZNA", failing)));
  EXPECT_EQ(g_pEditor->m_nLoadResult, CARD_LOAD_ELEMENT_FAILED);
  Close();

  EXPECT_FALSE(Open(Put("NONE.ZNA", cardtest::Bytes(2000, 7))));
  EXPECT_EQ(g_pEditor->m_nLoadResult, CARD_LOAD_FORMAT_ERROR);
}

}  // namespace
}  // namespace apptest
