// Drawing a 640 x 480 8-bit DIB onto the screen at its own size, against plain memory
// copies of the same pixels: the 32-bit pixels the screen receives, and the DIB's bytes.
// Target: StretchDIBits within 4 times the 32-bit copy.
#include <win16/gdi.h>

#include "platform/gdi/surface.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// The picture is centred on the 1024 x 768 screen, and the offsets 192 = (1024 - 640) / 2 and 144
// = (768 - 480) / 2 stand as plain numbers in the benchmarks below.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Picture {
  std::vector<uint8_t> info;
  std::vector<uint8_t> bits;
  // The header and its 256 colours must lie in one block, the table right behind the header. The
  // pixel rows need no padding, as 640 is a multiple of 4.
  Picture() : info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)), bits(size_t(kWidth) * kHeight) {
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = kWidth;
    h->biHeight = kHeight;
    h->biPlanes = 1;
    h->biBitCount = 8;
    h->biCompression = BI_RGB;
    auto* table = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i * 7), 0};
    // Neighbouring pixels differ by 31, which is odd, so any 256 in a row use every colour once.
    // Pixel 640, the first of the second row, gets 19841 mod 256 = 129.
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = uint8_t(i * 31 + i / kWidth);
  }
  BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(info.data()); }
};

void BM_StretchDIBits8BitOneToOne(benchmark::State& state) {
  platform::gdi::InitializeScreen(1024, 768);
  HDC dc = platform::gdi::CreateScreenDC(nullptr, POINT{0, 0}, {RECT{0, 0, 1024, 768}});
  Picture p;
  for (auto _ : state) {
    // Source and destination sizes are equal, so this measures colour conversion and copying
    // without scaling.
    StretchDIBits(dc, 192, 144, kWidth, kHeight, 0, 0, kWidth, kHeight, p.bits.data(), p.Info(),
                  DIB_RGB_COLORS, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  platform::gdi::DeleteScreenDC(dc);
}
BENCHMARK(BM_StretchDIBits8BitOneToOne);

void BM_MemcpyScreenPixels(benchmark::State& state) {
  std::vector<uint32_t> from(size_t(kWidth) * kHeight, 0x123456);
  std::vector<uint32_t> to(size_t(1024) * 768);
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y) {
      // Copied row by row because the target rows are 1024 pixels apart and the source rows 640.
      // Each copy is 2560 bytes and lands in the rectangle the drawing benchmark fills.
      std::memcpy(to.data() + size_t(144 + y) * 1024 + 192, from.data() + size_t(y) * kWidth, kWidth * 4);
    }
    benchmark::ClobberMemory();
  }
  // Items are pixels in all three benchmarks, so their rates compare directly although this one
  // moves 4 bytes a pixel and the next one 1.
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_MemcpyScreenPixels);

void BM_MemcpyDibBytes(benchmark::State& state) {
  Picture p;
  std::vector<uint8_t> to(p.bits.size());
  for (auto _ : state) {
    std::memcpy(to.data(), p.bits.data(), p.bits.size());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_MemcpyDibBytes);

}  // namespace
