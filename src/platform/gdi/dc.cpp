/*
 * Keeps the device contexts and turns their state into what the drawing code needs: a surface, a
 * clip, pixel values and brush tiles. Screen DCs share one pixel buffer, while a memory DC draws
 * on the bitmap selected into it. Coordinates go from logical to device units through the window
 * and viewport origins, then to the surface through the DC's own origin. The clip is cached in
 * surface coordinates: changes to its inputs mark it dirty, and the next use rebuilds it.
 * InitializeScreen has to size the buffer before screen drawing can show, and system colour
 * brushes paint nothing until SetSystemColorSource has supplied a lookup.
 */
#include "platform/gdi/dc.h"

#include "platform/gdi/palette.h"

#include <algorithm>

namespace platform::gdi {

namespace {

// The rectangle that stands for "no clip" when the program excludes from nothing.
constexpr RECT kEverything{-32768, -32768, 32767, 32767};

// The surface points into the pixel vector, so it must be set again whenever the vector is
// reallocated.
struct ScreenBuffer {
  std::vector<uint32_t> pixels;
  Surface surface;
};

// A function-local static is built on first use, so callers do not depend on the initialization
// order of globals.
ScreenBuffer& ScreenStore() {
  static ScreenBuffer screen;
  return screen;
}

// The state of a new or reset DC: stock objects, plus the defaults written in DCState. A memory DC
// also gets the default bitmap, so it starts with something selected.
DCState DefaultState(bool memory) {
  DCState s;
  s.pen = reinterpret_cast<HPEN>(GetStockObject(BLACK_PEN));
  s.brush = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  s.font = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  s.palette = reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  s.bitmap = memory ? DefaultBitmap() : nullptr;
  return s;
}

COLORREF (*g_sysColor)(int index) = nullptr;

HDC AddDC(std::unique_ptr<DeviceContext> dc) {
  return reinterpret_cast<HDC>(AddObject(std::move(dc)));
}

// Moves the selectedInto mark from the old bitmap to the new one. Stock bitmaps are not marked, so
// several DCs can hold them at once. Callers must check beforehand that no other DC holds hbmp.
// The clip goes stale because a memory DC's bounds are its bitmap's size.
void SelectBitmapInto(DeviceContext& dc, HDC hdc, HBITMAP hbmp) {
  if (BitmapObject* old = FindBitmap(dc.state.bitmap); old && old->selectedInto == hdc) {
    old->selectedInto = nullptr;
  }
  dc.state.bitmap = hbmp;
  BitmapObject* b = FindBitmap(hbmp);
  if (b && !b->stock) b->selectedInto = hdc;
  InvalidateClip(dc);
}

// Rebuilds the clip if it is dirty and returns the DC's cached copy. The reference stays tied to
// the DC, and a later rebuild changes what it refers to.
const Region& EffectiveClip(DeviceContext& dc) {
  if (!dc.clipDirty) return dc.effectiveClip;
  // Stays empty for a memory DC whose bitmap cannot be found, so nothing passes the clip.
  Region area;
  if (dc.memory) {
    BitmapObject* b = FindBitmap(dc.state.bitmap);
    if (b) area = Region(RECT{0, 0, b->width, b->height});
  } else {
    const Surface& s = Screen();
    // The visible area is already in surface coordinates and only needs cutting to the screen.
    area = dc.visible.Intersect(Region(RECT{0, 0, s.width, s.height}));
  }
  if (dc.state.clip) {
    // The program's clip is in device units, so a copy is shifted. A clip from 0 to 10 in a DC
    // with origin 100 becomes 100 to 110, and the stored one stays as it was.
    Region c = *dc.state.clip;
    c.Offset(dc.origin.x, dc.origin.y);
    area = area.Intersect(c);
  }
  dc.effectiveClip = std::move(area);
  dc.clipDirty = false;
  return dc.effectiveClip;
}

int ClipComplexity(DeviceContext& dc) { return EffectiveClip(dc).Complexity(); }

// Device rectangle of a logical one, normalized.
RECT LogicalRectToDevice(const DeviceContext& dc, int l, int t, int r, int b) {
  // Both corners are mapped before sorting, so reversed input such as left 50 and right 40 comes
  // out as 40 to 50.
  const POINT a = LogicalToDevice(dc, l, t);
  const POINT c = LogicalToDevice(dc, r, b);
  return RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

}  // namespace

// ---- The screen ------------------------------------------------------------------------
void InitializeScreen(int width, int height) {
  ScreenBuffer& s = ScreenStore();
  // Negative sizes become 0, which gives an empty screen.
  width = std::clamp(width, 0, kMaxBitmapSide);
  height = std::clamp(height, 0, kMaxBitmapSide);
  // The whole screen is cleared to black, and the vector may move. A Surface copied earlier must
  // not be used after this.
  s.pixels.assign(size_t(width) * height, 0);
  s.surface = Surface{s.pixels.data(), width, height, width};
  // Screen clips were cut to the old size and have to be rebuilt.
  for (DeviceContext* dc : AllDCs()) InvalidateClip(*dc);
}

Surface& Screen() { return ScreenStore().surface; }

// Both origin and visible are in surface coordinates. The clip starts dirty, so it is worked out
// on first use.
HDC CreateScreenDC(HWND owner, POINT origin, const std::vector<RECT>& visible) {
  auto dc = std::make_unique<DeviceContext>();
  dc->memory = false;
  dc->owner = owner;
  dc->origin = origin;
  dc->visible = Region::FromRects(visible);
  dc->state = DefaultState(false);
  return AddDC(std::move(dc));
}

// Moves an existing screen DC, keeping its state and saved levels. Its clip region is in device
// units and so moves along with the origin.
void SetScreenDCArea(HDC hdc, POINT origin, const std::vector<RECT>& visible) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || dc->memory) return;
  dc->origin = origin;
  dc->visible = Region::FromRects(visible);
  InvalidateClip(*dc);
}

