// RLE8 encoding and decoding of a 640 x 480 card picture, beside a plain copy of the
// same 307200 bytes for scale.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "common/Dib.h"

namespace {

// Builds one synthetic 8-bit picture and times three things on it: a raw memcpy, Compress(), and
// DecodeImageBlock() on the compressed block. The random generator has a fixed seed, so runs see
// the same pixels. Throughput is counted in unpacked pixels in all three cases, which makes the
// rates directly comparable.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Card artwork: flat areas and gradients with stretches of dithered detail.
std::unique_ptr<CDib> CardPicture() {
  auto dib = std::make_unique<CDib>();
  dib->Create(RECT{0, 0, kWidth, kHeight}, 8, nullptr);
  std::mt19937 rng(42);
  for (int y = 0; y < kHeight; ++y) {
    BYTE* row = dib->Row(y);
    int x = 0;
    while (x < kWidth) {
      const bool detail = (rng() % 4) == 0;
      // Detailed runs are 8 to 47 pixels long and flat ones 20 to 139, cut at the right edge so
      // that row[x + i] stays inside the row.
      const int len = std::min(kWidth - x, int(detail ? 8 + rng() % 40 : 20 + rng() % 120));
      const BYTE base = BYTE(y / 4 + (rng() % 8));
      for (int i = 0; i < len; ++i) row[x + i] = detail ? BYTE(base + rng() % 3) : base;
      x += len;
    }
  }
  return dib;
}

std::vector<BYTE> Block(const CDib& encoded) {
  // Header, palette and pixel data are taken as one contiguous block: with 256 colours that is 40
  // + 1024 + biSizeImage bytes. A biClrUsed of 0 would leave the palette out of the count.
  const size_t size = 40 + 4 * size_t(encoded.pHeader->biClrUsed) + encoded.pHeader->biSizeImage;
  const BYTE* p = reinterpret_cast<const BYTE*>(encoded.pHeader);
  return std::vector<BYTE>(p, p + size);
}

void BM_Memcpy640x480(benchmark::State& state) {
  std::vector<BYTE> src(kWidth * kHeight, 7), dst(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

void BM_Rle8Encode(benchmark::State& state) {
  auto dib = CardPicture();
  size_t encodedBytes = 0;
  for (auto _ : state) {
    auto encoded = dib->Compress();
    encodedBytes = encoded->pHeader->biSizeImage;
    benchmark::DoNotOptimize(encoded->pBits);
  }
  state.counters["encoded_bytes"] = double(encodedBytes);
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

void BM_Rle8Decode(benchmark::State& state) {
  auto dib = CardPicture();
  // Block() copies the bytes out before the temporary compressed picture is destroyed at the end
  // of this statement.
  const std::vector<BYTE> block = Block(*dib->Compress());
  std::vector<BYTE> work(block);
  for (auto _ : state) {
    std::memcpy(work.data(), block.data(), 40);  // the header is filled in place
    auto decoded = DecodeImageBlock(work.data(), DWORD(work.size()), FALSE);
    benchmark::DoNotOptimize(decoded->pBits);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}

BENCHMARK(BM_Memcpy640x480);
BENCHMARK(BM_Rle8Encode);
BENCHMARK(BM_Rle8Decode);

}  // namespace
