// zinnia movie convert of a 100 MB AVI file to QuickTime and back, against ffmpeg's
// stream copy of the same two conversions, timed in the same run. The counter
// "ratio_to_ffmpeg" is zinnia's time over ffmpeg's (below 1: zinnia is faster).
//
// Needs ffmpeg; zinnia is taken from the program folder beside this program's build
// folder (or from $MIRABEL_PROGRAM_DIR).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Setup {
  fs::path dir;
  std::string zinnia;
  std::string error;
  ~Setup() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

int Run(const std::string& command) { return std::system(command.c_str()); }

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

const Setup& GetSetup() {
  static Setup setup = [] {
    Setup s;
    const char* programDir = std::getenv("MIRABEL_PROGRAM_DIR");
    fs::path program = programDir ? fs::path(programDir)
                                  : fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "program";
    s.zinnia = (program / "zinnia").string();
    if (!fs::exists(s.zinnia)) s.error = "no zinnia at " + s.zinnia;
    if (Run("command -v ffmpeg >/dev/null 2>&1") != 0) s.error = "ffmpeg is not installed";
    s.dir = fs::temp_directory_path() / ("mirabel_bench_movie_" + std::to_string(getpid()));
    fs::create_directories(s.dir);
    // 164 uncompressed YUY2 frames of 640 x 480 with 16-bit stereo sound: about 100 MB.
    // (A packed-pixel format: ffmpeg stores RGB frames top down, with a negative height
    // that the writers do not take.)
    if (s.error.empty() &&
        Run("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=640x480:rate=15:duration=10.9 "
            "-f lavfi -i sine=sample_rate=22050:duration=10.9 -ac 2 -c:v rawvideo -pix_fmt yuyv422 "
            "-c:a pcm_s16le " + Quote(s.dir / "in.avi")) != 0)
      s.error = "ffmpeg could not write the input movie";
    return s;
  }();
  return setup;
}

double Seconds(const std::string& command, bool& ok) {
  auto start = std::chrono::steady_clock::now();
  ok = ok && Run(command + " >/dev/null 2>&1") == 0;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_MovieConvertAviToQuickTimeAndBack(benchmark::State& state) {
  const Setup& s = GetSetup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  const fs::path in = s.dir / "in.avi";
  double zinniaTotal = 0, ffmpegTotal = 0;
  for (auto _ : state) {
    bool ok = true;
    double z = Seconds(s.zinnia + " movie convert " + Quote(in) + " " + Quote(s.dir / "z.mov"), ok);
    z += Seconds(s.zinnia + " movie convert " + Quote(s.dir / "z.mov") + " " + Quote(s.dir / "z.avi"), ok);
    double f = Seconds("ffmpeg -nostdin -y -i " + Quote(in) + " -c copy " + Quote(s.dir / "f.mov"), ok);
    f += Seconds("ffmpeg -nostdin -y -i " + Quote(s.dir / "f.mov") + " -c copy " + Quote(s.dir / "f.avi"), ok);
    if (!ok) {
      state.SkipWithError("a conversion failed");
      return;
    }
    state.SetIterationTime(z);
    zinniaTotal += z;
    ffmpegTotal += f;
  }
  state.counters["zinnia_s"] = benchmark::Counter(zinniaTotal, benchmark::Counter::kAvgIterations);
  state.counters["ffmpeg_s"] = benchmark::Counter(ffmpegTotal, benchmark::Counter::kAvgIterations);
  state.counters["ratio_to_ffmpeg"] = ffmpegTotal > 0 ? zinniaTotal / ffmpegTotal : 0;
  state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(fs::file_size(in)));
}

BENCHMARK(BM_MovieConvertAviToQuickTimeAndBack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
