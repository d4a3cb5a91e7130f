// CVideoWriter: what it writes is read back by ffprobe and ffmpeg: frame counts,
// lengths, codecs, the sound where the card played it, frames like the ones given;
// refused input and failed writes leave nothing behind.
#include "media/export/VideoWriter.h"
#include "media_fixtures.h"
#include "platform/kernel/files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using media::CVideoWriter;
using media::PcmFormat;
using media::VideoFileKind;
using media::VideoWriterOptions;
using mediatest::Run;

constexpr int kW = 640, kH = 480, kStride = 640;

// An 8-bit card frame: coloured tiles, a square moving 8 pixels a frame; the palette
// turns by one entry every 10 frames, so frames differ in palette as well as pixels.
struct Frame8 {
  std::vector<BYTE> bits;  // bottom-up
  std::vector<RGBQUAD> colors;
  std::string TopDownBgr() const {
    std::string out;
    for (int y = kH - 1; y >= 0; --y)
      for (int x = 0; x < kW; ++x) {
        const RGBQUAD& c = colors[bits[size_t(y) * kStride + x]];
        out += char(c.rgbBlue);
        out += char(c.rgbGreen);
        out += char(c.rgbRed);
      }
    return out;
  }
};
Frame8 CardFrame(int n) {
  Frame8 f;
  f.bits.resize(size_t(kStride) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      int top = kH - 1 - y;
      bool square = x >= 16 + 8 * n && x < 96 + 8 * n && top >= 160 && top < 240;
      // Tile indices stay within 0 to 39, which leaves 255 free for the square. At x = 100, top =
      // 70 the tile is 3 + 2 * 3 = 9.
      f.bits[size_t(y) * kStride + x] = BYTE(square ? 255 : (x / 32 + top / 32 * 3) % 40);
    }
  f.colors.resize(256);
  for (int i = 0; i < 256; ++i) {
    // Frames 0 to 9 use the colours unshifted, frame 37 has them shifted by 3. With k at most 39
    // the largest value is 40 + 39 * 5 = 235 and the smallest green 200 - 39 * 4 = 44, so no byte
    // wraps.
    int k = (i + n / 10) % 40;
    f.colors[i] = RGBQUAD{BYTE(40 + k * 5), BYTE(200 - k * 4), BYTE(k * 6), 0};
  }
  // Set after the loop, which fills entry 255 too; the square keeps its colour while the palette
  // turns.
  f.colors[255] = RGBQUAD{20, 220, 250, 0};
  return f;
}

// A tone as a wave file holds it.
std::vector<BYTE> Tone(const PcmFormat& f, double seconds, double hz) {
  std::vector<BYTE> out;
  int n = int(seconds * f.rate);
  for (int i = 0; i < n; ++i) {
    // Half amplitude, the same wave in each channel. 8-bit samples are unsigned around 128 (about
    // 64 to 192); 16-bit samples are signed, low byte first.
    double v = 0.5 * std::sin(2 * M_PI * hz * i / f.rate);
    for (int ch = 0; ch < f.channels; ++ch) {
      if (f.bits == 8) {
        out.push_back(BYTE(128 + std::lrint(v * 127)));
      } else {
        auto s = int16_t(std::lrint(v * 32767));
        out.push_back(BYTE(s & 0xff));
        out.push_back(BYTE((s >> 8) & 0xff));
      }
    }
  }
  return out;
}

// -count_frames makes ffprobe decode the file, which fills nb_read_frames. A failed run gives "?",
// so it cannot pass for the empty answer that the tests read as no such stream.
std::string Probe(const std::string& host, const std::string& what) {
  return Run("ffprobe -v error -count_frames " + what + " -of default=nw=1:nk=1 '" + host + "' 2>/dev/null").value_or("?");
}
std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// The decoded sound, mono at 8 kHz, as the loudness of each 100 ms.
std::vector<double> Loudness(const std::string& host, double* seconds) {
  std::string pcm = Run("ffmpeg -nostdin -loglevel error -i '" + host + "' -map 0:a -ac 1 -ar 8000 -f s16le -").value_or("");
  *seconds = double(pcm.size() / 2) / 8000;
  std::vector<double> rms;
  // 100 ms at 8000 samples per second is 800 samples of 2 bytes, hence 1600; a shorter rest is
  // left out. Two seconds of sound are 32000 bytes and give 20 values, on a scale where 1 is full
  // level.
  for (size_t at = 0; at + 1600 <= pcm.size(); at += 1600) {
    double sum = 0;
    for (size_t i = at; i < at + 1600; i += 2) {
      auto v = int16_t(BYTE(pcm[i]) | BYTE(pcm[i + 1]) << 8);
      sum += double(v) * v;
    }
    rms.push_back(std::sqrt(sum / 800) / 32768);
  }
  return rms;
}

