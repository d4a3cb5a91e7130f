/*
 * Keeps GDI objects in one process-wide table and hands out slot numbers cast to handles. Creators
 * build an object, move it into AddObject and keep just the handle; lookups turn the handle back
 * into a borrowed pointer that is good until RemoveObject destroys the object. The stock objects
 * live in the same table, made together on the first request and flagged so that DeleteObject
 * passes over them. DeleteObject consults the table's list of DCs before it lets an object go, and
 * GetObject copies out a structure chosen by the object's kind.
 */
#include "platform/gdi/objects.h"

#include "platform/gdi/dc.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform::gdi {

namespace {

// Handle values are slot numbers kFirstSlot..0xFFFF; new objects take the next free
// slot after the last one given out, so a stale handle does not at once name a new
// object. Values below kFirstSlot are never handles: brushes may be given as
// (HBRUSH)(COLOR_xxx + 1).
class HandleTable {
 public:
  // Searches onward from the last slot given out and wraps from 0xFFFF to 0x40, so the very first
  // object gets handle 0x40. The loop bound exceeds the number of usable slots, so each one is
  // tried before giving up. On failure the object is destroyed along with the parameter.
  HGDIOBJ Add(std::unique_ptr<GdiObject> object) {
    for (size_t tries = 0; tries < kMaxSlots; ++tries) {
      next_ = next_ >= kMaxSlots || next_ < kFirstSlot ? kFirstSlot : next_ + 1;
      if (next_ >= slots_.size()) slots_.resize(next_ + 1);
      if (!slots_[next_]) {
        // The raw pointer has to be taken before the move below, which leaves object null.
        if (object->kind == ObjectKind::DC) dcs_.push_back(static_cast<DeviceContext*>(object.get()));
        slots_[next_] = std::move(object);
        return reinterpret_cast<HGDIOBJ>(uintptr_t(next_));
      }
    }
    return nullptr;  // the table is full: creation fails as it did when GDI's heap ran out
  }
  // Slots below kFirstSlot stay empty, so a null handle or a small colour number gives null, as
  // does the handle of a removed object until its slot is filled again.
  GdiObject* Find(const void* h) const {
    const uintptr_t i = reinterpret_cast<uintptr_t>(h);
    return i < slots_.size() ? slots_[i].get() : nullptr;
  }
  void Remove(const void* h) {
    const uintptr_t i = reinterpret_cast<uintptr_t>(h);
    if (i >= slots_.size() || !slots_[i]) return;
    // The DC list holds bare pointers to objects the slots own, so its entry must go before the
    // object is destroyed, or DCs() would hand out a dangling pointer.
    if (slots_[i]->kind == ObjectKind::DC) {
      dcs_.erase(std::find(dcs_.begin(), dcs_.end(), static_cast<DeviceContext*>(slots_[i].get())));
    }
    slots_[i].reset();
  }
  const std::vector<DeviceContext*>& DCs() const { return dcs_; }

 private:
  static constexpr size_t kFirstSlot = 0x40;
  static constexpr size_t kMaxSlots = 0xFFFF;
  std::vector<std::unique_ptr<GdiObject>> slots_;
  std::vector<DeviceContext*> dcs_;  // the DCs among them
  size_t next_ = 0;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

// The static colours of the default palette: the 16 of the VGA and the four extra
// greys and pastels, in system palette order (first ten, then last ten).
const std::vector<PALETTEENTRY> kStaticColors = {
    {0x00, 0x00, 0x00, 0}, {0x80, 0x00, 0x00, 0}, {0x00, 0x80, 0x00, 0}, {0x80, 0x80, 0x00, 0},
    {0x00, 0x00, 0x80, 0}, {0x80, 0x00, 0x80, 0}, {0x00, 0x80, 0x80, 0}, {0xC0, 0xC0, 0xC0, 0},
    {0xC0, 0xDC, 0xC0, 0}, {0xA6, 0xCA, 0xF0, 0}, {0xFF, 0xFB, 0xF0, 0}, {0xA0, 0xA0, 0xA4, 0},
    {0x80, 0x80, 0x80, 0}, {0xFF, 0x00, 0x00, 0}, {0x00, 0xFF, 0x00, 0}, {0xFF, 0xFF, 0x00, 0},
    {0x00, 0x00, 0xFF, 0}, {0xFF, 0x00, 0xFF, 0}, {0x00, 0xFF, 0xFF, 0}, {0xFF, 0xFF, 0xFF, 0},
};

HGDIOBJ AddStock(std::unique_ptr<GdiObject> o) {
  // Set while the object is still at hand; AddObject takes ownership and returns just a handle.
  o->stock = true;
  return AddObject(std::move(o));
}

HGDIOBJ StockBrush(UINT style, COLORREF color) {
  auto b = std::make_unique<BrushObject>();
  b->brush = LOGBRUSH{style, color, 0};
  return AddStock(std::move(b));
}

HGDIOBJ StockPen(UINT style, COLORREF color) {
  auto p = std::make_unique<PenObject>();
  p->pen = LOGPEN{style, POINT{0, 0}, color};
  return AddStock(std::move(p));
}

HGDIOBJ StockFont(const char* face, int height, int weight, BYTE charset, BYTE pitch) {
  auto f = std::make_unique<FontObject>();
  f->font.lfHeight = height;
  f->font.lfWeight = weight;
  f->font.lfCharSet = charset;
  f->font.lfPitchAndFamily = pitch;
  // Copies at most LF_FACESIZE - 1 characters; the last byte stays zero from the initialisation of
  // font, so the name is always terminated.
  std::strncpy(f->font.lfFaceName, face, LF_FACESIZE - 1);
  return AddStock(std::move(f));
}

struct StockObjects {
  // An index that the constructor does not fill stays null, and GetStockObject returns that null
  // to the caller.
  std::array<HGDIOBJ, SYSTEM_FIXED_FONT + 1> byIndex{};
  HBITMAP defaultBitmap = nullptr;