void ResetDCState(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return;
  dc->saved.clear();
  if (dc->memory) {
    // The bitmap stays selected through the reset: its selectedInto mark still names this DC, and
    // putting in the default bitmap here would leave that mark behind.
    const HBITMAP bmp = dc->state.bitmap;
    dc->state = DefaultState(true);
    dc->state.bitmap = bmp;
  } else {
    dc->state = DefaultState(false);
  }
  InvalidateClip(*dc);
}

void DeleteScreenDC(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  // The counterpart of DeleteDC, which takes memory DCs only; a memory DC is left alone here.
  if (dc && !dc->memory) RemoveObject(hdc);
}

HWND WindowOfDC(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  return dc ? dc->owner : nullptr;
}

void SetSystemColorSource(COLORREF (*getSysColor)(int index)) { g_sysColor = getSysColor; }

// The handle value is the colour index plus 1, which keeps index 0 apart from a null handle.
bool IsSystemColorBrush(HBRUSH hbr) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(hbr);
  return v >= 1 && v <= kLastSystemColorBrush;
}

// ---- Internal helpers -------------------------------------------------------------------
DeviceContext* FindDC(HDC hdc) { return FindAs<DeviceContext>(hdc, ObjectKind::DC); }

void InvalidateClip(DeviceContext& dc) { dc.clipDirty = true; }

// The clip pointer refers to the DC's own cache, so a Target must not outlive its DC or be kept
// across changes to the clip.
Target TargetOf(DeviceContext& dc) {
  Target t;
  if (dc.memory) {
    BitmapObject* b = FindBitmap(dc.state.bitmap);
    if (b) {
      t.surface = b->View();
      t.mono = b->mono;
    }
  } else {
    t.surface = Screen();
  }
  t.clip = &EffectiveClip(dc);
  t.origin = dc.origin;
  return t;
}

std::optional<Target> TargetOf(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return std::nullopt;
  return TargetOf(*dc);
}

