// Fuzz target: photographs from outside. The first byte chooses the decoder (PNG or
// JPEG); the rest is the file. What decodes is brought into a card palette, as Choose
// does with it.
#include "common/Dib.h"
#include "common/PhotoFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool png = data[0] & 1;
  std::unique_ptr<CDib> dib = png ? DecodePng(data + 1, size - 1) : DecodeJpeg(data + 1, size - 1);
  if (!dib) return 0;
  static HPALETTE hPalette = [] {
    std::vector<BYTE> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
    log->palVersion = 0x300;
    log->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) log->palPalEntry[i] = {BYTE(i), BYTE(255 - i), BYTE(i * 7), 0};
    return CreatePalette(log);
  }();
  std::unique_ptr<CDib> card = dib->Reduce24To8(hPalette);
  (void)card;
  return 0;
}
