// Composing the whole 640 x 480 card window as the card editor paints it, for a card
// of 30 masked elements (pictures of 200 x 150 with oval masks, spread over the card),
// beside a plain copy of one 640 x 480 8-bit frame. The counter x_memcpy is the
// composition's time over the copy's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "card/BaseData.h"
#include "card/CardEditState.h"
#include "common/Dib.h"
#include "common/ScanMask.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kElements = 30;
constexpr int kElementWidth = 200;
constexpr int kElementHeight = 150;

// An oval of opaque runs filling the rectangle.
std::unique_ptr<CScanMask> Oval(const RECT& rc) {
  auto mask = std::make_unique<CScanMask>();
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  mask->rect = rc;
  mask->AllocateRows(WORD(h));
  for (int y = 0; y < h; ++y) {
    const double dy = (y + 0.5 - h / 2.0) / (h / 2.0);
    const int half = int((w / 2.0) * std::sqrt(std::max(0.0, 1.0 - dy * dy)));
    if (half <= 0) continue;
    const CScanRun run = {WORD(w / 2 - half), WORD(2 * half)};
    mask->pScanSequences[y].SetRuns(&run, 1);
  }
  return mask;
}

// The card: every element starts at 0, so all are drawn at the last one's time.
struct Card {
  CCardEditState state;
  Card() {
    for (int i = 0; i < kElements; ++i) {
      const int x = (i * 97) % (kWidth - kElementWidth);
      const int y = (i * 61) % (kHeight - kElementHeight);
      const RECT rc = {x, y, x + kElementWidth, y + kElementHeight};
      auto* e = new CBaseData;
      e->m_rect = rc;
      e->m_nEditItems = 1;
      e->m_pImage = std::make_unique<CDib>();
      e->m_pImage->Create(rc, 8, nullptr);
      std::memset(e->m_pImage->pBits, i + 1, e->m_pImage->PixelBytes());
      e->m_pMask = Oval(rc);
      e->m_pPrev = state.m_pLast;
      if (state.m_pLast) state.m_pLast->m_pNext = e;
      if (!state.m_pFirst) state.m_pFirst = e;
      state.m_pLast = e;
    }
    state.m_pCurrent = state.m_pLast;
  }
};

double MemcpyNanoseconds() {
  std::vector<BYTE> src(kWidth * kHeight, 7), dst(kWidth * kHeight);
  constexpr int kRounds = 2000;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / kRounds;
}

void BM_Memcpy640x480(benchmark::State& state) {
  std::vector<BYTE> src(kWidth * kHeight, 7), dst(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}

void BM_ComposeCard30Masked(benchmark::State& state) {
  Card card;
  const double copy = MemcpyNanoseconds();
  const auto t0 = std::chrono::steady_clock::now();
  int64_t n = 0;
  for (auto _ : state) {
    std::unique_ptr<CDib> picture = card.state.ComposeUpdate({0, 0, kWidth, kHeight});
    benchmark::DoNotOptimize(picture.get());
    ++n;
  }
  const auto t1 = std::chrono::steady_clock::now();
  const double compose = std::chrono::duration<double, std::nano>(t1 - t0).count() / double(n);
  state.counters["x_memcpy"] = compose / copy;
}

BENCHMARK(BM_Memcpy640x480);
BENCHMARK(BM_ComposeCard30Masked);

}  // namespace

namespace {

// The composed picture alone: a new 640 x 480 8-bit DIB in the current palette.
void BM_NewCardPicture(benchmark::State& state) {
  for (auto _ : state) {
    CDib picture;
    picture.Create({0, 0, kWidth, kHeight}, 8, nullptr);
    benchmark::DoNotOptimize(picture.pBits);
  }
}

BENCHMARK(BM_NewCardPicture);

}  // namespace