std::string HostFile(const std::string& name) { return mediatest::Folder() + "/" + name; }

// New files the writer left beside its targets (they end in "$$$").
int StrayFiles() {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(mediatest::Folder()))
    if (e.path().filename().string().find("$$$") != std::string::npos) ++n;
  return n;
}

// 2 s of card frames with two sounds: an 8-bit stereo one from the start, stopped at
// 300 ms, and a 16-bit mono tone from 500 ms to 1500 ms.
bool WriteCard(CVideoWriter& w, const std::string& host, VideoFileKind kind) {
  // Returns at the first call that fails, so that w.Error() then tells about that call. The
  // failure may show in Begin, while frames and sounds go in, or only in Finish.
  VideoWriterOptions o;
  o.kind = kind;
  if (!w.Begin(mediatest::Dos(host), o)) return false;
  PcmFormat stereo8{11025, 2, 8}, mono16{22050, 1, 16};
  std::vector<BYTE> a = Tone(stereo8, 3.0, 300), b = Tone(mono16, 1.0, 440);
  for (int n = 0; n < 50; ++n) {
    // A frame lasts 40 ms, so 50 frames make 2 s; 320 and 520 below must stay multiples of 40 or
    // their branches are never reached.
    long ms = n * 40;
    if (n == 0 && !w.MixSound(0, stereo8, a.data(), a.size())) return false;
    // Frames 0 to 7 cover the time up to 320 ms, so the stop at 300 ms lies inside a frame already
    // added; likewise the tone given at 520 ms starts at 500. The writer has to take sound changes
    // that lie a little behind the picture.
    if (ms == 320) w.StopSounds(300);
    if (ms == 520 && !w.MixSound(500, mono16, b.data(), b.size())) return false;
    Frame8 f = CardFrame(n);
    if (!w.AddFrame8(f.bits.data(), kStride, f.colors.data(), 256)) return false;
  }
  return w.Finish();
}

struct KindCase {
  const char* name;
  VideoFileKind kind;
  const char* file;
  const char* videoCodec;  // as ffprobe names it
  const char* soundCodec;  // empty: no sound stream
  double minPsnr;
};

