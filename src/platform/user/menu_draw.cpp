/*
 * Turns a menu into a list of rectangles, one per entry in the same order, and paints or hit-tests
 * against that list. The index of a rectangle is therefore the index of its entry, and a layout
 * must be made again once the menu changes. DrawBar makes its own layout from the bar's width,
 * while DrawPopup is given one. Sizes are measured on a screen DC with the system font, the same
 * font the drawing selects, so text fits the space laid out for it.
 */
#include "platform/user/menu_draw.h"

#include <win16/gdi.h>

#include <algorithm>
#include <string>

namespace platform::user::menus {
namespace {

// The text as it shows: "&&" becomes "&", a single '&' disappears; label and key name
// apart at the tab.
struct Parts {
  std::string label;  // still with its '&' (DrawText underlines the mnemonic)
  std::string key;
};

// Cuts at the first tab: "&Close\tAlt+F4" gives "&Close" and "Alt+F4". Without a tab, the whole
// text is the label and the key stays empty.
Parts Split(const std::string& text) {
  Parts p;
  const size_t tab = text.find('\t');
  p.label = text.substr(0, tab);
  if (tab != std::string::npos) p.key = text.substr(tab + 1);
  return p;
}

std::string Shown(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Skips the '&' and copies the next character unread, so the second of a pair survives. A lone
    // '&' at the very end is kept. This serves measuring only; DrawText gets the raw text and
    // handles '&' itself.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// A screen DC with the system font selected, for measuring.
class MeasureDC {
 public:
  MeasureDC() : dc_(GetDC(nullptr)) {
    if (dc_) old_ = SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    if (dc_) GetTextMetrics(dc_, &tm_);
  }
  ~MeasureDC() {
    // The font that was selected before goes back in before the DC is released.
    if (!dc_) return;
    SelectObject(dc_, old_);
    ReleaseDC(nullptr, dc_);
  }
  // A copy would release the same DC twice.
  MeasureDC(const MeasureDC&) = delete;
  MeasureDC& operator=(const MeasureDC&) = delete;

  int Width(const std::string& text) const {
    if (!dc_ || text.empty()) return 0;
    const std::string s = Shown(text);
    // The extent packs the width in the low word and the height in the high word.
    return LOWORD(GetTextExtent(dc_, s.c_str(), int(s.size())));
  }
  // Without a DC or usable metrics, fixed sizes stand in, so the layouts never work with a zero
  // character width or line height.
  int CharWidth() const { return dc_ && tm_.tmAveCharWidth > 0 ? tm_.tmAveCharWidth : 7; }
  int Height() const { return dc_ && tm_.tmHeight > 0 ? tm_.tmHeight : 16; }

 private:
  HDC dc_;
  HGDIOBJ old_ = nullptr;
  TEXTMETRIC tm_{};
};

int SeparatorHeight(const MeasureDC& m) { return std::max(4, m.Height() / 2); }
int ItemHeight(const MeasureDC& m) { return m.Height() + 2; }

void Fill(HDC dc, const RECT& r, int color) {
  // Empty or inverted rectangles are skipped, so callers may clip without checking. The system
  // colour brush is shared and must not be deleted.
  if (r.right > r.left && r.bottom > r.top) FillRect(dc, &r, GetSysColorBrush(color));
}

// The check mark of a checked item, 7 x 7, its foot at (x, y + 6).
void DrawCheck(HDC dc, int x, int y, int color) {
  static const char* const kRows[] = {
      "......#", ".....##", "#...##.", "##.##..", "####...", ".##....", "..#....",
  };
  for (int row = 0; row < 7; ++row) {
    for (int col = 0; col < 7; ++col) {
      if (kRows[row][col] == '#') Fill(dc, RECT{x + col, y + row, x + col + 1, y + row + 1}, color);
    }
  }
}

// The arrow of a cascading pop-up: a solid triangle pointing right.
void DrawArrow(HDC dc, int x, int cy, int color) {
  // The columns are 7, 5, 3 and 1 pixels tall, all centred on cy.
  for (int i = 0; i < 4; ++i) Fill(dc, RECT{x + i, cy - 3 + i, x + i + 1, cy + 4 - i}, color);
}

// The rectangle is taken by value because DrawText wants a modifiable one. DT_VCENTER works only
// together with DT_SINGLELINE.
void Text(HDC dc, const std::string& text, RECT r, UINT format, COLORREF color) {
  SetTextColor(dc, color);
  DrawText(dc, text.c_str(), int(text.size()), &r, format | DT_SINGLELINE | DT_VCENTER);
}

}  // namespace

// Places entries from left to right and wraps to a new row. With a width of 100 and three entries
// of 40, the third would end at 120, so it starts row two.
BarLayout LayOutBar(const Menu& menu, int width) {
  BarLayout out;
  if (menu.entries.empty()) return out;
  MeasureDC m;
  const int rowHeight = GetSystemMetrics(SM_CYMENU);
  const int pad = m.CharWidth();
  int x = 0, row = 0;
  for (const Entry& e : menu.entries) {
    const int w = e.IsSeparator() ? pad : m.Width(Split(e.text).label) + 2 * pad;
    const bool breakHere = (e.flags & (MF_MENUBREAK | MF_MENUBARBREAK)) != 0;
    // The test for x > 0 keeps an entry wider than the whole bar from leaving an empty row before
    // it.
    if (x > 0 && (breakHere || x + w > width)) {
      ++row;
      x = 0;
    }
    out.items.push_back(RECT{x, row * rowHeight, x + w, (row + 1) * rowHeight});
    x += w;
  }
  out.rows = row + 1;
  out.height = out.rows * rowHeight + GetSystemMetrics(SM_CYBORDER);
  return out;
}

// The first pass finds the widest label and key, since every row shares one width; the second
// stacks the rows. With a character width of 7, a label of 60 and a key of 40, keys start at 14 +
// 60 + 14 = 88 and the width is 142.
PopupLayout LayOutPopup(const Menu& menu) {
  PopupLayout out;
  MeasureDC m;
  const int cw = m.CharWidth();
  int label = 0, key = 0;
  for (const Entry& e : menu.entries) {
    if (e.IsSeparator()) continue;
    Parts p = Split(e.text);
    label = std::max(label, m.Width(p.label));
    key = std::max(key, m.Width(p.key));
  }
  const int left = 2 * cw;    // room for the check mark
  const int right = 2 * cw;   // room for a cascade arrow
  const int gap = key ? 2 * cw : 0;
  const int width = left + label + gap + key + right;
  out.keyColumn = key ? left + label + gap : 0;
  int y = 0;
  for (const Entry& e : menu.entries) {
    const int h = e.IsSeparator() ? SeparatorHeight(m) : ItemHeight(m);
    out.items.push_back(RECT{0, y, width, y + h});
    y += h;
  }
  // A menu without entries still gets a height of 2.
  out.size = SIZE{width, std::max(y, 2)};
  return out;
}

void DrawBar(HDC hdc, const Menu& menu, const RECT& bar, int selected) {
  const BarLayout layout = LayOutBar(menu, bar.right - bar.left);
  Fill(hdc, bar, COLOR_MENU);
  Fill(hdc, RECT{bar.left, bar.bottom - 1, bar.right, bar.bottom}, COLOR_WINDOWFRAME);
  HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  SetBkMode(hdc, TRANSPARENT);
  for (size_t i = 0; i < menu.entries.size() && i < layout.items.size(); ++i) {
    const Entry& e = menu.entries[i];
    if (e.IsSeparator()) continue;
    RECT r = layout.items[i];
    OffsetRect(&r, bar.left, bar.top);
    // The lowest row stops above the frame line, so a highlight does not paint over it.
    r.bottom = std::min(r.bottom, bar.bottom - 1);
    const bool sel = int(i) == selected;
    if (sel) Fill(hdc, r, COLOR_HIGHLIGHT);
    // Gray wins over selection: a selected grayed entry gets the highlight bar but keeps its gray
    // text.
    const int color = e.Grayed() ? COLOR_GRAYTEXT : sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    Text(hdc, Split(e.text).label, r, DT_CENTER, GetSysColor(color));
  }
  // The DC belongs to the caller, so its font is put back.
  SelectObject(hdc, oldFont);
}

void DrawPopup(HDC hdc, const Menu& menu, const PopupLayout& layout, int selected) {
  MeasureDC m;
  const int cw = m.CharWidth();
  Fill(hdc, RECT{0, 0, layout.size.cx, layout.size.cy}, COLOR_MENU);
  HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  SetBkMode(hdc, TRANSPARENT);
  for (size_t i = 0; i < menu.entries.size() && i < layout.items.size(); ++i) {
    const Entry& e = menu.entries[i];
    const RECT r = layout.items[i];
    if (e.IsSeparator()) {
      const int y = (r.top + r.bottom) / 2;
      Fill(hdc, RECT{r.left, y, r.right, y + 1}, COLOR_MENUTEXT);
      continue;
    }
    const bool sel = int(i) == selected;
    if (sel) Fill(hdc, r, COLOR_HIGHLIGHT);
    const int color = e.Grayed() ? COLOR_GRAYTEXT : sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    const COLORREF ink = GetSysColor(color);
    const int cy = (r.top + r.bottom) / 2;
    // Centres the 7-pixel mark in the left margin: with a character width of 7 the margin is 14
    // and the mark starts 3 pixels in.
    if (e.flags & MF_CHECKED) DrawCheck(hdc, r.left + (2 * cw - 7) / 2, cy - 3, color);
    Parts p = Split(e.text);
    Text(hdc, p.label, RECT{r.left + 2 * cw, r.top, r.right - 2 * cw, r.bottom}, DT_LEFT, ink);
    if (!p.key.empty() && layout.keyColumn)
      Text(hdc, p.key, RECT{layout.keyColumn, r.top, r.right - 2 * cw, r.bottom}, DT_LEFT, ink);
    if (e.IsPopup()) DrawArrow(hdc, r.right - cw - 2, cy, color);
  }
  SelectObject(hdc, oldFont);
}

int EntryAt(const std::vector<RECT>& items, const Menu& menu, POINT pt) {
  for (size_t i = 0; i < items.size() && i < menu.entries.size(); ++i) {
    const RECT& r = items[i];
    // The right and bottom edges are outside, so a point on the border of two entries belongs to
    // just one. Grayed entries are returned like others; the caller has to check for them.
    if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom)
      return menu.entries[i].IsSeparator() ? -1 : int(i);
  }
  return -1;
}

}  // namespace platform::user::menus
