// The card player's timeline on the sample cards of the program folder: frames composed
// per second for the busiest card at 640 x 480 (playback stepping 40 ms a frame, as the
// export does), and the time zinnia export takes for 20 seconds of a card to MP4 as a
// ratio to those 20 seconds (counter x_realtime; below 1 is faster than the card plays).
#include <benchmark/benchmark.h>

#include "card/BaseData.h"
#include "card/CardEditState.h"
#include "card/CardTimeline.h"
#include "common/Registry.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ProgramDir() {
  const char* env = std::getenv("MIRABEL_PROGRAM_DIR");
  return env ? env : MIRABEL_PROGRAM_DIR_DEFAULT;
}

std::string DosPath(const fs::path& host) {
  std::string s = "Z:" + fs::absolute(host).string();
  for (char& c : s) c = c == '/' ? '\\' : c;
  return s;
}

int CountElements(const CCardEditState& s) {
  int n = 0;
  for (const CBaseData* p = s.m_pFirst; p; p = p->m_pNext) ++n;
  return n;
}

// The sample card with the most elements, loaded.
struct BusiestCard {
  std::unique_ptr<CCardEditState> state;
  fs::path path;
  BusiestCard() {
    int best = -1;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(ProgramDir()) / "CATEGORY")) {
      if (e.path().extension() != ".ZNA") continue;
      auto s = std::make_unique<CCardEditState>();
      const std::string dos = DosPath(e.path());
      lstrcpyn(s->m_szCardPath, dos.c_str(), sizeof s->m_szCardPath);
      s->LoadCard(0);
      const int n = CountElements(*s);
      if (n > best) {
        best = n;
        state = std::move(s);
        path = e.path();
      }
    }
  }
};

void BM_ComposeBusiestSampleCard(benchmark::State& st) {
  CreateImageRegistry();
  {
    BusiestCard card;
    if (!card.state || !card.state->m_pFirst) {
      st.SkipWithError("no sample cards in the program folder (set MIRABEL_PROGRAM_DIR)");
    } else {
      CCardTimeline t(card.state.get(), nullptr);
      t.Restart();
      for (auto _ : st) {
        t.Advance(40);
        if (t.IsHeld()) t.Restart();
        benchmark::DoNotOptimize(t.Compose());
      }
      st.SetItemsProcessed(st.iterations());  // items: frames
      st.SetLabel(card.path.filename().string() + ", " + std::to_string(CountElements(*card.state)) + " elements");
    }
    card.state.reset();
  }
  DestroyImageRegistry();
}
BENCHMARK(BM_ComposeBusiestSampleCard);

void BM_ExportTwentySecondsToMp4(benchmark::State& st) {
  const fs::path dir = ProgramDir();
  const fs::path card = dir / "CATEGORY" / "1BIRTHDY" / "BALLNB.ZNA";
  const fs::path out = fs::temp_directory_path() / "mirabel-bench-export.mp4";
  const std::string command = "'" + (dir / "zinnia").string() + "' export '" + card.string() + "' -o '" +
                              out.string() + "' --seconds 20";
  double seconds = 0;
  for (auto _ : st) {
    const auto t0 = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      st.SkipWithError("zinnia export failed");
      break;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  st.counters["x_realtime"] = st.iterations() ? seconds / double(st.iterations()) / 20.0 : 0;
  fs::remove(out);
}
BENCHMARK(BM_ExportTwentySecondsToMp4)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
