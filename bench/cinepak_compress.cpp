// Cinepak-compressing 60 frames at 320 x 240 through AVIMakeCompressedStream, against
// `ffmpeg -threads 1 -c:v cinepak` on the same frames, timed in the same run. Counters:
// "threads" the compression threads used, "speedup_vs_ffmpeg" ffmpeg's time over ours
// (above 1: we are faster).
//
// Needs ffmpeg on the path.
#include "media/avifile/CompressedStream.h"
#include "platform/kernel/dos_path.h"

#include <win16/vfw.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
// The ffmpeg command repeats this size as the text 320x240, so change both together; otherwise
// ffmpeg would split the raw file at the wrong places. One frame is 320 * 240 * 3 = 230400 bytes.
constexpr int kWidth = 320, kHeight = 240, kFrames = 60;

// A picture with detail and motion: gradients, rings and a moving disc.
std::vector<BYTE> Frame(int n) {
  std::vector<BYTE> f(size_t(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      BYTE* p = &f[(size_t(y) * kWidth + x) * 3];
      // The disc's centre starts at x = 60 and moves 3 pixels right a frame, reaching 237 in frame
      // 59, while it swings up to 40 pixels above and below y = 120. The test against 900 gives it
      // a radius of 30.
      const double dx = x - 60 - 3.0 * n, dy = y - 120 + 40 * std::sin(n / 9.0);
      const bool disc = dx * dx + dy * dy < 900;
      // Rings repeat every 24 pixels of distance from the middle, 12 raised by 40 and 12 not.
      // Adding n to the distance draws them inward by one pixel a frame.
      const int ring = int(std::hypot(x - 160, y - 120) + n) % 24 < 12 ? 40 : 0;
      // Bytes go in the order blue, green, red. Outside the disc the sums wrap instead of
      // saturating: x = 300 on a raised ring gives 340 & 0xFF = 84, a hard edge in the gradient.
      p[0] = BYTE(disc ? 20 : (x + ring) & 0xFF);
      p[1] = BYTE(disc ? 200 : (y * 255 / kHeight + ring) & 0xFF);
      p[2] = BYTE(disc ? 240 : ((x ^ y) + 2 * n) & 0xFF);
    }
  }
  return f;
}

