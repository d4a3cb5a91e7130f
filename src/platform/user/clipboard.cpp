// The clipboard: who holds it open, who owns it, its data by format in the order put,
// and CF_TEXT shared with the desktop's clipboard when there is one.
#include "platform/backend/clipboard_sdl.h"
#include "platform/user/session_state.h"
#include "platform/user/window.h"

#include <win16/clipboard.h>
#include <win16/gdi.h>
#include <win16/kernel.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::user::FromHandle;
using platform::user::Window;

// A window remembered with its creation serial: a handle given again to a new window
// is not the window that held the clipboard.
struct WindowRef {
  HWND hwnd = nullptr;
  unsigned serial = 0;
  static WindowRef Of(HWND h) {
    Window* w = FromHandle(h);
    return WindowRef{h, w ? w->serial : 0};
  }
  bool Alive() const {
    Window* w = FromHandle(hwnd);
    return w && w->serial == serial;
  }
};

struct Item {
  UINT format = 0;
  HANDLE data = nullptr;  // null: rendered on request
};

void FreeData(UINT format, HANDLE data);

struct Clipboard {
  bool open = false;
  WindowRef opener;  // null hwnd: opened without a window
  WindowRef owner;
  std::vector<Item> items;
  std::string shared;  // the desktop text as we last gave or took it (LF line breaks)

  // The data still held goes back to the kernel and GDI with the session.
  ~Clipboard() {
    for (const Item& i : items) FreeData(i.format, i.data);
  }
};

Clipboard& C() { return platform::user::SessionState<Clipboard>::Get(); }

// Names given to RegisterClipboardFormat, 0xC000 onwards: they keep their numbers for
// the life of the process.
std::vector<std::string>& FormatNames() {
  static std::vector<std::string> names;
  return names;
}

constexpr UINT kFirstRegistered = 0xC000;
constexpr size_t kMaxRegistered = 0x3FFF;

bool IsGdiFormat(UINT f) {
  return f == CF_BITMAP || f == CF_PALETTE || f == CF_DSPBITMAP ||
         (f >= CF_GDIOBJFIRST && f <= CF_GDIOBJLAST);
}

// The clipboard held open by a window that is gone is open no longer.
void ForgetGoneWindows() {
  Clipboard& c = C();
  if (c.open && c.opener.hwnd && !c.opener.Alive()) c.open = false;
  if (c.owner.hwnd && !c.owner.Alive()) c.owner = WindowRef{};
}

void FreeData(UINT format, HANDLE data) {
  if (!data) return;
  if (IsGdiFormat(format)) {
    DeleteObject(reinterpret_cast<HGDIOBJ>(data));
  } else {
    GlobalFree(data);
  }
}

void FreeAll() {
  for (const Item& i : C().items) FreeData(i.format, i.data);
  C().items.clear();
}

Item* Find(UINT format) {
  for (Item& i : C().items) {
    if (i.format == format) return &i;
  }
  return nullptr;
}

HPALETTE CopyPalette(HPALETTE source) {
  const UINT n = GetPaletteEntries(source, 0, 0, nullptr);
  if (n == 0 || n > 256) return nullptr;
  std::vector<BYTE> buffer(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = WORD(n);
  GetPaletteEntries(source, 0, n, lp->palPalEntry);
  return CreatePalette(lp);
}

HBITMAP CopyBitmap(HBITMAP source) {
  BITMAP bm{};
  if (GetObject(source, sizeof bm, &bm) != int(sizeof bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
    return nullptr;
  const LONG bytes = LONG(bm.bmWidthBytes) * bm.bmHeight * std::max<int>(1, bm.bmPlanes);
  if (bytes <= 0 || bytes > (LONG(1) << 28)) return nullptr;
  std::vector<BYTE> bits(static_cast<size_t>(bytes));
  if (GetBitmapBits(source, bytes, bits.data()) <= 0) return nullptr;
  HBITMAP copy = CreateBitmap(bm.bmWidth, bm.bmHeight, bm.bmPlanes, bm.bmBitsPixel, nullptr);
  if (copy) SetBitmapBits(copy, DWORD(bytes), bits.data());
  return copy;
}

// The text of a CF_TEXT block: up to its NUL, never past its end.
std::optional<std::string> TextOf(HANDLE h) {
  const DWORD size = GlobalSize(h);
  const char* p = static_cast<const char*>(GlobalLock(h));
  if (!p) return std::nullopt;
  const size_t n = size_t(std::find(p, p + size, '\0') - p);
  std::string s(p, n);
  GlobalUnlock(h);
  return s;
}

std::string CrLfToLf(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    out += s[i];
  }
  return out;
}

std::string LfToCrLf(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) out += '\r';
    out += s[i];
  }
  return out;
}

HGLOBAL TextBlock(const std::string& text) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(text.size() + 1));
  if (!h) return nullptr;
  char* p = static_cast<char*>(GlobalLock(h));
  if (!p) {
    GlobalFree(h);
    return nullptr;
  }
  std::memcpy(p, text.c_str(), text.size() + 1);
  GlobalUnlock(h);
  return h;
}

// Text another program put on the desktop's clipboard replaces ours.
void TakeDesktopText() {
  namespace be = platform::backend;
  if (!be::DesktopClipboardAvailable()) return;
  Clipboard& c = C();
  std::optional<std::string> text = be::DesktopClipboardText();
  if (!text || *text == c.shared) return;
  c.shared = *text;
  HGLOBAL h = TextBlock(LfToCrLf(*text));
  if (!h) return;
  if (c.owner.Alive()) SendMessage(c.owner.hwnd, WM_DESTROYCLIPBOARD, 0, 0);
  FreeAll();
  c.owner = WindowRef{};
  c.items.push_back(Item{CF_TEXT, h});
}

