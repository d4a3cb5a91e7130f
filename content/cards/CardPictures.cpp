/*
 * Palette indices are copied into an 8-bit bitmap and their opacity into runs per row, and a
 * full-colour canvas is averaged down into a new indexed image. Bitmap and mask both count rows
 * from the bottom, so row i of each describes the same line. A failed allocation gives a null
 * pointer, which the caller must test.
 */
#include "CardPictures.h"

#include <vector>

namespace cards {

std::unique_ptr<CDib> ToDib(const draw::IndexedImage& image, const draw::Palette& palette, int x,
                            int y) {
  auto dib = std::make_unique<CDib>();
  if (!dib->Create(RECT{x, y, x + image.width, y + image.height}, 8, nullptr)) return nullptr;
  for (int i = 0; i < 256; ++i) dib->pColors[i] = RGBQUAD{palette[i].b, palette[i].g, palette[i].r, 0};
  // DIB rows run bottom-up, the image's top-down.
  for (int row = 0; row < image.height; ++row) {
    BYTE* dst = dib->Row(image.height - 1 - row);
    // Indices are copied for transparent pixels too; only the mask tells them apart.
    for (int col = 0; col < image.width; ++col) dst[col] = image.At(col, row);
  }
  return dib;
}

std::unique_ptr<CScanMask> ToMask(const draw::IndexedImage& image) {
  auto mask = std::make_unique<CScanMask>();
  mask->rect = RECT{0, 0, image.width, image.height};
  if (!mask->AllocateRows(WORD(image.height))) return nullptr;
  std::vector<CScanRun> runs;
  for (int i = 0; i < image.height; ++i) {
    const int row = image.height - 1 - i;
    runs.clear();
    for (int col = 0; col < image.width;) {
      if (!image.Opaque(col, row)) {
        ++col;
        continue;
      }
      const int start = col;
      while (col < image.width && image.Opaque(col, row)) ++col;
      // A run is a start and a length: opaque columns 2, 3, 4 and 7 give {2, 3} and {7, 1}.
      runs.push_back({WORD(start), WORD(col - start)});
    }
    if (!runs.empty()) mask->pScanSequences[i].SetRuns(runs.data(), WORD(runs.size()));
  }
  return mask;
}

draw::IndexedImage Shrink(const draw::Canvas& picture, int w, int h, draw::Quantizer& q) {
  draw::IndexedImage out;
  out.width = w;
  out.height = h;
  out.index.resize(size_t(w) * h);
  out.opaque.assign(out.index.size(), 1);
  const int sw = picture.Width(), sh = picture.Height();
  for (int y = 0; y < h; ++y) {
    // Integer bounds make neighbouring blocks meet without gap or overlap: 480 rows into 90 gives
    // 0-5, 5-10, 10-16. The max keeps at least one source row when enlarging, so n is never zero
    // below.
    const int y0 = y * sh / h, y1 = std::max(y0 + 1, (y + 1) * sh / h);
    for (int x = 0; x < w; ++x) {
      const int x0 = x * sw / w, x1 = std::max(x0 + 1, (x + 1) * sw / w);
      unsigned r = 0, g = 0, b = 0, n = 0;
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          const draw::Rgb c = picture.ColourAt(sx, sy);
          r += c.r, g += c.g, b += c.b, ++n;
        }
      out.index[size_t(y) * w + x] = q.Nearest({uint8_t(r / n), uint8_t(g / n), uint8_t(b / n)});
    }
  }
  return out;
}

}  // namespace cards