// With a window origin of 10 and a viewport origin of 100, logical 15 becomes device 105.
POINT LogicalToDevice(const DeviceContext& dc, int x, int y) {
  return POINT{x - dc.state.windowOrg.x + dc.state.viewportOrg.x,
               y - dc.state.windowOrg.y + dc.state.viewportOrg.y};
}

POINT LogicalToSurface(const DeviceContext& dc, int x, int y) {
  const POINT d = LogicalToDevice(dc, x, y);
  return POINT{d.x + dc.origin.x, d.y + dc.origin.y};
}

RECT LogicalRectToSurface(const DeviceContext& dc, int l, int t, int r, int b) {
  // Adding the same offset to both sides keeps the rectangle sorted.
  RECT d = LogicalRectToDevice(dc, l, t, r, b);
  d.left += dc.origin.x;
  d.right += dc.origin.x;
  d.top += dc.origin.y;
  d.bottom += dc.origin.y;
  return d;
}

uint32_t RgbOf(const DeviceContext& dc, COLORREF color) {
  return ResolveRgb(color, dc.state.palette);
}

// Like RgbOf, but reduced to black or white when a monochrome bitmap is selected. Colours must
// pass through here before they are stored in a target.
uint32_t PixelOf(const DeviceContext& dc, COLORREF color) {
  const uint32_t rgb = RgbOf(dc, color);
  if (dc.memory) {
    BitmapObject* b = FindBitmap(dc.state.bitmap);
    if (b && b->mono) return MonoOf(rgb);
  }
  return rgb;
}

// The result points into storage, which must stay alive and unchanged while the pattern is in use.
// System colours, solid brushes and tiles are handled in that order.
std::optional<Pattern> BrushPattern(const DeviceContext& dc, HBRUSH hbr,
                                    std::vector<uint32_t>& storage) {
  Pattern p;
  // The tile is anchored in surface coordinates at the DC's origin plus the brush origin, so the
  // pattern moves with the DC.
  p.originX = dc.origin.x + dc.state.brushOrg.x;
  p.originY = dc.origin.y + dc.state.brushOrg.y;
  // Tested before the object lookup, because these small values are colour indices and not handles
  // of brush objects.
  if (IsSystemColorBrush(hbr)) {
    if (!g_sysColor) return std::nullopt;
    storage.assign(1, PixelOf(dc, g_sysColor(int(reinterpret_cast<uintptr_t>(hbr) - 1))));
    p.pixels = storage.data();
    return p;
  }
  BrushObject* b = FindBrush(hbr);
  if (!b || b->brush.lbStyle == BS_NULL) return std::nullopt;
  if (b->pattern.empty()) {  // solid (hatches are drawn solid in their colour)
    storage.assign(1, PixelOf(dc, b->brush.lbColor));
    p.pixels = storage.data();
    return p;
  }
  bool monoTarget = false;
  if (dc.memory) {
    BitmapObject* bm = FindBitmap(dc.state.bitmap);
    monoTarget = bm && bm->mono;
  }
  p.width = b->patternWidth;
  p.height = b->patternHeight;
  storage.resize(b->pattern.size());
  // Indices are looked up at painting time, so the same brush follows the palette selected in the
  // DC. An index past the palette's end paints black.
  if (b->palIndices) {
    const auto& entries = PaletteEntries(dc.state.palette);
    for (size_t i = 0; i < storage.size(); ++i) {
      const uint32_t idx = b->pattern[i];
      const uint32_t rgb = idx < entries.size() ? RgbOfEntry(entries[idx]) : 0;
      storage[i] = monoTarget ? MonoOf(rgb) : rgb;
    }
  } else if (b->mono && !monoTarget) {
    // A monochrome pattern draws 0 in the text colour and 1 in the background colour.
    const uint32_t fg = PixelOf(dc, dc.state.textColor);
    const uint32_t bg = PixelOf(dc, dc.state.bkColor);
    for (size_t i = 0; i < storage.size(); ++i) storage[i] = b->pattern[i] ? bg : fg;
  } else if (!b->mono && monoTarget) {
    for (size_t i = 0; i < storage.size(); ++i) storage[i] = MonoOf(b->pattern[i]);
  } else {
    // Tile and target already share a format, so the pixels are copied unchanged.
    storage = b->pattern;
  }
  p.pixels = storage.data();
  return p;
}

