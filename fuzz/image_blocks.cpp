// Fuzz target over the readers of outside pictures: card-file image blocks (both byte
// orders), BMP files and mask files. Whatever decodes is encoded again and must decode
// to the same pixels, and masks made from it go through the masked copy.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/Dib.h"
#include "common/ScanMask.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Encoding a decoded 8- or 1-bit picture and decoding it again gives the same rows.
void RoundTrip(const CDib& dib) {
  std::unique_ptr<CDib> encoded = dib.Compress();
  if (!encoded) return;
  const DWORD colors = encoded->pHeader->biClrUsed;
  const size_t size = 40 + 4 * size_t(colors) + encoded->pHeader->biSizeImage;
  std::vector<BYTE> block(reinterpret_cast<BYTE*>(encoded->pHeader),
                          reinterpret_cast<BYTE*>(encoded->pHeader) + size);
  std::unique_ptr<CDib> back = DecodeImageBlock(block.data(), DWORD(block.size()), FALSE);
  Check(back != nullptr);
  // Only the bytes of each row's pixels are encoded; pad bytes come back as zero.
  const size_t rowBytes = dib.BitCount() == 8 ? size_t(dib.Width()) : (size_t(dib.Width()) + 7) / 8;
  for (LONG y = 0; y < dib.Height(); ++y) Check(std::memcmp(back->Row(y), dib.Row(y), rowBytes) == 0);
}

// Large pictures are valid but make every run slow; the readers were already run.
constexpr DWORD kExerciseLimit = 1 << 20;

void Exercise(const CDib& dib) {
  if (dib.PixelBytes() > kExerciseLimit) return;
  RoundTrip(dib);
  CScanMask mask;
  if (!mask.FromMonochromeDib(&dib)) return;
  (void)mask.GetBounds();
  CDib target;
  if (!target.Create(RECT{-3, -2, 40, 30}, 8, nullptr)) return;
  if (dib.BitCount() == 8) CopyDibMasked(&target, target.rect, &dib, &mask);
  std::unique_ptr<CDib> mono = mask.ToMonochromeDib();
  if (mono) RoundTrip(*mono);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t kind = data[0] & 3;
  std::vector<BYTE> bytes(data + 1, data + size);
  switch (kind) {
    case 0:
    case 1: {
      std::unique_ptr<CDib> dib = DecodeImageBlock(bytes.data(), DWORD(bytes.size()), kind == 0);
      if (dib) Exercise(*dib);
      break;
    }
    case 2: {
      CDib dib;
      if (dib.LoadBitmapMemory(bytes.data(), bytes.size())) Exercise(dib);
      break;
    }
    case 3: {
      CScanMask mask;
      mask.LoadMaskMemory(bytes.data(), bytes.size());
      (void)mask.GetBounds();
      const int64_t area = int64_t(mask.rect.right - mask.rect.left) * (mask.rect.bottom - mask.rect.top);
      if (area < 0 || area > 8 * int64_t(kExerciseLimit)) break;
      std::unique_ptr<CDib> mono = mask.ToMonochromeDib();
      if (mono) RoundTrip(*mono);
      break;
    }
  }
  return 0;
}