TEST(VideoWriter, WritesWhatFfmpegReadsBack) {
  const KindCase cases[] = {
      {"MP4", VideoFileKind::Mp4, "card.mp4", "h264", "aac", 38},
      {"WebM", VideoFileKind::WebM, "card.webm", "vp9", "opus", 30},
      {"GIF", VideoFileKind::Gif, "card.gif", "gif", "", 99},  // the card's own palette: exact
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string host = HostFile(c.file);
    auto w = CVideoWriter::Create();
    ASSERT_TRUE(WriteCard(*w, host, c.kind)) << w->Error();
    EXPECT_EQ(w->FramesWritten(), 50);
    EXPECT_EQ(w->Note(), "");

    EXPECT_EQ(Trim(Probe(host, "-select_streams v -show_entries stream=codec_name")), c.videoCodec);
    EXPECT_EQ(Trim(Probe(host, "-select_streams v -show_entries stream=nb_read_frames")), "50");
    EXPECT_NEAR(std::stod(Probe(host, "-show_entries format=duration")), 2.0, 0.05);
    EXPECT_EQ(Trim(Probe(host, "-select_streams v -show_entries stream=width,height")), "640\n480");

    if (*c.soundCodec) {
      EXPECT_EQ(Trim(Probe(host, "-select_streams a -show_entries stream=codec_name")), c.soundCodec);
      double seconds = 0;
      std::vector<double> rms = Loudness(host, &seconds);
      EXPECT_NEAR(seconds, 2.0, 0.03);
      // Window i covers i * 100 to (i + 1) * 100 ms. Lossy codecs blur the edges of a sound, so
      // windows 2, 3, 14 and 15, beside the stop and the end of the tone, are not looked at. The
      // length may come out up to 30 ms short, hence 19 windows and not 20.
      ASSERT_GE(rms.size(), 19u);
      // 100 ms windows: the first sound until it was stopped, the tone, silence.
      for (int i : {0, 1, 6, 7, 10, 13}) EXPECT_GT(rms[i], 0.1) << "window " << i;
      // Window 4 is the gap between the sounds; 16 to 18 come after the tone. A sine of half
      // amplitude has a loudness near 0.35, so the limits 0.1 and 0.01 leave room for coding
      // losses.
      for (int i : {4, 16, 17, 18}) EXPECT_LT(rms[i], 0.01) << "window " << i;
    } else {
      EXPECT_EQ(Trim(Probe(host, "-select_streams a -show_entries stream=codec_name")), "");
    }

    std::vector<std::string> frames = mediatest::FfmpegFrames(host, kW, kH);
    ASSERT_EQ(frames.size(), 50u);
    // These frames have palette shifts 0, 1 and 3, so the last two would come out in wrong colours
    // if the first palette were kept.
    for (int n : {0, 10, 37}) {
      double psnr = mediatest::Psnr(frames[n], CardFrame(n).TopDownBgr());
      std::printf("[ %s frame %d PSNR %.1f dB ]\n", c.name, n, psnr);
      EXPECT_GE(psnr, c.minPsnr) << "frame " << n;
    }
  }
}

TEST(VideoWriter, TakesRgbFrames) {
  // The same card frames given as RGB; GIF keeps them exact (at most 256 colours).
  for (auto [kind, file, minPsnr] : {std::tuple{VideoFileKind::Mp4, "rgb.mp4", 38.0},
                                     std::tuple{VideoFileKind::Gif, "rgb.gif", 99.0}}) {
    SCOPED_TRACE(file);
    std::string host = HostFile(file);
    auto w = CVideoWriter::Create();
    VideoWriterOptions o;
    o.kind = kind;
    o.sound = false;
    ASSERT_TRUE(w->Begin(mediatest::Dos(host), o)) << w->Error();
    std::vector<std::string> expected;
    // Twelve frames reach past the palette change at frame 10; frame 11, compared below, has the
    // turned palette.
    for (int n = 0; n < 12; ++n) {
      expected.push_back(CardFrame(n).TopDownBgr());
      std::string rgb = expected.back();
      // TopDownBgr gives blue first; swapping the outer bytes of each pixel puts red first. The
      // swap is done on a copy, because expected must stay BGR to match ffmpeg's frames.
      for (size_t i = 0; i < rgb.size(); i += 3) std::swap(rgb[i], rgb[i + 2]);
      ASSERT_TRUE(w->AddFrameRgb(reinterpret_cast<const BYTE*>(rgb.data()), kW * 3)) << w->Error();
    }
    ASSERT_TRUE(w->Finish()) << w->Error();
    EXPECT_EQ(Trim(Probe(host, "-select_streams a -show_entries stream=codec_name")), "");
    std::vector<std::string> frames = mediatest::FfmpegFrames(host, kW, kH);
    ASSERT_EQ(frames.size(), 12u);
    EXPECT_GE(mediatest::Psnr(frames[11], expected[11]), minPsnr);
  }
}