uint8_t RopOfRop2(int rop2) {
  // The clamp keeps the four-bit table between 0 and 15, whatever value comes in.
  const int table = std::clamp(rop2, R2_BLACK, R2_WHITE) - 1;  // bit (P << 1 | D)
  uint8_t code = 0;
  // Each of the 8 bits stands for one combination of pattern, source and destination; the source
  // bit is ignored, so the code does not depend on a source. R2_COPYPEN (13) gives table 1100 and
  // code 0xF0; R2_XORPEN (7) gives table 0110 and code 0x5A.
  for (int i = 0; i < 8; ++i) {
    const int p = (i >> 2) & 1;
    const int d = i & 1;
    if ((table >> ((p << 1) | d)) & 1) code |= uint8_t(1 << i);
  }
  return code;
}

}  // namespace platform::gdi

using namespace platform::gdi;

// ---- Memory DCs and saved states --------------------------------------------------------
HDC WINAPI CreateCompatibleDC(HDC hdc) {
  // The given DC is only checked, as nothing is copied from it. Null is accepted.
  if (hdc && !FindDC(hdc)) return nullptr;
  auto dc = std::make_unique<DeviceContext>();
  dc->memory = true;
  dc->state = DefaultState(true);
  return AddDC(std::move(dc));
}

BOOL WINAPI DeleteDC(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || !dc->memory) return FALSE;  // screen DCs go back through USER
  // Without this the bitmap would stay marked as taken, and SelectObject would refuse it in other
  // DCs.
  if (BitmapObject* b = FindBitmap(dc->state.bitmap); b && b->selectedInto == hdc) {
    b->selectedInto = nullptr;
  }
  RemoveObject(hdc);
  return TRUE;
}

int WINAPI SaveDC(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return 0;
  // The result is the new depth, which is also the level number that RestoreDC accepts.
  dc->saved.push_back(dc->state);
  return int(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || nSavedDC == 0) return FALSE;
  const int depth = int(dc->saved.size());
  // Positive numbers name a level and negative ones count back from the newest. At depth 3, -1
  // means level 3 and -3 means level 1.
  const int level = nSavedDC > 0 ? nSavedDC : depth + 1 + nSavedDC;
  if (level < 1 || level > depth) return FALSE;
  // Copied out first, since the resize discards this level together with those above it.
  DCState restored = dc->saved[size_t(level - 1)];
  dc->saved.resize(size_t(level - 1));
  const HBITMAP current = dc->state.bitmap;
  dc->state = std::move(restored);
  if (dc->memory && dc->state.bitmap != current) {
    // The saved bitmap comes back unless another DC took it meanwhile.
    const HBITMAP wanted = dc->state.bitmap;
    // SelectBitmapInto releases whatever bitmap the state names, so the one really held must be
    // back in place first. If the saved bitmap is gone or taken, the current one simply stays
    // selected.
    dc->state.bitmap = current;
    BitmapObject* b = FindBitmap(wanted);
    if (b && (b->stock || !b->selectedInto)) SelectBitmapInto(*dc, hdc, wanted);
  }
  // The program's clip came back with the state, so this is needed even when the bitmap did not
  // change.
  InvalidateClip(*dc);
  return TRUE;
}

