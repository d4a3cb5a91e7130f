// Pictures, masks and element records for tests that load whole cards, made with the
// card writer library.
#pragma once

#include "cardbuild/CardWriter.h"
#include "common/Dib.h"
#include "common/ScanMask.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace cardtest {

using cardbuild::Bytes;
using cardbuild::CardBlock;
using cardbuild::CCardWriter;

// Card rectangle in the format's order.
inline CARDRECT R(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  return {top, left, bottom, right};
}

// An 8-bit picture: pixel(x, y) with y from the top; colour i is grey i unless color
// gives it.
inline std::unique_ptr<CDib> Picture8(int w, int h, const std::function<uint8_t(int, int)>& pixel,
                                      const std::function<uint32_t(int)>& color = nullptr) {
  auto dib = std::make_unique<CDib>();
  if (!dib->Create({0, 0, w, h}, 8, nullptr)) return nullptr;
  for (int i = 0; i < 256; ++i) {
    const uint32_t rgb = color ? color(i) : uint32_t(i * 0x010101);
    dib->pColors[i] = {BYTE(rgb), BYTE(rgb >> 8), BYTE(rgb >> 16), 0};
  }
  for (int y = 0; y < h; ++y) {
    BYTE* row = dib->Row(h - 1 - y);
    for (int x = 0; x < w; ++x) row[x] = pixel(x, y);
  }
  return dib;
}

// A mask opaque where opaque(x, y), y from the top.
inline std::unique_ptr<CScanMask> MaskOf(int w, int h, const std::function<bool(int, int)>& opaque) {
  auto dib = std::make_unique<CDib>();
  dib->Create({0, 0, w, h}, 1, nullptr);
  for (int y = 0; y < h; ++y) {
    BYTE* row = dib->Row(h - 1 - y);
    std::memset(row, 0xFF, dib->Stride());
    for (int x = 0; x < w; ++x)
      if (opaque(x, y)) row[x / 8] &= BYTE(~(0x80 >> (x % 8)));
  }
  auto mask = std::make_unique<CScanMask>();
  mask->FromMonochromeDib(dib.get());
  return mask;
}

inline CardBlock AddPicture(CCardWriter& w, int width, int height,
                            const std::function<uint8_t(int, int)>& pixel,
                            const std::function<uint32_t(int)>& color = nullptr) {
  return w.AddImage(*Picture8(width, height, pixel, color));
}
inline CardBlock AddMask(CCardWriter& w, int width, int height,
                         const std::function<bool(int, int)>& opaque) {
  return w.AddMask(*MaskOf(width, height, opaque));
}

inline cardbuild::PictureAtom PictureAt(uint16_t flags, CARDRECT rect, CardBlock picture,
                                        CardBlock mask, std::string prompt, std::string name) {
  cardbuild::PictureAtom a;
  a.flags = flags;
  a.rect = rect;
  a.picture = picture;
  a.mask = mask;
  a.prompt = std::move(prompt);
  a.name = std::move(name);
  return a;
}

// An editable picture without blocks.
inline cardbuild::PictureAtom Editable(std::string name) {
  return PictureAt(cardbuild::kFlagEditable, R(0, 0, 10, 10), {}, {}, "", std::move(name));
}

// The payload bytes of an atom.
template <class A>
Bytes PayloadOf(const A& atom) {
  cardbuild::CPayloadWriter w;
  cardbuild::WritePayload(w, atom);
  return w.GetBytes();
}

}  // namespace cardtest
