// The clipboard: holding it open, ownership, text with CR LF going round, data freed
// by EmptyClipboard and by replacement, palettes copied, rendering on request.
#include "user_fixture.h"

#include <win16/clipboard.h>
#include <win16/kernel.h>

#include <cstring>
#include <string>

namespace usertest {
namespace {

// Two visible top-level windows stand in for two programs sharing the clipboard: one opens,
// empties, fills and closes it, the other opens it and looks at what is there. Ownership comes
// from EmptyClipboard and not from opening, so the tests empty right after they open and before
// they set data. A memory block that is accepted belongs to the clipboard from then on, while a
// palette or bitmap is copied and the caller keeps its own. Whether something was freed is found
// by asking for the size, entries or bits of the old handle and expecting zero.
class ClipboardTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    a_ = Top(WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100);
    b_ = Top(WS_OVERLAPPED | WS_VISIBLE, 100, 0, 100, 100);
    // Whatever an earlier test left goes.
    ASSERT_TRUE(OpenClipboard(a_));
    EmptyClipboard();
    CloseClipboard();
    // Cleared last, so messages from making the windows and emptying the clipboard are gone from
    // the log when the test starts.
    Log().clear();
  }
  // The size counts the closing NUL, which CF_TEXT needs to mark its end. The block is unlocked
  // again before it is handed over, and it stays the caller's until SetClipboardData accepts it.
  static HGLOBAL Text(const char* s) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(std::strlen(s) + 1));
    std::memcpy(GlobalLock(h), s, std::strlen(s) + 1);
    GlobalUnlock(h);
    return h;
  }
  // Copies the text out before unlocking, so the result no longer depends on the block. A handle
  // that can't be locked reads as an empty string.
  static std::string Read(HANDLE h) {
    const char* p = static_cast<const char*>(GlobalLock(h));
    std::string s = p ? p : "";
    GlobalUnlock(h);
    return s;
  }
  HWND a_ = nullptr, b_ = nullptr;
};

TEST_F(ClipboardTest, TextGoesRoundWithItsLineBreaks) {
  ASSERT_TRUE(OpenClipboard(a_));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL h = Text("Dear Ann,\r\nhappy day!\r\n");
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT)) << "asked without opening";
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr) << "closed: no data";
  ASSERT_TRUE(OpenClipboard(b_));
  HANDLE got = GetClipboardData(CF_TEXT);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(Read(got), "Dear Ann,\r\nhappy day!\r\n");
  EXPECT_EQ(GetClipboardOwner(), a_) << "the one that emptied it owns it";
  EXPECT_EQ(CountClipboardFormats(), 1);
  // Enumeration starts with 0 and goes on from the format passed in; 0 coming back means the list
  // has ended.
  EXPECT_EQ(EnumClipboardFormats(0), UINT(CF_TEXT));
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), 0u);
  CloseClipboard();
}

TEST_F(ClipboardTest, OnlyOneWindowHoldsItOpen) {
  ASSERT_TRUE(OpenClipboard(a_));
  EXPECT_FALSE(OpenClipboard(b_));
  EXPECT_EQ(GetOpenClipboardWindow(), a_);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard()) << "it is closed already";
  EXPECT_FALSE(EmptyClipboard()) << "not while closed";
  EXPECT_EQ(SetClipboardData(CF_TEXT, Text("x")), nullptr) << "not while closed";
  // b_ keeps the clipboard open on purpose: the open by a_ further down succeeds because
  // destroying b_ let go of it.
  EXPECT_TRUE(OpenClipboard(b_));
  // A window that goes away lets go of it.
  DestroyWindow(b_);
  EXPECT_TRUE(OpenClipboard(a_));
  CloseClipboard();
}

TEST_F(ClipboardTest, EmptyingFreesTheDataAndTellsTheOldOwner) {
  ASSERT_TRUE(OpenClipboard(a_));
  EmptyClipboard();
  HGLOBAL first = Text("first");
  HGLOBAL replaced = Text("replaced");
  // Both blocks go in under the same format, so the second call frees the first block. GlobalSize
  // gives 0 for a handle that is no longer a block.
  SetClipboardData(CF_TEXT, replaced);
  SetClipboardData(CF_TEXT, first);
  EXPECT_EQ(GlobalSize(replaced), 0u) << "replaced data is freed";
  HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, 64);
  SetClipboardData(CF_DIB, dib);
  // CF_TEXT was set before CF_DIB, and formats are listed in that order.
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), UINT(CF_DIB));
  CloseClipboard();
  ASSERT_TRUE(OpenClipboard(b_));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(Sequence(a_, {WM_DESTROYCLIPBOARD}).size(), 1u);
  EXPECT_EQ(GlobalSize(first), 0u);
  EXPECT_EQ(GlobalSize(dib), 0u);
  EXPECT_EQ(CountClipboardFormats(), 0);
  EXPECT_EQ(GetClipboardOwner(), b_);
  EXPECT_EQ(SetClipboardData(CF_TEXT, reinterpret_cast<HANDLE>(uintptr_t(0x5678))), nullptr)
      << "not a memory block";
  CloseClipboard();
}