// Stores the handle by kind and returns the one it replaces, which the caller can select back
// later. Null means nothing was changed.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ hgdiobj) {
  DeviceContext* dc = FindDC(hdc);
  GdiObject* o = FindObject(hgdiobj);
  if (!dc || !o) return nullptr;
  HGDIOBJ previous = nullptr;
  switch (o->kind) {
    case ObjectKind::Pen:
      previous = reinterpret_cast<HGDIOBJ>(dc->state.pen);
      dc->state.pen = reinterpret_cast<HPEN>(hgdiobj);
      return previous;
    case ObjectKind::Brush:
      previous = reinterpret_cast<HGDIOBJ>(dc->state.brush);
      dc->state.brush = reinterpret_cast<HBRUSH>(hgdiobj);
      return previous;
    case ObjectKind::Font:
      previous = reinterpret_cast<HGDIOBJ>(dc->state.font);
      dc->state.font = reinterpret_cast<HFONT>(hgdiobj);
      return previous;
    case ObjectKind::Bitmap: {
      auto* b = static_cast<BitmapObject*>(o);
      if (!dc->memory) return nullptr;
      const HBITMAP hbmp = reinterpret_cast<HBITMAP>(hgdiobj);
      // Has to come before the next test, which would refuse a bitmap already held by this very
      // DC.
      if (dc->state.bitmap == hbmp) return hgdiobj;
      if (b->selectedInto) return nullptr;  // a bitmap lives in one DC at a time
      previous = reinterpret_cast<HGDIOBJ>(dc->state.bitmap);
      SelectBitmapInto(*dc, hdc, hbmp);
      return previous;
    }
    case ObjectKind::Region: {
      // Regions differ from the other kinds: the result is the clip's complexity code, not a
      // previous handle.
      const int result = SelectClipRgn(hdc, reinterpret_cast<HRGN>(hgdiobj));
      return reinterpret_cast<HGDIOBJ>(uintptr_t(result));
    }
    case ObjectKind::Palette:  // SelectPalette does that
    case ObjectKind::DC:
      return nullptr;
  }
  return nullptr;
}

// ---- Attributes ---------------------------------------------------------------------------
#define DC_SETTER(Name, Type, field, Fail)  \
  Type WINAPI Name(HDC hdc, Type value) {    \
    DeviceContext* dc = FindDC(hdc);         \
    if (!dc) return Fail;                    \
    const Type old = Type(dc->state.field);  \
    dc->state.field = value;                 \
    return old;                              \
  }
#define DC_GETTER(Name, Type, field, Fail) \
  Type WINAPI Name(HDC hdc) {               \
    DeviceContext* dc = FindDC(hdc);        \
    return dc ? Type(dc->state.field) : Fail; \
  }

// These setters store any value unchecked; the modes with a fixed set of values have their own
// functions below. None of these fields affects the clip, so it is not invalidated.
DC_SETTER(SetTextColor, COLORREF, textColor, CLR_INVALID)
DC_GETTER(GetTextColor, COLORREF, textColor, CLR_INVALID)
DC_SETTER(SetBkColor, COLORREF, bkColor, CLR_INVALID)
DC_GETTER(GetBkColor, COLORREF, bkColor, CLR_INVALID)
DC_GETTER(GetBkMode, int, bkMode, 0)
DC_GETTER(GetROP2, int, rop2, 0)
DC_GETTER(GetStretchBltMode, int, stretchMode, 0)
DC_GETTER(GetMapMode, int, mapMode, 0)
DC_GETTER(GetTextAlign, UINT, textAlign, 0)
DC_SETTER(SetTextAlign, UINT, textAlign, GDI_ERROR)

int WINAPI SetBkMode(HDC hdc, int fnBkMode) {
  DeviceContext* dc = FindDC(hdc);
  // The valid modes start at 1, so 0 can only mean failure. The same holds for the stretch and
  // ROP2 setters below.
  if (!dc || (fnBkMode != TRANSPARENT && fnBkMode != OPAQUE)) return 0;
  const int old = dc->state.bkMode;
  dc->state.bkMode = fnBkMode;
  return old;
}

int WINAPI SetStretchBltMode(HDC hdc, int fnStretchMode) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || fnStretchMode < BLACKONWHITE || fnStretchMode > 4) return 0;
  const int old = dc->state.stretchMode;
  dc->state.stretchMode = fnStretchMode;
  return old;
}

