// Making the sample cards: one card drawn, quantised and laid out, and the card writer
// alone on a finished picture.
#include <benchmark/benchmark.h>

#include "cardbuild/CardWriter.h"
#include "cards/CardCatalog.h"
#include "cards/CardMaker.h"
#include "common/Dib.h"

namespace {

// Times two levels of card making: BuildCard() for whole catalogue entries, and CCardWriter alone
// on a picture prepared before the clock starts. The kit is made once and shared by the passes,
// while the output buffer is new in each. The writer benchmark also starts from a fresh writer
// every time, so no card grows from pass to pass.
void BM_MakeOneCard(benchmark::State& state) {
  cards::CardKit kit;
  const cards::CardDef& def = cards::CardCatalog()[size_t(state.range(0))];
  for (auto _ : state) {
    cardbuild::Bytes file;
    std::string error;
    if (!cards::BuildCard(def, kit, file, nullptr, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(file.data());
  }
  state.SetLabel(def.title);
}
// The arguments index CardCatalog(), which must therefore hold at least 39 entries.
BENCHMARK(BM_MakeOneCard)->Arg(0)->Arg(15)->Arg(38)->Unit(benchmark::kMillisecond);

void BM_WriteCardOfOnePicture(benchmark::State& state) {
  CDib scene;
  scene.Create(RECT{0, 0, 640, 480}, 8, nullptr);
  // Cells of 16 x 12 pixels give values from 0 to 17 (6 + 11).
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) scene.Row(y)[x] = BYTE((x / 16 + y / 12) % 7 + y / 40);
  for (auto _ : state) {
    cardbuild::CCardWriter w;
    cardbuild::PictureAtom p;
    p.picture = w.AddImage(scene);
    w.Add(0, p).Add(0, cardbuild::EndOfCardAtom{});
    cardbuild::Bytes card = w.Card();
    benchmark::DoNotOptimize(card.data());
  }
}
BENCHMARK(BM_WriteCardOfOnePicture)->Unit(benchmark::kMillisecond);

}  // namespace
