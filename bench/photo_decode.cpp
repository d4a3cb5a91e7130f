// Bringing a 12-megapixel phone photograph onto a card: decoding the JPEG (upright,
// averaged down to fit 1280 x 960) and reducing it into a 256-colour card palette,
// against djpeg decoding the same file at full size.
// Target: under half a second; the ratio to djpeg is reported as ratio_to_djpeg.
#include "common/Dib.h"
#include "common/PhotoFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int kWidth = 4000, kHeight = 3000;  // 12 megapixels

// A photograph-like picture: a sky-to-grass gradient, soft shapes and sensor noise.
std::vector<BYTE> MakePhoto() {
  std::vector<BYTE> rgb(size_t(kWidth) * kHeight * 3);
  // The fixed seed repeats the same noise in every run, so the JPEG stays comparable between runs.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> noise(-6, 6);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      BYTE* p = &rgb[(size_t(y) * kWidth + x) * 3];
      const int dx = x - 2600, dy = y - 1100;
      const bool face = dx * dx + dy * dy < 700 * 700;
      // Multiplying before dividing keeps the integer gradients from collapsing to 0. Outside the
      // circle, red climbs from 90 to 209 and blue falls from 230 to 51 down the picture, while
      // green climbs from 140 to 199 across it.
      int r = face ? 230 : 90 + 120 * y / kHeight, g = face ? 180 : 140 + 60 * x / kWidth,
          b = face ? 150 : 230 - 180 * y / kHeight;
      // One value is added to all three channels, so the noise changes brightness more than hue.
      // With these colours the sums stay between 45 and 236; the clamps matter only if the colours
      // change.
      const int n = noise(rng);
      p[0] = BYTE(std::clamp(r + n, 0, 255));
      p[1] = BYTE(std::clamp(g + n, 0, 255));
      p[2] = BYTE(std::clamp(b + n, 0, 255));
    }
  }
  return rgb;
}

std::vector<BYTE> EncodeJpeg(const std::vector<BYTE>& rgb) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The standard handler ends the program on a fatal error, so the calls below have no results to
  // check. It must be in place before the compressor is created.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // Starting from a null buffer, the library allocates and enlarges the output itself. The pointer
  // and size are final only after jpeg_finish_compress, and the buffer is ours to release with
  // free.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = kWidth;
  c.image_height = kHeight;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set first; the quality comes after,
  // or the defaults would replace it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<BYTE*>(&rgb[size_t(c.next_scanline) * kWidth * 3]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<BYTE> bytes(out, out + size);
  free(out);
  return bytes;
}

struct Fixture {
  std::vector<BYTE> jpeg;
  std::string path;
  HPALETTE hPalette = nullptr;
  double djpegSeconds = 0;
};

// A 6 x 7 x 6 colour cube and greys: a card palette of 256 colours.
HPALETTE CardPalette() {
  std::vector<BYTE> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
  auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
  log->palVersion = 0x300;
  log->palNumEntries = 256;
  int i = 0;
  // The cube fills entries 0 to 251 (6 * 7 * 6 = 252), with blue changing fastest. Steps of 51
  // reach 255, and green's steps of 42 reach 252.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 7; ++g)
      for (int b = 0; b < 6; ++b) log->palPalEntry[i++] = {BYTE(r * 51), BYTE(g * 42), BYTE(b * 51), 0};
  for (; i < 256; ++i) {
    // The last four entries, 252 to 255, become the greys 15, 75, 135 and 195.
    const BYTE v = BYTE((i - 252) * 60 + 15);
    log->palPalEntry[i] = {v, v, v, 0};
  }
  return CreatePalette(log);
}

// The photograph, its file, the palette and the djpeg timing are made on the first call only,
// outside the timed loop.
Fixture& Get() {
  static Fixture f = [] {
    Fixture x;
    x.jpeg = EncodeJpeg(MakePhoto());
    x.path = "/tmp/mirabel-photo-bench.jpg";
    std::ofstream(x.path, std::ios::binary).write(reinterpret_cast<const char*>(x.jpeg.data()),
                                                  std::streamsize(x.jpeg.size()));
    x.hPalette = CardPalette();
    // djpeg of the same file, best of three.
    const std::string cmd = "djpeg -outfile /dev/null " + x.path;
    // A start value above any real time lets the first run replace it. If djpeg fails, the time
    // becomes 0, which marks it as not measured.
    x.djpegSeconds = 1e9;
    for (int k = 0; k < 3; ++k) {
      const auto t0 = std::chrono::steady_clock::now();
      if (std::system(cmd.c_str()) != 0) {
        x.djpegSeconds = 0;
        break;
      }
      const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
      x.djpegSeconds = std::min(x.djpegSeconds, d.count());
    }
    return x;
  }();
  return f;
}

void BM_PhotoIntoCardPalette(benchmark::State& state) {
  Fixture& f = Get();
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::unique_ptr<CDib> photo = DecodeJpeg(f.jpeg.data(), f.jpeg.size());
    // A failed decode gives a null card, which is reported below instead of being dereferenced.
    std::unique_ptr<CDib> card = photo ? photo->Reduce24To8(f.hPalette) : nullptr;
    benchmark::DoNotOptimize(card.get());
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
    total += d.count();
    if (!card) state.SkipWithError("the photograph did not decode");
  }
  const double mean = total / double(state.iterations());
  // Left out when djpeg gave no time, which also avoids dividing by 0. A mean of 0.3 s against 0.1
  // s for djpeg would give 3.
  if (f.djpegSeconds > 0) state.counters["ratio_to_djpeg"] = mean / f.djpegSeconds;
  state.counters["djpeg_ms"] = f.djpegSeconds * 1000;
}
BENCHMARK(BM_PhotoIntoCardPalette)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
