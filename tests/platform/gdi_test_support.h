// Small builders shared by the GDI tests: colour canvases in memory DCs and DIBs made
// in code.
#pragma once

#include <win16/gdi.h>

#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace gditest {

// A memory DC holding a 32-bit colour bitmap filled with one colour.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill = RGB(0, 0, 0)) : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateBitmap(width, height, 1, 32, nullptr);
    old_ = SelectObject(dc_, bitmap_);
    Fill(fill);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Fills the whole bitmap, whatever the DC's clip.
  void Fill(COLORREF c) {
    platform::gdi::BitmapObject* b = platform::gdi::FindBitmap(bitmap_);
    if (b) std::fill(b->pixels.begin(), b->pixels.end(), platform::gdi::ColorRefToRgb(c));
  }
  // The pixel of the bitmap itself, whatever the DC's clip and origins.
  COLORREF At(int x, int y) const {
    const platform::gdi::BitmapObject* b = platform::gdi::FindBitmap(bitmap_);
    if (!b || x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
    return platform::gdi::RgbToColorRef(b->pixels[size_t(y) * width_ + x]);
  }
  // Count of pixels of a colour inside a rectangle.
  int Count(COLORREF c, RECT r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) == c;
    return n;
  }
  int Count(COLORREF c) const { return Count(c, RECT{0, 0, width_, height_}); }
  // Bounding box of the pixels that differ from a colour; empty when none do.
  RECT InkBounds(COLORREF background) const {
    RECT b{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (At(x, y) != background) {
          b.left = std::min(b.left, x);
          b.top = std::min(b.top, y);
          b.right = std::max(b.right, x + 1);
          b.bottom = std::max(b.bottom, y + 1);
        }
    if (b.right <= b.left) b = RECT{0, 0, 0, 0};
    return b;
  }

 private:
  int width_;
  int height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// A DIB built in code: header, colour table (RGB entries or palette indices) and rows.
class Dib {
 public:
  // height > 0: bottom-up rows; < 0: top-down.
  Dib(int width, int height, int bitCount, std::vector<COLORREF> colors = {},
      std::vector<WORD> indices = {})
      : width_(width), height_(height < 0 ? -height : height), bitCount_(bitCount), topDown_(height < 0) {
    const size_t tableBytes = indices.empty() ? colors.size() * 4 : indices.size() * 2;
    header_.assign(sizeof(BITMAPINFOHEADER) + tableBytes + 4, 0);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(header_.data());
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = WORD(bitCount);
    h->biCompression = BI_RGB;
    h->biClrUsed = DWORD(indices.empty() ? colors.size() : indices.size());
    uint8_t* table = header_.data() + sizeof(BITMAPINFOHEADER);
    for (size_t i = 0; i < colors.size() && indices.empty(); ++i) {
      table[4 * i] = GetBValue(colors[i]);
      table[4 * i + 1] = GetGValue(colors[i]);
      table[4 * i + 2] = GetRValue(colors[i]);
    }
    for (size_t i = 0; i < indices.size(); ++i) {
      table[2 * i] = uint8_t(indices[i]);
      table[2 * i + 1] = uint8_t(indices[i] >> 8);
    }
    stride_ = (size_t(width) * bitCount + 31) / 32 * 4;
    bits_.assign(stride_ * height_, 0);
  }

  // Sets the pixel in picture coordinates (y = 0 is the top row). For depths with a
  // table the value is the index; for 24 bits a COLORREF.
  void Set(int x, int y, uint32_t value) {
    uint8_t* row = Row(topDown_ ? y : height_ - 1 - y);
    switch (bitCount_) {
      case 1:
        if (value) row[x / 8] |= uint8_t(0x80 >> (x % 8));
        else row[x / 8] &= uint8_t(~(0x80 >> (x % 8)));
        break;
      case 4:
        row[x / 2] = uint8_t((x % 2) ? (row[x / 2] & 0xF0) | value : (row[x / 2] & 0x0F) | (value << 4));
        break;
      case 8:
        row[x] = uint8_t(value);
        break;
      case 24:
        row[3 * x] = GetBValue(value);
        row[3 * x + 1] = GetGValue(value);
        row[3 * x + 2] = GetRValue(value);
        break;
    }
  }
  void SetAll(const std::function<uint32_t(int x, int y)>& f) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) Set(x, y, f(x, y));
  }
  uint8_t* Row(int memoryRow) { return bits_.data() + size_t(memoryRow) * stride_; }

  BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(header_.data()); }
  BITMAPINFOHEADER* Header() { return reinterpret_cast<BITMAPINFOHEADER*>(header_.data()); }
  void* Bits() { return bits_.data(); }
  size_t Stride() const { return stride_; }
  // Header, table and pixels in one block, as a packed DIB lies in memory.
  std::vector<uint8_t> Packed() const {
    std::vector<uint8_t> p(header_.begin(), header_.end() - 4);
    p.insert(p.end(), bits_.begin(), bits_.end());
    return p;
  }

 private:
  int width_;
  int height_;
  int bitCount_;
  bool topDown_;
  size_t stride_ = 0;
  std::vector<uint8_t> header_;
  std::vector<uint8_t> bits_;
};

}  // namespace gditest
