// zinnia export CARD -o OUT.mp4|OUT.webm|OUT.gif [--seconds N]: the card played from
// time 0 by the card player's own timeline, headless, 25 frames a second, with its
// sounds, as a video any recipient can open.
#include "zinnia/commands.h"
#include "zinnia/headless_card.h"
#include "zinnia/text_output.h"
#include "zinnia/video_encoder.h"

#include "card/CardSound.h"
#include "card/CardTimeline.h"
#include "card/PlaySoundData.h"

#include <win16/dos_paths.h>
#include <win16/replacing_file.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace zinnia {
namespace {

constexpr int kFps = 25;
constexpr LONG kFrameMs = 1000 / kFps;
const char kExportUsage[] = "usage: zinnia export CARD -o OUT.mp4|OUT.webm|OUT.gif [--seconds N]\n";

int Usage(const char* why) {
  std::fprintf(stderr, "zinnia export: %s\n%s", why, kExportUsage);
  return 2;
}

bool EndsWith(const std::string& s, const char* tail) {
  const std::string t = tail;
  if (s.size() < t.size()) return false;
  std::string end = s.substr(s.size() - t.size());
  std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return end == t;
}

// The sounds the timeline starts, mixed into one mono track.
class SoundMixer : public CCardSoundSink {
 public:
  void StartSound(const CPlaySoundData& sound, LONG lPlayedMs) override {
    CCardSoundFormat f;
    if (DescribeCardSound(sound, &f) && f.lSize > 0) m_voices.push_back({f, lPlayedMs, kForever});
  }
  void StopSounds(LONG lPlayedMs) override {
    for (Voice& v : m_voices) v.lStopMs = std::min(v.lStopMs, lPlayedMs);
  }
  bool Empty() const { return m_voices.empty(); }

  // lSamples samples at the rate, each voice resampled by its nearest sample.
  std::vector<float> Mix(size_t lSamples, int rate) const {
    std::vector<float> out(lSamples, 0.0f);
    for (const Voice& v : m_voices) {
      const CCardSoundFormat& f = v.format;
      const DWORD frameBytes = DWORD(f.nChannels) * f.nBits / 8;
      const DWORD nFrames = frameBytes ? f.lSize / frameBytes : 0;
      const size_t from = size_t(int64_t(v.lStartMs) * rate / 1000);
      const size_t until = v.lStopMs == kForever ? lSamples : size_t(int64_t(v.lStopMs) * rate / 1000);
      for (size_t i = from; i < std::min(until, lSamples); ++i) {
        const uint64_t k = uint64_t(i - from) * f.lRate / uint64_t(rate);
        if (k >= nFrames) break;
        const BYTE* p = f.pData + k * frameBytes;
        const float sample = f.nBits == 8 ? (float(p[0]) - 128.0f) / 128.0f
                                          : float(int16_t(p[0] | p[1] << 8)) / 32768.0f;
        out[i] += sample;
      }
    }
    return out;
  }

 private:
  static constexpr LONG kForever = std::numeric_limits<LONG>::max();
  struct Voice {
    CCardSoundFormat format;
    LONG lStartMs;
    LONG lStopMs;
  };
  std::vector<Voice> m_voices;
};

}  // namespace

