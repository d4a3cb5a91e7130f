// The wait after a recording: TransformVideo on a ten-second recording (60 frames of
// 320 x 240 at the editor's 6 frames a second, as the camera writes them: uncompressed
// 24-bit frames, with 11 kHz sound) laid over a 320 x 240 movie area of the card and
// compressed with Cinepak. The counter "ratio_to_length" is the time the user waits
// over the recording's length (aim: below 0.5 on four cores); "threads" the compression
// threads used (4, or fewer on a smaller machine).
#include "card/CardEditState.h"
#include "card/MovieData.h"
#include "media/avifile/CompressedStream.h"
#include "platform/kernel/dos_path.h"

#include <win16/vfw.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
// Writes a synthetic recording to a temporary folder, prepares a palette, a background and a movie
// object, then times TransformVideo() by hand. The recording and the background are made once,
// before the loop, so their cost stays out of the result. Host paths are turned into DOS paths
// first, because the AVI calls and TransformVideo() are given those. The folder carries the
// process id, which keeps simultaneous runs apart, and is removed on failure as well as at the
// end.
constexpr int kW = 320, kH = 240, kFrames = 60;
constexpr LONG kUsPerFrame = 166666;
// 60 x 166666 microseconds is 9.99996 seconds, the divisor of the ratio.
constexpr double kLengthSeconds = kFrames * kUsPerFrame / 1e6;

// A camera-like picture: gradients and a moving disc.
void Frame(int n, std::vector<BYTE>& f) {
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      // A row takes 320 x 3 = 960 bytes, already a multiple of four, so the frame needs no padding
      // between rows.
      BYTE* p = &f[(size_t(y) * kW + x) * 3];
      // The disc has a radius of 30 (900 is its square). Its centre moves 3 pixels right per
      // frame, from x = 60 to x = 237 in frame 59, and swings up to 40 pixels about y = 120, so it
      // stays inside the picture.
      const double dx = x - 60 - 3.0 * n, dy = y - 120 + 40 * std::sin(n / 9.0);
      const bool disc = dx * dx + dy * dy < 900;
      p[0] = BYTE(disc ? 20 : x & 0xFF);
      p[1] = BYTE(disc ? 200 : y * 255 / kH);
      p[2] = BYTE(disc ? 240 : ((x ^ y) + 2 * n) & 0xFF);
    }
  }
}

// Each step runs only while ok holds, so the first failure skips the rest and still reaches the
// releases below. The handles start as null so that those releases can tell what was opened.
bool WriteRecording(const std::string& path) {
  AVIFileInit();
  PAVIFILE file = nullptr;
  PAVISTREAM video = nullptr, sound = nullptr;
  bool ok = AVIFileOpen(&file, path.c_str(), OF_CREATE | OF_WRITE, nullptr) == AVIERR_OK;
  AVISTREAMINFO vsi = {};
  vsi.fccType = streamtypeVIDEO;
  vsi.fccHandler = mmioFOURCC('D', 'I', 'B', ' ');
  // Rate over scale gives the frame rate: 1000000 / 166666 is about 6 frames a second.
  vsi.dwScale = kUsPerFrame;
  vsi.dwRate = 1000000;
  vsi.rcFrame = {0, 0, kW, kH};
  ok = ok && AVIFileCreateStream(file, &video, &vsi) == AVIERR_OK;
  BITMAPINFOHEADER bih = {};
  bih.biSize = sizeof bih;
  bih.biWidth = kW;
  bih.biHeight = kH;
  bih.biPlanes = 1;
  bih.biBitCount = 24;
  bih.biSizeImage = kW * kH * 3;
  ok = ok && AVIStreamSetFormat(video, 0, &bih, sizeof bih) == AVIERR_OK;
  AVISTREAMINFO asi = {};
  asi.fccType = streamtypeAUDIO;
  asi.dwScale = 1;
  asi.dwRate = 11025;
  asi.dwSampleSize = 1;
  ok = ok && AVIFileCreateStream(file, &sound, &asi) == AVIERR_OK;
  PCMWAVEFORMAT wf = {};
  wf.wf.wFormatTag = WAVE_FORMAT_PCM;
  wf.wf.nChannels = 1;
  wf.wf.nSamplesPerSec = 11025;
  wf.wf.nAvgBytesPerSec = 11025;
  wf.wf.nBlockAlign = 1;
  wf.wBitsPerSample = 8;
  ok = ok && AVIStreamSetFormat(sound, 0, &wf, sizeof wf) == AVIERR_OK;
  std::vector<BYTE> pixels(bih.biSizeImage);
  // One frame lasts 11025 / 6 = 1837.5 samples, rounded up to 1838. The sound therefore runs to
  // 110280 samples, slightly longer than the pictures.
  std::vector<BYTE> tone(1838);
  // 8-bit PCM is unsigned with silence at 128, so the tone swings between 68 and 188.
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = BYTE(128 + 60 * std::sin(double(i) / 4));
  for (int i = 0; ok && i < kFrames; ++i) {
    Frame(i, pixels);
    // Sound positions count samples, not frames: the block for frame 2 starts at sample 3676.
    ok = AVIStreamWrite(video, i, 1, pixels.data(), LONG(pixels.size()), AVIIF_KEYFRAME, nullptr, nullptr) ==
             AVIERR_OK &&
         AVIStreamWrite(sound, i * LONG(tone.size()), LONG(tone.size()), tone.data(), LONG(tone.size()), 0,
                        nullptr, nullptr) == AVIERR_OK;
  }
  // The streams are released before the file that they belong to, and the library is closed last.
  if (sound) AVIStreamRelease(sound);
  if (video) AVIStreamRelease(video);
  if (file) AVIFileRelease(file);
  AVIFileExit();
  return ok;
}

