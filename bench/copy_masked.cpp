// CopyDibMasked over a whole 640 x 480 card through a mask of many runs, and without
// a mask, beside a plain copy of the same 307200 bytes for scale.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "common/Dib.h"
#include "common/ScanMask.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

std::unique_ptr<CDib> Card(BYTE value) {
  auto dib = std::make_unique<CDib>();
  dib->Create(RECT{0, 0, kWidth, kHeight}, 8, nullptr);
  std::memset(dib->pBits, value, dib->PixelBytes());
  return dib;
}

// Every row: runs of 12 opaque pixels every 16 (40 runs a row, 19200 in all), shifted
// from row to row like the outline of a drawn shape.
std::unique_ptr<CScanMask> ManyRuns() {
  auto mask = std::make_unique<CScanMask>();
  mask->rect = RECT{0, 0, kWidth, kHeight};
  mask->AllocateRows(kHeight);
  std::vector<CScanRun> runs;
  for (int y = 0; y < kHeight; ++y) {
    runs.clear();
    for (int x = y % 4; x + 12 <= kWidth; x += 16) runs.push_back({WORD(x), 12});
    mask->pScanSequences[y].SetRuns(runs.data(), WORD(runs.size()));
  }
  return mask;
}

void BM_Memcpy640x480(benchmark::State& state) {
  std::vector<BYTE> src(kWidth * kHeight, 7), dst(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}

void BM_CopyDibMaskedManyRuns(benchmark::State& state) {
  auto src = Card(3), dst = Card(0);
  auto mask = ManyRuns();
  for (auto _ : state) {
    CopyDibMasked(dst.get(), dst->rect, src.get(), mask.get());
    benchmark::DoNotOptimize(dst->pBits);
    benchmark::ClobberMemory();
  }
}

void BM_CopyDibMaskedClipped(benchmark::State& state) {
  // No mask, clip one pixel in from every edge: the row-by-row path.
  auto src = Card(3), dst = Card(0);
  const RECT clip = {1, 1, kWidth - 1, kHeight - 1};
  for (auto _ : state) {
    CopyDibMasked(dst.get(), clip, src.get(), nullptr);
    benchmark::DoNotOptimize(dst->pBits);
    benchmark::ClobberMemory();
  }
}

void BM_CopyDibMaskedWhole(benchmark::State& state) {
  auto src = Card(3), dst = Card(0);
  for (auto _ : state) {
    CopyDibMasked(dst.get(), dst->rect, src.get(), nullptr);
    benchmark::DoNotOptimize(dst->pBits);
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_Memcpy640x480);
BENCHMARK(BM_CopyDibMaskedManyRuns);
BENCHMARK(BM_CopyDibMaskedClipped);
BENCHMARK(BM_CopyDibMaskedWhole);

}  // namespace
