// Device contexts: the drawing state, coordinate mapping and clipping that every
// drawing call goes through.
#pragma once

#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"

#include <optional>

namespace platform::gdi {

// What SaveDC keeps and RestoreDC brings back.
struct DCState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HPALETTE palette = nullptr;
  HBITMAP bitmap = nullptr;  // memory DCs only
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int mapMode = MM_TEXT;
  POINT viewportOrg{0, 0};
  POINT windowOrg{0, 0};
  POINT brushOrg{0, 0};  // device units
  POINT position{0, 0};  // current position, logical units
  std::optional<Region> clip;  // the program's clip region, device units
};

struct DeviceContext : GdiObject {
  DeviceContext() : GdiObject(ObjectKind::DC) {}
  bool memory = false;
  HWND owner = nullptr;
  POINT origin{0, 0};  // surface position of device (0,0)
  Region visible;      // screen DCs: the part of the screen the DC may touch
  DCState state;
  std::vector<DCState> saved;
  // Surface-coordinate clip (visible area, the program's clip, the surface bounds),
  // rebuilt after any of them changes.
  bool clipDirty = true;
  Region effectiveClip;
};

DeviceContext* FindDC(HDC hdc);
// Every DC there is (to find where an object is selected).
const std::vector<DeviceContext*>& AllDCs();

// The pixels a DC draws on, with its clip. An unusable DC (bad handle) gives nullopt.
std::optional<Target> TargetOf(HDC hdc);
Target TargetOf(DeviceContext& dc);
void InvalidateClip(DeviceContext& dc);

// Logical to device units (MM_TEXT: window origin to viewport origin) and to surface.
POINT LogicalToDevice(const DeviceContext& dc, int x, int y);
POINT LogicalToSurface(const DeviceContext& dc, int x, int y);
// A logical rectangle in surface coordinates, normalized (left <= right, top <= bottom).
RECT LogicalRectToSurface(const DeviceContext& dc, int left, int top, int right, int bottom);

// A COLORREF as the pixel value this DC's target stores (palette forms resolved through
// the DC's palette; monochrome targets get black or white).
uint32_t PixelOf(const DeviceContext& dc, COLORREF color);
// The RGB a COLORREF stands for in this DC (palette forms resolved), 0x00RRGGBB.
uint32_t RgbOf(const DeviceContext& dc, COLORREF color);

// (HBRUSH)(COLOR_xxx + 1): a system colour index standing for a brush.
constexpr uintptr_t kLastSystemColorBrush = 0x3F;
bool IsSystemColorBrush(HBRUSH hbr);

// The DC's brush (or the given one) as a tile in the target's format; nullopt for a
// null brush. Keeps the tile's pixels in storage.
std::optional<Pattern> BrushPattern(const DeviceContext& dc, HBRUSH brush,
                                    std::vector<uint32_t>& storage);

// The ternary raster operation code that applies the DC's ROP2 to a pattern and the
// destination.
uint8_t RopOfRop2(int rop2);

}  // namespace platform::gdi