struct Setup {
  fs::path dir;
  std::vector<std::vector<BYTE>> frames;  // bottom-up BGR
  std::string ffmpegCommand;
  std::string error;
  // For the static object in GetSetup this runs at program exit, taking the raw frames and both
  // AVI files with the folder. The error_code form keeps a failed removal from throwing out of the
  // destructor.
  ~Setup() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

// The first call makes the frames and the raw file; later calls return the same object, so every
// thread count compresses identical pictures. The process id in the folder name keeps simultaneous
// runs apart.
const Setup& GetSetup() {
  static Setup setup = [] {
    Setup s;
    s.dir = fs::temp_directory_path() / ("mirabel_bench_cinepak_" + std::to_string(getpid()));
    fs::create_directories(s.dir);
    const fs::path raw = s.dir / "frames.bgr";
    std::FILE* out = std::fopen(raw.c_str(), "wb");
    for (int i = 0; i < kFrames; ++i) {
      const auto f = Frame(i);
      std::fwrite(f.data(), 1, f.size(), out);  // top-down rows for ffmpeg
      std::vector<BYTE> flipped(f.size());
      for (int y = 0; y < kHeight; ++y) {
        // Turns the rows over for the DIB form that Compress passes on: row 0 of the copy is row
        // 239 of the picture. A row is 320 * 3 = 960 bytes, already a multiple of 4, so it needs
        // no DIB padding.
        std::copy_n(&f[size_t(kHeight - 1 - y) * kWidth * 3], kWidth * 3, &flipped[size_t(y) * kWidth * 3]);
      }
      s.frames.push_back(std::move(flipped));
    }
    std::fclose(out);
    // Raw video has no header, so pixel format, size and rate must be spelled out here. -y lets
    // each later run overwrite the previous ffmpeg.avi without asking.
    s.ffmpegCommand = "ffmpeg -nostdin -loglevel error -y -f rawvideo -pix_fmt bgr24 -s 320x240 -r 15 -i '" +
                                raw.string() + "' -threads 1 -c:v cinepak '" + (s.dir / "ffmpeg.avi").string() + "'";
    return s;
  }();
  return setup;
}

void Compress(const Setup& s, const std::string& dosPath) {
  PAVIFILE file = nullptr;
  AVIFileOpen(&file, dosPath.c_str(), OF_CREATE | OF_WRITE, nullptr);
  AVISTREAMINFO info = {};
  info.fccType = streamtypeVIDEO;
  info.fccHandler = mmioFOURCC('c', 'v', 'i', 'd');
  // Rate over scale is 15 / 1 = 15 frames a second, the same as -r 15 in the ffmpeg command.
  info.dwScale = 1;
  info.dwRate = 15;
  info.rcFrame = RECT{0, 0, kWidth, kHeight};
  PAVISTREAM video = nullptr, compressed = nullptr;
  AVIFileCreateStream(file, &video, &info);
  AVICOMPRESSOPTIONS opts = {};
  opts.fccType = streamtypeVIDEO;
  opts.fccHandler = mmioFOURCC('c', 'v', 'i', 'd');
  opts.dwQuality = DWORD(-1);
  opts.dwFlags = AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_VALID;
  AVIMakeCompressedStream(&compressed, video, &opts, nullptr);
  // The positive height declares the rows bottom-up, which is why the flipped frames are used. The
  // format has to be set before the first frame is written.
  BITMAPINFOHEADER bi = {40, kWidth, kHeight, 1, 24, 0, DWORD(kWidth * kHeight * 3), 0, 0, 0, 0};
  AVIStreamSetFormat(compressed, 0, &bi, 40);
  for (int i = 0; i < kFrames; ++i) {
    AVIStreamWrite(compressed, i, 1, (void*)s.frames[size_t(i)].data(), LONG(s.frames[size_t(i)].size()), 0,
                   nullptr, nullptr);
  }
  // Released in the reverse order of creation, the file last. This lies inside the timed call, so
  // the cost of finishing the file counts as ours.
  AVIStreamRelease(compressed);
  AVIStreamRelease(video);
  AVIFileRelease(file);
}

void BM_CinepakCompressedStream(benchmark::State& state) {
  const Setup& s = GetSetup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  // The argument 0 is replaced here, before the counter is set, so "threads" reports the number
  // asked for and not 0.
  const int threads = state.range(0) ? int(state.range(0)) : int(std::thread::hardware_concurrency());
  media::avi::SetCompressionThreads(threads);
  std::string dos;
  platform::dos::HostToDos((s.dir / "ours.avi").string(), dos);
  // ffmpeg runs right before each of our runs, so both see the same machine load.
  double seconds = 0, ffmpegSeconds = 0;
  for (auto _ : state) {
    // Keeps ffmpeg's run out of the time the benchmark library reports. The counters rest on the
    // two separate steady_clock sums instead.
    state.PauseTiming();
    const auto f0 = std::chrono::steady_clock::now();
    if (std::system(s.ffmpegCommand.c_str()) != 0) {
      state.SkipWithError("ffmpeg failed");
      return;
    }
    ffmpegSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - f0).count();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    Compress(s, dos);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  ffmpegSeconds /= double(state.iterations());
  media::avi::SetCompressionThreads(0);
  seconds /= double(state.iterations());
  state.counters["threads"] = threads;
  // Both are mean seconds for one run: 0.6 s for ffmpeg and 0.2 s for ours would give 3.
  state.counters["speedup_vs_ffmpeg"] = ffmpegSeconds / seconds;
  state.counters["ffmpeg_s"] = ffmpegSeconds;
  state.counters["ours_s"] = seconds;
  state.counters["cores"] = double(std::thread::hardware_concurrency());
}
// 0: one thread per core.
BENCHMARK(BM_CinepakCompressedStream)->Arg(1)->Arg(4)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
