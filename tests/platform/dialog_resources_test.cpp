// The resource registry: names and numbers, strings, bitmaps, icons, and the
// templates kept for menus and accelerators.
#include "dialog_test_fixture.h"

#include <cstring>

namespace dlgtest {
namespace {

using namespace resources;

class Resources : public DialogTest {};

TEST_F(Resources, NamesIgnoreCaseAndNumbersMayBeWrittenWithAHash) {
  Dialog a;
  a.caption = "by name";
  Dialog b;
  b.caption = "by number";
  RegisterDialog("Select_Area", a);
  RegisterDialog(MAKEINTRESOURCE(500), b);
  // MAKEINTRESOURCE puts the number into the pointer itself, so such a name must not be printed or
  // read as text; the failure message shows the caption instead. "#500" is the written form of
  // that number, "500" is an ordinary name, and "#5x" matches nothing.
  struct Case {
    LPCSTR name;
    const char* caption;  // nullptr: not found
  } cases[] = {{"SELECT_AREA", "by name"}, {"select_area", "by name"},
               {MAKEINTRESOURCE(500), "by number"}, {"#500", "by number"},
               {"500", nullptr},  // a name, not a number
               {MAKEINTRESOURCE(501), nullptr}, {"#5x", nullptr}};
  for (const Case& c : cases) {
    const Dialog* d = FindDialog(Instance(), c.name);
    if (!c.caption) {
      EXPECT_EQ(d, nullptr);
    } else {
      ASSERT_NE(d, nullptr) << c.caption;
      EXPECT_EQ(d->caption, c.caption);
    }
  }
  b.caption = "again";
  // The entry was first registered as a number and is replaced here through its written form, so
  // both spellings must lead to the same entry when registering as well as when finding.
  RegisterDialog("#500", b);
  EXPECT_EQ(FindDialog(Instance(), MAKEINTRESOURCE(500))->caption, "again") << "replaced";
  // The platform's own come with instance NULL and stay apart from the program's.
  Dialog sys;
  sys.caption = "system";
  // The same name now exists on both sides. A null instance finds the system's dialog and the
  // program's instance finds its own.
  RegisterSystemDialog("SELECT_AREA", sys);
  EXPECT_EQ(FindDialog(nullptr, "SELECT_AREA")->caption, "system");
  EXPECT_EQ(FindDialog(Instance(), "SELECT_AREA")->caption, "by name");
  ClearProgramResources();
  EXPECT_EQ(FindDialog(Instance(), MAKEINTRESOURCE(500)), nullptr);
  // The call that gave "by name" a moment ago now gives "system": a lookup for the program falls
  // back on the system's entry when the program has none. Number 500 has no such entry, so it
  // gives null.
  EXPECT_EQ(FindDialog(Instance(), "SELECT_AREA")->caption, "system") << "only the program's go";
}

TEST_F(Resources, LoadStringCutsToTheBuffer) {
  RegisterStrings({{400, "Why not use your own mug to personalize your card?"}, {402, ""}});
  char buffer[16];
  // The size includes the terminating zero: 16 bytes hold 15 characters, and a size of 1 holds
  // only the terminator. A registered empty string and an unknown id look the same to the caller,
  // 0 copied and an empty buffer.
  struct Case {
    UINT id;
    int size;
    int copied;
    const char* text;
  } cases[] = {{400, 16, 15, "Why not use you"},
               {400, 1, 0, ""},
               {402, 16, 0, ""},
               {999, 16, 0, ""}};
  for (const Case& c : cases) {
    // Filling the buffer first shows up a missing terminator, and also a call that returns 0
    // without emptying the buffer.
    std::memset(buffer, 'z', sizeof(buffer));
    EXPECT_EQ(LoadString(Instance(), c.id, buffer, c.size), c.copied) << c.id;
    EXPECT_STREQ(buffer, c.text) << c.id;
  }
  // With no room even for the terminator, or with no buffer at all, the result is 0.
  EXPECT_EQ(LoadString(Instance(), 400, buffer, 0), 0);
  EXPECT_EQ(LoadString(Instance(), 400, nullptr, 16), 0);
}

// 32 x 16, colour 0 white and 1 black: a black square in the top-left corner.
Bitmap Arrow() {
  std::vector<std::string> rows(16, std::string(32, 'w'));
  // Only the first four characters of the first four rows turn black. An image that is neither
  // symmetric left to right nor top to bottom shows up a flip in the loader.
  for (int y = 0; y < 4; ++y) rows[size_t(y)].replace(0, 4, "kkkk");
  // The order of this list sets the colour numbers, so 'w' becomes 0 and 'k' becomes 1.
  return Bitmap{PackedDibFromRows(rows, {{'w', RGB(255, 255, 255)}, {'k', RGB(0, 0, 0)}})};
}

TEST_F(Resources, BitmapsComeFromPackedDibs) {
  RegisterBitmap("LEFT_ARROW_BITMAP", Arrow());
  HBITMAP h = LoadBitmap(Instance(), "left_arrow_bitmap");
  ASSERT_NE(h, nullptr);
  BITMAP bm{};
  // GetObject returns the number of bytes it filled in, so the full structure size means that each
  // field may be read.
  ASSERT_EQ(GetObject(h, sizeof(bm), &bm), int(sizeof(bm)));
  EXPECT_EQ(bm.bmWidth, 32);
  EXPECT_EQ(bm.bmHeight, 16);
  EXPECT_EQ(bm.bmBitsPixel, 1) << "black and white stays monochrome";
  HDC mem = CreateCompatibleDC(nullptr);
  // Pixels can only be read while the bitmap is selected into a device context. The old object
  // goes back in before the deletes, because a bitmap should not be deleted while it is selected.
  HGDIOBJ old = SelectObject(mem, h);
  EXPECT_EQ(GetPixel(mem, 1, 1), RGB(0, 0, 0)) << "row 0 is the top";
  EXPECT_EQ(GetPixel(mem, 5, 1), RGB(255, 255, 255));
  // Row 14 mirrors row 1 (15 - 14 = 1), so this pixel would be black if the image were upside
  // down.
  EXPECT_EQ(GetPixel(mem, 1, 14), RGB(255, 255, 255));
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(h);

  RegisterBitmap("COLOURS", Bitmap{PackedDibFromRows({"rg", "bw"}, {{'r', RGB(255, 0, 0)},
                                                                    {'g', RGB(0, 255, 0)},
                                                                    {'b', RGB(0, 0, 255)},
                                                                    {'w', RGB(255, 255, 255)}})});
  h = LoadBitmap(Instance(), "COLOURS");
  ASSERT_NE(h, nullptr);
  mem = CreateCompatibleDC(nullptr);
  old = SelectObject(mem, h);
  // The green and blue corners are enough to show up a mix-up: with the rows flipped this pixel
  // would be white, and with red and blue exchanged the next one would be red.
  EXPECT_EQ(GetPixel(mem, 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(mem, 0, 1), RGB(0, 0, 255));
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(h);

  // Broken data gives no bitmap.
  std::vector<BYTE> cut = Arrow().packedDib;
  // Only the end of the pixel data is lost. The header still promises 16 rows, so the loader has
  // to compare the size it needs with the bytes it has.
  cut.resize(cut.size() - 10);
  RegisterBitmap("CUT", Bitmap{cut});
  RegisterBitmap("EMPTY", Bitmap{});
  std::vector<BYTE> tooWide = Arrow().packedDib;
  // The width is stored low byte first from byte 4, so setting these two bytes turns 32 into 65535
  // while the data keeps its length.
  tooWide[4] = 0xFF;  // width 0x...FF: far more pixels than bytes
  tooWide[5] = 0xFF;
  RegisterBitmap("WIDE", Bitmap{tooWide});
  for (const char* name : {"CUT", "EMPTY", "WIDE", "NONE"})
    EXPECT_EQ(LoadBitmap(Instance(), name), nullptr) << name;
}

TEST_F(Resources, IconsDrawThroughTheirMask) {
  // 32 x 32: a red square in the middle, transparent around it.
  std::vector<std::string> image(32, std::string(32, '.')), mask(32, std::string(32, '1'));
  for (int y = 8; y < 24; ++y) {
    // Rows and columns 8 to 23 are red and have mask 0, which lets the image cover the background.
    // Elsewhere mask 1 keeps the background and the image is black, so it adds nothing to it.
    image[size_t(y)].replace(8, 16, std::string(16, 'r'));
    mask[size_t(y)].replace(8, 16, std::string(16, '0'));
  }
  RegisterIcon("APP_ICON", Icon{PackedDibFromRows(image, {{'.', RGB(0, 0, 0)}, {'r', RGB(255, 0, 0)}}),
                                PackedDibFromRows(mask, {{'0', RGB(0, 0, 0)}, {'1', RGB(255, 255, 255)}})});
  HICON icon = LoadIcon(Instance(), "App_Icon");
  ASSERT_NE(icon, nullptr);
  // Loading the icon again must give the same handle, which is also what the dialog's static is
  // compared with at the end.
  EXPECT_EQ(LoadIcon(Instance(), "APP_ICON"), icon) << "shared";
  EXPECT_EQ(LoadIcon(Instance(), "OTHER"), nullptr);
  EXPECT_NE(LoadIcon(nullptr, IDI_EXCLAMATION), nullptr) << "the system's";

  // A popup at the origin without border or caption, so positions in its client area are also
  // screen positions, and drawing at 10, 10 can be checked with Pixel at the same numbers.
  HWND w = Top(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);  // white background
  // The window has to paint its background before the icon is drawn, or a later paint would wipe
  // the icon out.
  Pump();
  HDC dc = GetDC(w);
  EXPECT_TRUE(DrawIcon(dc, 10, 10, icon));
  EXPECT_FALSE(DrawIcon(dc, 10, 10, nullptr));
  ReleaseDC(w, dc);
  // The point 16 pixels into the icon lies in the red square (8 to 23); the one 2 pixels in lies
  // outside it.
  EXPECT_EQ(Pixel(10 + 16, 10 + 16), Rgb(255, 0, 0));
  EXPECT_EQ(Pixel(10 + 2, 10 + 2), Rgb(255, 255, 255)) << "the background shows through";

  // An icon static of a dialog names its icon.
  Dialog t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.x = 50;
  t.cx = 60;
  t.cy = 60;
  t.items = {IconStatic("APP_ICON", 1, 4, 4)};
  HWND dlg = Open("ICONS", t);
  ASSERT_NE(dlg, nullptr);
  // The static must have looked its icon up by name among the program's icons and hold the same
  // shared handle.
  EXPECT_EQ(SendDlgItemMessage(dlg, 1, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(icon));
}

TEST_F(Resources, MenuAndAcceleratorTemplatesAreKeptAsGiven) {
  RegisterMenu("MAIN_MENU",
               Menu{{Popup("&File", {Item("&Open...", 101), Separator(), Item("E&xit", 102)}),
                     Popup("&Help", {Item("&About", 106, MF_GRAYED | MF_CHECKED)})}});
  RegisterAccelerators("KEYS", AcceleratorTable{{{FVIRTKEY | FCONTROL, 'T', 140},
                                                 {FVIRTKEY | FALT, 'V', 300}}});
  // Found by a lower-case name, as with dialogs. The ASSERT lines on pointers and sizes come
  // before the indexing that depends on them.
  const Menu* m = FindMenu(Instance(), "main_menu");
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->items.size(), 2u);
  // Flags are compared for equality, not tested bit by bit, so an extra flag added while
  // registering would fail too.
  EXPECT_EQ(m->items[0].flags, UINT(MF_POPUP));
  ASSERT_EQ(m->items[0].items.size(), 3u);
  EXPECT_EQ(m->items[0].items[1].flags, UINT(MF_SEPARATOR));
  EXPECT_EQ(m->items[0].items[2].text, "E&xit");
  EXPECT_EQ(m->items[1].items[0].flags, UINT(MF_GRAYED | MF_CHECKED));
  const AcceleratorTable* a = FindAccelerators(Instance(), "KEYS");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->entries.size(), 2u);
  // The second entry is read, so the order of the table must be kept as well.
  EXPECT_EQ(a->entries[1].command, 300);
  EXPECT_EQ(a->entries[1].flags, FVIRTKEY | FALT);
}

}  // namespace
}  // namespace dlgtest
