// GDI objects behind the handles: pens, brushes, fonts, bitmaps, palettes, regions
// and device contexts, all in one table of small handle values.
#pragma once

#include <win16/gdi.h>

#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::gdi {

class RealizedFont;
struct DeviceContext;

enum class ObjectKind { Pen, Brush, Font, Bitmap, Palette, Region, DC };

struct GdiObject {
  explicit GdiObject(ObjectKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  const ObjectKind kind;
  bool stock = false;  // never deleted
};

struct PenObject : GdiObject {
  PenObject() : GdiObject(ObjectKind::Pen) {}
  LOGPEN pen{};
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(ObjectKind::Brush) {}
  LOGBRUSH brush{};
  // Pattern brushes: a tile of 0x00RRGGBB pixels. A monochrome tile (mono) holds only
  // 0 and 0xFFFFFF and draws in the DC's text (0) and background (1) colours on colour
  // targets. With palIndices the tile holds palette indices, resolved through the
  // palette of the DC it draws in.
  int patternWidth = 0;
  int patternHeight = 0;
  bool mono = false;
  bool palIndices = false;
  std::vector<uint32_t> pattern;
};

// A device-dependent bitmap: 0x00RRGGBB pixels, rows top-down; a monochrome bitmap
// holds only 0 (black, bit 0) and 0xFFFFFF (white, bit 1).
struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(ObjectKind::Bitmap) {}
  int width = 0;
  int height = 0;
  bool mono = false;
  std::vector<uint32_t> pixels;
  HDC selectedInto = nullptr;  // the memory DC holding it (not for stock bitmaps)
  Surface View() { return Surface{pixels.data(), width, height, width}; }
};

struct PaletteObject : GdiObject {
  PaletteObject() : GdiObject(ObjectKind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

struct RegionObject : GdiObject {
  RegionObject() : GdiObject(ObjectKind::Region) {}
  Region region;
};

struct FontObject : GdiObject {
  FontObject() : GdiObject(ObjectKind::Font) {}
  LOGFONT font{};
  std::shared_ptr<RealizedFont> realized;  // made on first use
};

// The largest bitmap or DIB this platform makes or draws, per side and in pixels.
constexpr int kMaxBitmapSide = 32767;
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 25;

// ---- The handle table ----------------------------------------------------------------
HGDIOBJ AddObject(std::unique_ptr<GdiObject> object);
GdiObject* FindObject(const void* handle);
// Removes and destroys the object (no check for stock or selected objects).
void RemoveObject(const void* handle);

template <typename T>
T* FindAs(const void* handle, ObjectKind kind) {
  GdiObject* o = FindObject(handle);
  return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
inline PenObject* FindPen(const void* h) { return FindAs<PenObject>(h, ObjectKind::Pen); }
inline BrushObject* FindBrush(const void* h) { return FindAs<BrushObject>(h, ObjectKind::Brush); }
inline FontObject* FindFont(const void* h) { return FindAs<FontObject>(h, ObjectKind::Font); }
inline BitmapObject* FindBitmap(const void* h) {
  return FindAs<BitmapObject>(h, ObjectKind::Bitmap);
}
inline PaletteObject* FindPalette(const void* h) {
  return FindAs<PaletteObject>(h, ObjectKind::Palette);
}
inline RegionObject* FindRegion(const void* h) {
  return FindAs<RegionObject>(h, ObjectKind::Region);
}

// Makes a bitmap of the given size, all black; NULL beyond the limits above.
HBITMAP NewBitmap(int width, int height, bool mono);
// The 1x1 monochrome bitmap every new memory DC holds.
HBITMAP DefaultBitmap();
HBRUSH NewPatternBrush(int width, int height, bool mono, bool palIndices,
                       std::vector<uint32_t> pixels, UINT style);

// The region object behind an HRGN, for callers inside the platform.
Region* RegionOf(HRGN hrgn);
HRGN NewRegion(Region region);

// The 20 static colours of the default palette.
const std::vector<PALETTEENTRY>& StaticColors();

}  // namespace platform::gdi