  StockObjects() {
    byIndex[WHITE_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
    byIndex[LTGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(0xC0, 0xC0, 0xC0));
    byIndex[GRAY_BRUSH] = StockBrush(BS_SOLID, RGB(0x80, 0x80, 0x80));
    byIndex[DKGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(0x40, 0x40, 0x40));
    byIndex[BLACK_BRUSH] = StockBrush(BS_SOLID, RGB(0, 0, 0));
    byIndex[NULL_BRUSH] = StockBrush(BS_NULL, 0);
    byIndex[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
    byIndex[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
    byIndex[NULL_PEN] = StockPen(PS_NULL, 0);
    // The display fonts of a VGA screen: System is bold and proportional with a
    // 16-pixel cell; the variable ANSI font is 8-point MS Sans Serif.
    byIndex[OEM_FIXED_FONT] =
        StockFont("Terminal", 12, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN);
    byIndex[ANSI_FIXED_FONT] =
        StockFont("Courier", 13, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN);
    byIndex[ANSI_VAR_FONT] =
        StockFont("MS Sans Serif", 13, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS);
    byIndex[SYSTEM_FONT] =
        StockFont("System", 16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS);
    byIndex[DEVICE_DEFAULT_FONT] =
        StockFont("System", 16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS);
    byIndex[SYSTEM_FIXED_FONT] =
        StockFont("Fixedsys", 15, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN);
    auto pal = std::make_unique<PaletteObject>();
    pal->entries = kStaticColors;
    byIndex[DEFAULT_PALETTE] = AddStock(std::move(pal));
    // Built by hand instead of through NewBitmap, which would add it without the stock flag. The
    // flag lets DeleteObject leave it alone.
    auto bmp = std::make_unique<BitmapObject>();
    bmp->width = 1;
    bmp->height = 1;
    bmp->mono = true;
    bmp->pixels.assign(1, 0);
    defaultBitmap = reinterpret_cast<HBITMAP>(AddStock(std::move(bmp)));
  }
};

StockObjects& Stock() {
  static StockObjects stock;
  return stock;
}

// Compares the handle with the five object slots of each DC's current state and of its saved
// states. A saved state matters because a later restore would bring the handle back into use.
bool IsSelectedAnywhere(const void* h) {
  for (DeviceContext* dc : AllDCs()) {
    auto uses = [h](const DCState& s) {
      return s.pen == h || s.brush == h || s.font == h || s.palette == h || s.bitmap == h;
    };
    if (uses(dc->state)) return true;
    for (const DCState& s : dc->saved) {
      if (uses(s)) return true;
    }
  }
  return false;
}

// Follows the GetObject convention: a null buffer asks for the size needed, otherwise as many
// leading bytes as fit are copied and counted. A negative cb is clamped to 0 and copies nothing.
template <typename T>
int CopyOut(const T& value, int cb, void* out) {
  if (!out) return int(sizeof(T));
  const int n = std::clamp(cb, 0, int(sizeof(T)));
  std::memcpy(out, &value, size_t(n));
  return n;
}

}  // namespace

HGDIOBJ AddObject(std::unique_ptr<GdiObject> object) { return Table().Add(std::move(object)); }
GdiObject* FindObject(const void* handle) { return Table().Find(handle); }
void RemoveObject(const void* handle) { Table().Remove(handle); }
const std::vector<DeviceContext*>& AllDCs() { return Table().DCs(); }

const std::vector<PALETTEENTRY>& StaticColors() { return kStaticColors; }

HBITMAP DefaultBitmap() { return Stock().defaultBitmap; }

HBITMAP NewBitmap(int width, int height, bool mono) {
  // Both limits count: 32767 x 1024 is 33553408 pixels and passes, while 32767 x 1025 is 33586175,
  // above the limit of 33554432, and fails although each side is allowed.
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
      int64_t(width) * height > kMaxBitmapPixels) {
    return nullptr;
  }
  auto b = std::make_unique<BitmapObject>();
  b->width = width;
  b->height = height;
  b->mono = mono;
  b->pixels.assign(size_t(width) * height, 0);
  return reinterpret_cast<HBITMAP>(AddObject(std::move(b)));
}

// Takes over the pixels, one value per tile position in row order; an 8 x 8 tile must bring
// exactly 64, so drawing code can index the tile by its width and height.
HBRUSH NewPatternBrush(int width, int height, bool mono, bool palIndices,
                       std::vector<uint32_t> pixels, UINT style) {
  if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * height) return nullptr;
  auto b = std::make_unique<BrushObject>();
  b->brush = LOGBRUSH{style, 0, 0};
  b->patternWidth = width;
  b->patternHeight = height;
  b->mono = mono;
  b->palIndices = palIndices;
  b->pattern = std::move(pixels);
  return reinterpret_cast<HBRUSH>(AddObject(std::move(b)));
}

Region* RegionOf(HRGN hrgn) {
  RegionObject* r = FindRegion(hrgn);
  return r ? &r->region : nullptr;
}

HRGN NewRegion(Region region) {
  auto r = std::make_unique<RegionObject>();
  r->region = std::move(region);
  return reinterpret_cast<HRGN>(AddObject(std::move(r)));
}

}  // namespace platform::gdi

using namespace platform::gdi;

// The range check comes before the cast to size_t, which would turn a negative index into a huge
// one.
HGDIOBJ WINAPI GetStockObject(int fnObject) {
  if (fnObject < 0 || fnObject > SYSTEM_FIXED_FONT) return nullptr;
  return Stock().byIndex[size_t(fnObject)];
}

// Stock objects are left alone (and reported deleted, which is harmless); an object
// still selected into a DC, or saved in one of its SaveDC levels, stays alive and the
// call fails, so no DC is left with a dangling object.
BOOL WINAPI DeleteObject(HGDIOBJ hgdiobj) {
  GdiObject* o = FindObject(hgdiobj);
  // DCs share the table but cannot be destroyed through this call.
  if (!o || o->kind == ObjectKind::DC) return FALSE;
  if (o->stock) return TRUE;
  // A quick answer for a bitmap held by a memory DC; the scan of DCs below covers the other kinds
  // and the saved states.
  if (o->kind == ObjectKind::Bitmap && static_cast<BitmapObject*>(o)->selectedInto) {
    return FALSE;
  }
  if (IsSelectedAnywhere(hgdiobj)) return FALSE;
  RemoveObject(hgdiobj);
  return TRUE;
}

int WINAPI GetObject(HGDIOBJ hgdiobj, int cbBuffer, void FAR* lpvObject) {
  GdiObject* o = FindObject(hgdiobj);
  if (!o) return 0;
  switch (o->kind) {
    case ObjectKind::Pen:
      return CopyOut(static_cast<PenObject*>(o)->pen, cbBuffer, lpvObject);
    case ObjectKind::Brush:
      return CopyOut(static_cast<BrushObject*>(o)->brush, cbBuffer, lpvObject);
    case ObjectKind::Font:
      return CopyOut(static_cast<FontObject*>(o)->font, cbBuffer, lpvObject);
    case ObjectKind::Bitmap: {
      const auto* b = static_cast<BitmapObject*>(o);
      BITMAP bm{};
      bm.bmType = 0;
      bm.bmWidth = b->width;
      bm.bmHeight = b->height;
      // Monochrome rows are reported padded to whole 16-bit words: a width of 16 gives 2 bytes, a
      // width of 17 gives (17 + 15) / 16 * 2 = 4. These describe the device format, not the
      // storage, which uses 32 bits per pixel for both.
      bm.bmWidthBytes = b->mono ? (b->width + 15) / 16 * 2 : b->width * 4;
      bm.bmPlanes = 1;
      bm.bmBitsPixel = b->mono ? 1 : 32;
      bm.bmBits = nullptr;
      return CopyOut(bm, cbBuffer, lpvObject);
    }
    case ObjectKind::Palette: {
      // A palette reports just its entry count as a WORD, so 20 entries give the value 20 and a
      // return of 2. The colours themselves come from GetPaletteEntries.
      const WORD n = WORD(static_cast<PaletteObject*>(o)->entries.size());
      return CopyOut(n, cbBuffer, lpvObject);
    }
    case ObjectKind::Region:
    case ObjectKind::DC:
      return 0;
  }
  return 0;
}