TEST(VideoWriter, RefusesBadInputAndKeepsTheOldFile) {
  std::string host = HostFile("kept.mp4");
  std::ofstream(host) << "old";
  auto readBack = [&] {
    std::ifstream in(host);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  Frame8 f = CardFrame(0);
  std::vector<BYTE> tone = Tone({22050, 1, 16}, 0.1, 440);
  struct Case {
    const char* name;
    // Calls are joined with && so that the last one made is the refused one and Error() holds its
    // message.
    std::function<bool(CVideoWriter&)> run;  // false: refused, as it must be
    const char* error;                       // a part of the message
  } cases[] = {
      {"an odd size",
       [&](CVideoWriter& w) {
         VideoWriterOptions o;
         o.width = 641;
         return w.Begin(mediatest::Dos(host), o);
       },
       "even size"},
      {"a frame before Begin",
       [&](CVideoWriter& w) { return w.AddFrame8(f.bits.data(), kStride, f.colors.data(), 256); }, "not begun"},
      {"no frames",
       [&](CVideoWriter& w) { return w.Begin(mediatest::Dos(host), {}) && w.Finish(); }, "at least one frame"},
      {"a sound of 12 bits",
       [&](CVideoWriter& w) {
         return w.Begin(mediatest::Dos(host), {}) && w.MixSound(0, {22050, 1, 12}, tone.data(), tone.size());
       },
       "not a sound"},
      {"a stride shorter than a row",
       [&](CVideoWriter& w) {
         return w.Begin(mediatest::Dos(host), {}) && w.AddFrame8(f.bits.data(), 320, f.colors.data(), 256);
       },
       "not a frame"},
      {"given up before Finish",
       [&](CVideoWriter& w) {
         bool ok = w.Begin(mediatest::Dos(host), {}) && w.AddFrame8(f.bits.data(), kStride, f.colors.data(), 256);
         w.Abandon();
         return ok && w.Finish();
       },
       "not begun"},
      {"a folder that is not there",
       [&](CVideoWriter& w) { return w.Begin(mediatest::Dos(HostFile("none/x.mp4")), {}); }, "cannot write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = CVideoWriter::Create();
    EXPECT_FALSE(c.run(*w));
    EXPECT_NE(w->Error().find(c.error), std::string::npos) << w->Error();
    // The writer is destroyed before the folder is looked at, so files that it clears away only in
    // its destructor do not count as strays. Error() has to be read before this.
    w.reset();
    EXPECT_EQ(readBack(), "old");
    EXPECT_EQ(StrayFiles(), 0);
  }
}

TEST(VideoWriter, FullDiskLeavesTheOldFile) {
  using platform::kernel::FileFault;
  for (auto [kind, file] : {std::pair{VideoFileKind::Mp4, "full.mp4"}, std::pair{VideoFileKind::WebM, "full.webm"},
                            std::pair{VideoFileKind::Gif, "full.gif"}}) {
    for (FileFault fault : {FileFault{FileFault::Write, 0}, FileFault{FileFault::Write, 20000},
                            FileFault{FileFault::Close, 0}}) {
      SCOPED_TRACE(std::string(file) + " after " + std::to_string(fault.afterBytes));
      std::string host = HostFile(file);
      std::ofstream(host) << "old";
      auto w = CVideoWriter::Create();
      platform::kernel::SetFileFault(fault);
      bool ok = WriteCard(*w, host, kind);
      // Cleared whatever WriteCard returned and before the checks below open files, so that the
      // fault cannot reach them or later tests.
      platform::kernel::SetFileFault(FileFault());
      EXPECT_FALSE(ok);
      const char* reason = fault.kind == FileFault::Close ? "writing to the disk failed" : "the disk is full";
      EXPECT_NE(w->Error().find(reason), std::string::npos) << w->Error();
      std::ifstream in(host);
      std::string content((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(content, "old");
      // Counted while w still exists: after a failed write the new file must be gone without
      // waiting for the destructor.
      EXPECT_EQ(StrayFiles(), 0);
    }
  }
}

TEST(VideoWriter, KindFromName) {
  VideoFileKind k{};
  EXPECT_TRUE(media::VideoKindFromName("a\\CARD.MP4", k));
  EXPECT_EQ(k, VideoFileKind::Mp4);
  EXPECT_TRUE(media::VideoKindFromName("x.webm", k));
  EXPECT_EQ(k, VideoFileKind::WebM);
  EXPECT_TRUE(media::VideoKindFromName("x.Gif", k));
  EXPECT_EQ(k, VideoFileKind::Gif);
  // Besides an unknown ending: no dot, nothing before the dot, and a known ending that is not the
  // last one. The text after the last dot decides, and a name must come before it.
  for (const char* bad : {"x.avi", "mp4", ".gif", "x.mp4.txt"}) EXPECT_FALSE(media::VideoKindFromName(bad, k)) << bad;
}

}  // namespace