int WINAPI SetROP2(HDC hdc, int fnDrawMode) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || fnDrawMode < R2_BLACK || fnDrawMode > R2_WHITE) return 0;
  const int old = dc->state.rop2;
  dc->state.rop2 = fnDrawMode;
  return old;
}

// Only MM_TEXT is drawn: the program never scales its coordinates.
int WINAPI SetMapMode(HDC hdc, int fnMapMode) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || fnMapMode != MM_TEXT) return 0;
  const int old = dc->state.mapMode;
  dc->state.mapMode = fnMapMode;
  return old;
}

namespace {
// Packs x into the low word and y into the high word, cutting each to 16 bits. A value of -5 is
// stored as 0xFFFB, so readers must take the words as signed.
DWORD PackPoint(POINT p) { return DWORD(MAKELONG(WORD(p.x), WORD(p.y))); }

// Common body of the three origin setters. The clip need not be rebuilt, because it is held in
// device units and these origins do not move it. A result of 0 means either a bad handle or an old
// origin of (0, 0).
DWORD SetOrigin(HDC hdc, POINT DCState::*field, int x, int y) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return 0;
  const POINT old = dc->state.*field;
  dc->state.*field = POINT{x, y};
  return PackPoint(old);
}
}  // namespace

DWORD WINAPI SetViewportOrg(HDC hdc, int x, int y) {
  return SetOrigin(hdc, &DCState::viewportOrg, x, y);
}
DWORD WINAPI SetWindowOrg(HDC hdc, int x, int y) {
  return SetOrigin(hdc, &DCState::windowOrg, x, y);
}
DWORD WINAPI SetBrushOrg(HDC hdc, int x, int y) {
  return SetOrigin(hdc, &DCState::brushOrg, x, y);
}
DWORD WINAPI GetViewportOrg(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  return dc ? PackPoint(dc->state.viewportOrg) : 0;
}
DWORD WINAPI GetWindowOrg(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  return dc ? PackPoint(dc->state.windowOrg) : 0;
}
DWORD WINAPI GetDCOrg(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  return dc ? PackPoint(dc->origin) : 0;
}
DWORD WINAPI GetCurrentPosition(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  return dc ? PackPoint(dc->state.position) : 0;
}

BOOL WINAPI LPtoDP(HDC hdc, POINT FAR* lpPoints, int nCount) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || (!lpPoints && nCount > 0)) return FALSE;
  // Converts in place; a count of zero or less succeeds without touching the array.
  for (int i = 0; i < nCount; ++i) lpPoints[i] = LogicalToDevice(*dc, lpPoints[i].x, lpPoints[i].y);
  return TRUE;
}

BOOL WINAPI DPtoLP(HDC hdc, POINT FAR* lpPoints, int nCount) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || (!lpPoints && nCount > 0)) return FALSE;
  for (int i = 0; i < nCount; ++i) {
    // The inverse of LogicalToDevice: with window origin 10 and viewport origin 100, device 105
    // goes back to logical 15.
    lpPoints[i].x += dc->state.windowOrg.x - dc->state.viewportOrg.x;
    lpPoints[i].y += dc->state.windowOrg.y - dc->state.viewportOrg.y;
  }
  return TRUE;
}

COLORREF WINAPI GetNearestColor(HDC hdc, COLORREF clrref) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  // The answer depends on the target: with a monochrome bitmap selected it is black or white.
  return RgbToColorRef(PixelOf(*dc, clrref));
}

// ---- Clipping -------------------------------------------------------------------------------
int WINAPI IntersectClipRect(HDC hdc, int nLeft, int nTop, int nRight, int nBottom) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return ERROR;
  // Mapped to device units now, so later changes to the window or viewport origin do not move the
  // clip.
  const Region r(LogicalRectToDevice(*dc, nLeft, nTop, nRight, nBottom));
  // No clip means no restriction, so the first rectangle becomes the clip itself.
  dc->state.clip = dc->state.clip ? dc->state.clip->Intersect(r) : r;
  InvalidateClip(*dc);
  return ClipComplexity(*dc);
}