TEST_F(ClipboardTest, APaletteIsCopiedAndTheCallersOwnStaysValid) {
  // LOGPALETTE already holds one entry, so two more leave room to spare for the two used. The
  // zeroed buffer makes entry 0 black.
  alignas(LOGPALETTE) BYTE buffer[sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY)] = {};
  auto* lp = reinterpret_cast<LOGPALETTE*>(buffer);
  lp->palVersion = 0x300;
  lp->palNumEntries = 2;
  lp->palPalEntry[1] = PALETTEENTRY{10, 20, 30, 0};
  HPALETTE mine = CreatePalette(lp);
  ASSERT_TRUE(OpenClipboard(a_));
  EmptyClipboard();
  // The handle passed in comes back as the sign of success, although the clipboard keeps a copy.
  ASSERT_EQ(SetClipboardData(CF_PALETTE, mine), mine);
  HPALETTE theirs = reinterpret_cast<HPALETTE>(GetClipboardData(CF_PALETTE));
  ASSERT_NE(theirs, nullptr);
  PALETTEENTRY e[2] = {};
  EXPECT_EQ(GetPaletteEntries(theirs, 0, 2, e), 2u);
  EXPECT_EQ(e[1].peGreen, 20);
  // The entry replaced by nothing: the copy goes, the caller's palette stays.
  SetClipboardData(CF_PALETTE, nullptr);
  EXPECT_EQ(GetPaletteEntries(theirs, 0, 2, e), 0u);
  EXPECT_EQ(GetPaletteEntries(mine, 0, 2, e), 2u);
  CloseClipboard();
  // The clipboard never took this palette over, so the test has to delete it.
  DeleteObject(mine);
}

TEST_F(ClipboardTest, ABitmapIsCopiedWithItsBits) {
  const BYTE rows[] = {0xF0, 0x00, 0x0F, 0x00};  // 8 x 2, one bit each, rows of two bytes
  HBITMAP mine = CreateBitmap(8, 2, 1, 1, rows);
  ASSERT_TRUE(OpenClipboard(a_));
  EmptyClipboard();
  ASSERT_EQ(SetClipboardData(CF_BITMAP, mine), mine);
  HBITMAP theirs = reinterpret_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  ASSERT_NE(theirs, nullptr);
  EXPECT_NE(theirs, mine);
  // The original goes before the bits are read, which shows that the copy has bits of its own.
  DeleteObject(mine);
  BYTE bits[4] = {};
  EXPECT_EQ(GetBitmapBits(theirs, sizeof bits, bits), LONG(sizeof bits));
  EXPECT_EQ(std::memcmp(bits, rows, sizeof rows), 0);
  EmptyClipboard();
  EXPECT_EQ(GetBitmapBits(theirs, sizeof bits, bits), 0) << "the clipboard's copy is freed";
  CloseClipboard();
}

TEST_F(ClipboardTest, DataPromisedWithNullIsRenderedByTheOwner) {
  // Runs while b_ holds the clipboard open, so it just sets the data. Opening would fail here, and
  // emptying would take ownership away. The 6 bytes are five letters and the NUL.
  Handlers()[a_] = [](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT&) {
    if (msg == WM_RENDERFORMAT && wParam == CF_TEXT) {
      HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 6);
      std::memcpy(GlobalLock(h), "later", 6);
      GlobalUnlock(h);
      SetClipboardData(CF_TEXT, h);
    }
    return false;
  };
  ASSERT_TRUE(OpenClipboard(a_));
  EmptyClipboard();
  // Null lists the format without any data. It counts as available at once, and the owner is asked
  // for the block when GetClipboardData needs it.
  SetClipboardData(CF_TEXT, nullptr);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(b_));
  HANDLE h = GetClipboardData(CF_TEXT);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Read(h), "later");
  CloseClipboard();
}

TEST_F(ClipboardTest, RegisteredFormatsKeepTheirNumbers) {
  const UINT a = RegisterClipboardFormat("Mirabel Card");
  // Registered formats get numbers from 0xC000 up, clear of the predefined ones, and names are
  // compared without regard to case.
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat("mirabel card"), a);
  EXPECT_NE(RegisterClipboardFormat("Other"), a);
  char name[8];
  // Eight bytes hold seven characters and the NUL, so the twelve-character name is cut after
  // "Mirabel". The count returned leaves out the NUL.
  EXPECT_EQ(GetClipboardFormatName(a, name, sizeof name), 7);
  EXPECT_STREQ(name, "Mirabel");
  // Predefined formats have no registered name to give.
  EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);
}

}  // namespace
}  // namespace usertest