void BM_TransformTenSecondRecording(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("mirabel_bench_transform_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string source, temp;
  platform::dos::HostToDos((dir / "rec.avi").string(), source);
  platform::dos::HostToDos((dir / "temp.avi").string(), temp);
  if (!WriteRecording(source)) {
    state.SkipWithError("the recording could not be written");
    fs::remove_all(dir);
    return;
  }
  // hardware_concurrency() may return 0 when the count is unknown; that becomes one thread, and
  // eight cores become four.
  const int threads = int(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
  media::avi::SetCompressionThreads(threads);

  // The card under the movie area: 8 bits in a palette of 6 x 6 x 6 colours and greys.
  std::vector<BYTE> lp(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
  auto* pal = reinterpret_cast<LOGPALETTE*>(lp.data());
  pal->palVersion = 0x300;
  pal->palNumEntries = 256;
  for (int i = 0; i < 256; ++i) {
    // The first 216 entries are a colour cube in steps of 51: entry 100 has the levels 2, 4, 4 and
    // becomes (102, 204, 204). The 40 greys after it run from 0 to 234 in steps of 6.
    pal->palPalEntry[i] = i < 216 ? PALETTEENTRY{BYTE(i / 36 * 51), BYTE(i / 6 % 6 * 51), BYTE(i % 6 * 51), 0}
                                  : PALETTEENTRY{BYTE((i - 216) * 6), BYTE((i - 216) * 6), BYTE((i - 216) * 6), 0};
  }
  CBaseData owner;
  owner.m_hPalette = CreatePalette(pal);
  CCardEditState editor;
  CMovieData movie;
  // The movie keeps plain pointers to owner and editor. Both are declared before it and so are
  // destroyed after it.
  movie.m_pPaletteOwner = &owner;
  movie.m_pEditor = &editor;
  const RECT area = {100, 80, 100 + kW, 80 + kH};
  movie.m_rect = area;
  CDib background;
  background.Create(area, 8, owner.m_hPalette);
  // The sum reaches at most 19 + 14 = 33, so the background uses just the first 34 palette
  // entries.
  for (LONG y = 0; y < kH; ++y) {
    for (LONG x = 0; x < kW; ++x) background.Row(y)[x] = BYTE((x / 16 + y / 16) % 216);
  }
  for (auto _ : state) {
    std::unique_ptr<CDib> first, last;
    const auto start = std::chrono::steady_clock::now();
    const BOOL ok = movie.TransformVideo(source.c_str(), temp.c_str(), &background, nullptr, &first, &last,
                                         WORD(kFrames));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok || !first || !last) {
      state.SkipWithError("TransformVideo failed");
      break;
    }
    // The benchmark is registered with UseManualTime(), so this value is what gets reported;
    // freeing first and last falls outside it.
    state.SetIterationTime(seconds);
    // Assigned anew on each pass, so the counter shows the ratio of the last one.
    state.counters["ratio_to_length"] = seconds / kLengthSeconds;
  }
  state.counters["threads"] = threads;
  fs::remove_all(dir);
}
BENCHMARK(BM_TransformTenSecondRecording)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