void GiveDesktopText(HANDLE h) {
  namespace be = platform::backend;
  if (!be::DesktopClipboardAvailable() || !h) return;
  if (std::optional<std::string> text = TextOf(h)) {
    C().shared = CrLfToLf(*text);
    be::SetDesktopClipboardText(C().shared);
  }
}

}  // namespace

BOOL WINAPI OpenClipboard(HWND hwnd) {
  ForgetGoneWindows();
  Clipboard& c = C();
  if (hwnd && !IsWindow(hwnd)) return FALSE;
  if (c.open) return c.opener.hwnd == hwnd && c.opener.Alive() == (hwnd != nullptr);
  c.open = true;
  c.opener = WindowRef::Of(hwnd);
  TakeDesktopText();
  return TRUE;
}

BOOL WINAPI CloseClipboard(void) {
  ForgetGoneWindows();
  if (!C().open) return FALSE;
  C().open = false;
  C().opener = WindowRef{};
  return TRUE;
}

BOOL WINAPI EmptyClipboard(void) {
  ForgetGoneWindows();
  Clipboard& c = C();
  if (!c.open) return FALSE;
  if (c.owner.Alive() && c.owner.hwnd != c.opener.hwnd)
    SendMessage(c.owner.hwnd, WM_DESTROYCLIPBOARD, 0, 0);
  FreeAll();
  c.owner = c.opener;
  return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hData) {
  ForgetGoneWindows();
  Clipboard& c = C();
  if (!c.open || uFormat == 0) return nullptr;
  HANDLE stored = hData;
  if (hData && uFormat == CF_PALETTE) {
    stored = CopyPalette(reinterpret_cast<HPALETTE>(hData));
  } else if (hData && (uFormat == CF_BITMAP || uFormat == CF_DSPBITMAP)) {
    stored = CopyBitmap(reinterpret_cast<HBITMAP>(hData));
  } else if (hData && IsGdiFormat(uFormat)) {
    return nullptr;  // other GDI objects cannot be copied here
  } else if (hData && GlobalSize(hData) == 0) {
    return nullptr;  // not a global memory block
  }
  if (hData && !stored) return nullptr;
  if (Item* old = Find(uFormat)) {
    if (old->data != stored) FreeData(uFormat, old->data);
    old->data = stored;
  } else {
    c.items.push_back(Item{uFormat, stored});
  }
  if (uFormat == CF_TEXT) GiveDesktopText(stored);
  return hData;
}

HANDLE WINAPI GetClipboardData(UINT uFormat) {
  ForgetGoneWindows();
  Clipboard& c = C();
  if (!c.open) return nullptr;
  Item* item = Find(uFormat);
  if (!item) return nullptr;
  if (!item->data && c.owner.Alive()) {
    // Data promised with NULL: the owner puts it now (SetClipboardData without opening).
    SendMessage(c.owner.hwnd, WM_RENDERFORMAT, WPARAM(uFormat), 0);
    item = Find(uFormat);
  }
  return item ? item->data : nullptr;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT uFormat) {
  ForgetGoneWindows();
  if (uFormat == CF_TEXT) TakeDesktopText();
  return Find(uFormat) != nullptr;
}

int WINAPI CountClipboardFormats(void) {
  ForgetGoneWindows();
  TakeDesktopText();
  return int(C().items.size());
}

UINT WINAPI EnumClipboardFormats(UINT uFormat) {
  ForgetGoneWindows();
  Clipboard& c = C();
  if (!c.open) return 0;
  if (uFormat == 0) return c.items.empty() ? 0 : c.items.front().format;
  for (size_t i = 0; i + 1 < c.items.size(); ++i) {
    if (c.items[i].format == uFormat) return c.items[i + 1].format;
  }
  return 0;
}

HWND WINAPI GetClipboardOwner(void) {
  ForgetGoneWindows();
  return C().owner.hwnd;
}

HWND WINAPI GetOpenClipboardWindow(void) {
  ForgetGoneWindows();
  return C().open ? C().opener.hwnd : nullptr;
}

UINT WINAPI RegisterClipboardFormat(LPCSTR lpszFormatName) {
  if (!lpszFormatName || !*lpszFormatName) return 0;
  auto& names = FormatNames();
  for (size_t i = 0; i < names.size(); ++i) {
    if (lstrcmpi(names[i].c_str(), lpszFormatName) == 0) return kFirstRegistered + UINT(i);
  }
  if (names.size() >= kMaxRegistered) return 0;
  names.emplace_back(lpszFormatName);
  return kFirstRegistered + UINT(names.size() - 1);
}

int WINAPI GetClipboardFormatName(UINT uFormat, LPSTR lpszFormatName, int cchMaxCount) {
  const auto& names = FormatNames();
  if (uFormat < kFirstRegistered || uFormat - kFirstRegistered >= names.size() || !lpszFormatName ||
      cchMaxCount <= 0)
    return 0;
  const std::string& name = names[uFormat - kFirstRegistered];
  const size_t n = std::min(name.size(), size_t(cchMaxCount) - 1);
  std::memcpy(lpszFormatName, name.data(), n);
  lpszFormatName[n] = '\0';
  return int(n);
}
