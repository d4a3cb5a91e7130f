/*
 * Gives the media tests their input files and the pictures and sounds to compare with. Files and
 * decoded data come from ffmpeg through Run, and the files it writes go to the one folder that
 * Folder makes for the process and RemoveFolder deletes at the end. TopDownBgr, FlipRows and
 * FfmpegFrames bring pictures to the same form, top-down BGR rows without padding, so that Psnr or
 * a plain string comparison can set them side by side.
 */
#include "media_fixtures.h"

#include "platform/kernel/dos_path.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace mediatest {

std::optional<std::string> Run(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return std::nullopt;
  std::string out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, n);
  // Closing by hand gives the exit status; release() takes the pipe from the deleter first, so
  // that it is not closed twice. A command that ends with an error yields nullopt even if it
  // printed something.
  if (pclose(pipe.release()) != 0) return std::nullopt;
  return out;
}

std::string Folder() {
  static const std::string folder = [] {
    // The process id keeps test programs that run at the same time out of each other's files.
    const std::string f = ::testing::TempDir() + "mirabel_media_" + std::to_string(getpid());
    std::filesystem::create_directories(f);
    return f;
  }();
  return folder;
}

std::string Dos(const std::string& hostPath) {
  std::string dos;
  EXPECT_TRUE(platform::dos::HostToDos(hostPath, dos)) << hostPath;
  return dos;
}

std::string FfmpegFile(const std::string& name, const std::string& options) {
  const std::string host = Folder() + "/" + name;
  // Only the name is looked up, not the options, so within one test program a name must stand for
  // one set of options.
  if (std::filesystem::exists(host)) return host;
  const std::string make =
      "ffmpeg -nostdin -loglevel error -y "
      "-f lavfi -i testsrc=size=160x120:rate=15:duration=2 "
      "-f lavfi -i sine=frequency=440:sample_rate=22050:duration=2 " +
      options + " '" + host + "'";
  EXPECT_TRUE(Run(make)) << make;
  return host;
}

std::vector<std::string> FfmpegFrames(const std::string& host, int width, int height) {
  const auto out = Run("ffmpeg -nostdin -loglevel error -i '" + host +
                       "' -map 0:v -f rawvideo -pix_fmt bgr24 -");
  std::vector<std::string> frames;
  if (!out) return frames;
  const size_t n = size_t(width) * height * 3;
  // bgr24 output has no row padding, so a 160 x 120 frame is 57600 bytes; an incomplete frame at
  // the end is dropped.
  for (size_t at = 0; at + n <= out->size(); at += n) frames.push_back(out->substr(at, n));
  return frames;
}

std::string FfmpegSound(const std::string& host, const std::string& format) {
  return Run("ffmpeg -nostdin -loglevel error -i '" + host + "' -map 0:a -f " + format + " -").value_or("");
}

std::string TopDownBgr(const void* packedDib) {
  const auto* h = static_cast<const BITMAPINFOHEADER*>(packedDib);
  const BYTE* base = static_cast<const BYTE*>(packedDib);
  const int w = h->biWidth, ht = std::abs(h->biHeight), bits = h->biBitCount;
  const RGBQUAD* colors = reinterpret_cast<const RGBQUAD*>(base + h->biSize);
  // A biClrUsed of 0 means the full table, 256 colours at 8 bits; at 24 bits the pixels are taken
  // to follow the header directly.
  const size_t nColors = bits <= 8 ? (h->biClrUsed ? h->biClrUsed : 1u << bits) : 0;
  const BYTE* pixels = base + h->biSize + 4 * nColors;
  const int stride = (w * bits + 31) / 32 * 4;
  std::string out;
  out.reserve(size_t(w) * ht * 3);
  for (int y = 0; y < ht; ++y) {
    const BYTE* row = pixels + size_t(h->biHeight > 0 ? ht - 1 - y : y) * stride;
    for (int x = 0; x < w; ++x) {
      if (bits == 8) {
        const RGBQUAD& c = colors[row[x]];
        out += char(c.rgbBlue);
        out += char(c.rgbGreen);
        out += char(c.rgbRed);
      } else {
        out.append(reinterpret_cast<const char*>(row + 3 * x), 3);
      }
    }
  }
  return out;
}

std::vector<BYTE> MovingFrame(int width, int height, int n) {
  const int stride = (width * 3 + 3) / 4 * 4;
  std::vector<BYTE> f(size_t(stride) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      BYTE* p = &f[size_t(y) * stride + 3 * size_t(x)];
      const bool square = x >= 10 + 3 * n && x < 40 + 3 * n && y >= 20 && y < 50;
      p[0] = BYTE(square ? 30 : x * 255 / width);
      p[1] = BYTE(square ? 220 : y * 255 / height);
      p[2] = BYTE(square ? 250 : (x + y + 4 * n) & 0xFF);
    }
  }
  return f;
}

std::string FlipRows(const std::vector<BYTE>& bottomUp, int width, int height) {
  const int stride = (width * 3 + 3) / 4 * 4;
  std::string out;
  for (int y = height - 1; y >= 0; --y) {
    out.append(reinterpret_cast<const char*>(&bottomUp[size_t(y) * stride]), size_t(width) * 3);
  }
  return out;
}

double Psnr(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    // char may be signed: without the casts 0xFF against 0 would count as a difference of 1, not
    // 255.
    const double d = double(BYTE(a[i])) - double(BYTE(b[i]));
    sum += d * d;
  }
  if (sum == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 / (sum / double(a.size())));
}

}  // namespace mediatest

namespace {
// The folder goes when the test program ends.
class RemoveFolder : public ::testing::Environment {
 public:
  void TearDown() override { std::filesystem::remove_all(mediatest::Folder()); }
};
// Registered during static initialisation, before the tests run; googletest owns the object and
// deletes it.
[[maybe_unused]] ::testing::Environment* const kRemoveFolder =
    ::testing::AddGlobalTestEnvironment(new RemoveFolder);
}  // namespace