int RunExportCommand(const std::vector<std::string>& args) {
  std::string card, out;
  int64_t seconds = -1;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--seconds" || a == "-o") {
      if (i + 1 >= args.size()) return Usage((a + " needs a value").c_str());
      const std::string& value = args[++i];
      if (a == "-o") {
        out = value;
      } else if (!ParseNumber(value, 1, 3600, seconds)) {
        return Usage(("bad number of seconds '" + value + "' (1 to 3600)").c_str());
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage(("unknown option '" + a + "'").c_str());
    } else if (card.empty()) {
      card = a;
    } else {
      return Usage("one CARD only");
    }
  }
  if (card.empty() || out.empty()) return Usage("CARD and -o OUT are needed");
  VideoKind kind;
  if (EndsWith(out, ".mp4")) {
    kind = VideoKind::Mp4;
  } else if (EndsWith(out, ".webm")) {
    kind = VideoKind::WebM;
  } else if (EndsWith(out, ".gif")) {
    kind = VideoKind::Gif;
  } else {
    return Usage("OUT must end in .mp4, .webm or .gif");
  }

  std::string dosPath, dosOut;
  if (!platform::ArgumentToDosPath(card, dosPath)) {
    std::fprintf(stderr, "zinnia: %s is on no DOS drive\n", card.c_str());
    return 1;
  }
  if (!platform::ArgumentToDosPath(out, dosOut)) {
    std::fprintf(stderr, "zinnia: %s is on no DOS drive\n", out.c_str());
    return 1;
  }
  HeadlessCard headless;
  headless.Load(dosPath);
  CCardEditState& s = headless.State();
  // The player plays every card it finds, editable or not.
  if (s.m_nLoadResult == CARD_LOAD_FORMAT_ERROR || s.m_nLoadResult == CARD_LOAD_NONE) {
    std::fprintf(stderr, "zinnia: %s: %s\n", card.c_str(), Printable(headless.LoadMessage()).c_str());
    return 1;
  }

  SoundMixer sounds;
  CCardTimeline timeline(&s, &sounds);
  LONG lengthMs = seconds > 0 ? LONG(seconds * 1000) : timeline.PlayedUntilEnd();
  if (lengthMs < 0) {
    std::fprintf(stderr, "zinnia: %s never reaches its end of card; give its length with --seconds N\n",
                 card.c_str());
    return 1;
  }
  const LONG nFrames = std::max<LONG>(1, (lengthMs + kFrameMs - 1) / kFrameMs);
  // The sounds are known before the frames: play the card through once for them.
  {
    CCardTimeline probe(&s, &sounds);
    probe.Restart();
    for (LONG k = 1; k < nFrames; ++k) probe.Advance(kFrameMs);
  }

  platform::ReplacingFile file;
  if (!file.Begin(dosOut)) {
    std::fprintf(stderr, "zinnia: %s: %s\n", out.c_str(), file.Reason());
    return 1;
  }
  VideoEncoder encoder;
  std::string error;
  const bool bSound = !sounds.Empty() && kind != VideoKind::Gif;
  bool ok = encoder.Open(kind, file.Handle(), CCardTimeline::kWidth, CCardTimeline::kHeight, kFps, bSound, error);
  if (ok && bSound) {
    ok = encoder.AddSound(sounds.Mix(size_t(nFrames) * VideoEncoder::kSoundRate / kFps, VideoEncoder::kSoundRate),
                          error);
  }
  timeline.Restart();
  BYTE palette[256 * 3];
  for (LONG k = 0; ok && k < nFrames; ++k) {
    if (k > 0) timeline.Advance(kFrameMs);
    const CDib* frame = timeline.Compose();
    if (!frame || !frame->pColors) {
      error = "out of memory composing the card";
      ok = false;
      break;
    }
    for (int i = 0; i < 256; ++i) {
      palette[3 * i] = frame->pColors[i].rgbRed;
      palette[3 * i + 1] = frame->pColors[i].rgbGreen;
      palette[3 * i + 2] = frame->pColors[i].rgbBlue;
    }
    ok = encoder.AddFrame(frame->pBits, long(frame->Stride()), palette, error);
  }
  if (ok) ok = encoder.Finish(error);
  if (!ok) {
    file.Abandon();
    std::fprintf(stderr, "zinnia: %s: %s\n", out.c_str(), error.c_str());
    return 1;
  }
  if (!file.Commit()) {
    std::fprintf(stderr, "zinnia: %s: %s\n", out.c_str(), file.Reason());
    return 1;
  }
  return 0;
}

}  // namespace zinnia