int WINAPI ExcludeClipRect(HDC hdc, int nLeft, int nTop, int nRight, int nBottom) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return ERROR;
  const Region r(LogicalRectToDevice(*dc, nLeft, nTop, nRight, nBottom));
  // Subtraction needs a region to start from, so a missing clip is replaced by the largest 16-bit
  // rectangle.
  const Region base = dc->state.clip ? *dc->state.clip : Region(kEverything);
  dc->state.clip = base.Subtract(r);
  InvalidateClip(*dc);
  return ClipComplexity(*dc);
}

int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return ERROR;
  // A null handle removes the program's clip, whereas an invalid one returns ERROR and keeps the
  // old clip. The region is taken as device units, without mapping.
  if (!hrgn) {
    dc->state.clip.reset();
  } else {
    Region* r = RegionOf(hrgn);
    if (!r) return ERROR;
    dc->state.clip = *r;  // a copy: the program may change or delete its region
  }
  InvalidateClip(*dc);
  return ClipComplexity(*dc);
}

int WINAPI GetClipBox(HDC hdc, RECT FAR* lprc) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || !lprc) return ERROR;
  const Region& clip = EffectiveClip(*dc);
  RECT b = clip.Bounds();
  if (!clip.IsEmpty()) {
    // Surface to logical units.
    const int dx = dc->origin.x + dc->state.viewportOrg.x - dc->state.windowOrg.x;
    // These offsets undo LogicalToSurface. With DC origin 100, viewport origin 20 and window
    // origin 5, the shift is 115 and surface 130 becomes logical 15.
    const int dy = dc->origin.y + dc->state.viewportOrg.y - dc->state.windowOrg.y;
    b = RECT{b.left - dx, b.top - dy, b.right - dx, b.bottom - dy};
  }
  *lprc = b;
  return clip.Complexity();
}

BOOL WINAPI PtVisible(HDC hdc, int x, int y) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  const POINT p = LogicalToSurface(*dc, x, y);
  return EffectiveClip(*dc).Contains(p.x, p.y);
}

BOOL WINAPI RectVisible(HDC hdc, const RECT FAR* lprc) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || !lprc) return FALSE;
  // True as soon as part of the rectangle meets the clip; it need not lie wholly inside.
  return EffectiveClip(*dc).Intersects(
      LogicalRectToSurface(*dc, lprc->left, lprc->top, lprc->right, lprc->bottom));
}

// ---- Device capabilities -------------------------------------------------------------------
// Every DC reports the screen's capabilities (a memory DC is compatible with the screen,
// whatever bitmap it holds): a true-colour raster display at 96 dots per inch.
int WINAPI GetDeviceCaps(HDC hdc, int iCapability) {
  if (!FindDC(hdc)) return 0;
  const Surface& s = Screen();
  switch (iCapability) {
    case DRIVERVERSION: return 0x030A;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Integer form of pixels * 25.4 / 96, rounded down: 640 pixels give 169.
    case HORZSIZE: return s.width * 254 / 960;  // millimetres at 96 dpi
    case VERTSIZE: return s.height * 254 / 960;
    case HORZRES: return s.width;
    case VERTRES: return s.height;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case NUMCOLORS: return -1;  // more colours than a table can hold
    case ASPECTX: return 36;
    case ASPECTY: return 36;
    // The diagonal of the 36 x 36 pixel aspect, about 50.9, rounded.
    case ASPECTXY: return 51;
    case LOGPIXELSX: return 96;
    case LOGPIXELSY: return 96;
    case RASTERCAPS:
      // RC_PALETTE is left out, in keeping with the palette size of 0 below.
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
             RC_STRETCHDIB;
    case SIZEPALETTE: return 0;
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    default: return 0;
  }
}
