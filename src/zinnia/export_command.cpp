// zinnia export CARD -o OUT.mp4|OUT.webm|OUT.gif [--seconds N]: the card played from
// time 0 by the card player's own timeline, headless, 25 frames a second, with its
// sounds, as a video any recipient can open.
#include "zinnia/commands.h"
#include "zinnia/headless_card.h"
#include "zinnia/text_output.h"

#include "card/CardSound.h"
#include "card/CardTimeline.h"
#include "card/PlaySoundData.h"

#include "media/export/VideoWriter.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace zinnia {
namespace {

constexpr int kFps = media::CVideoWriter::kFramesPerSecond;
constexpr LONG kFrameMs = 1000 / kFps;
const char kExportUsage[] = "usage: zinnia export CARD -o OUT.mp4|OUT.webm|OUT.gif [--seconds N]\n";

const CardCommandLine kExportLine = {"export", kExportUsage, "OUT", "--seconds", 1, 3600, "number of seconds",
                                     " (1 to 3600)"};

int Usage(const char* why) {
  std::fprintf(stderr, "zinnia export: %s\n%s", why, kExportUsage);
  return 2;
}

// Whether the card starts any sound: the sound track is written only then.
class SoundProbe : public CCardSoundSink {
 public:
  void StartSound(const CPlaySoundData& sound, LONG) override {
    CCardSoundFormat f;
    if (DescribeCardSound(sound, &f) && f.lSize > 0) m_bAny = true;
  }
  void StopSounds(LONG) override {}
  bool Any() const { return m_bAny; }

 private:
  bool m_bAny = false;
};

// The sounds the timeline starts and stops, handed to the writer as they come, before
// the frame of their time.
class WriterSound : public CCardSoundSink {
 public:
  WriterSound(media::CVideoWriter& writer, const std::string& out) : m_writer(writer), m_out(out) {}
  void StartSound(const CPlaySoundData& sound, LONG lPlayedMs) override {
    CCardSoundFormat f;
    if (!DescribeCardSound(sound, &f) || f.lSize == 0) return;
    const media::PcmFormat format{int(f.lRate), int(f.nChannels), int(f.nBits)};
    if (!m_writer.MixSound(lPlayedMs, format, f.pData, f.lSize))
      std::fprintf(stderr, "zinnia: %s: a sound at %ld ms is left out: %s\n", m_out.c_str(), long(lPlayedMs),
                   m_writer.Error().c_str());
  }
  void StopSounds(LONG lPlayedMs) override { m_writer.StopSounds(lPlayedMs); }

 private:
  media::CVideoWriter& m_writer;
  const std::string& m_out;
};

}  // namespace

int RunExportCommand(const std::vector<std::string>& args) {
  CardCommandArgs got{};
  got.number = -1;
  if (int status = ParseCardCommand(kExportLine, args, got)) return status;
  const std::string& card = got.card;
  const std::string& out = got.out;
  const int64_t seconds = got.number;
  media::VideoFileKind kind;
  if (!media::VideoKindFromName(out, kind)) return Usage("OUT must end in .mp4, .webm or .gif");
  if (int status = CardCommandPaths(got)) return status;
  const std::string& dosPath = got.dosCard;
  const std::string& dosOut = got.dosOut;
  HeadlessCard headless;
  headless.Load(dosPath);
  CCardEditState& s = headless.State();
  // The player plays every card it finds, editable or not.
  if (s.m_nLoadResult == CARD_LOAD_FORMAT_ERROR || s.m_nLoadResult == CARD_LOAD_NONE) {
    std::fprintf(stderr, "zinnia: %s: %s\n", card.c_str(), Printable(headless.LoadMessage()).c_str());
    return 1;
  }

  SoundProbe probeSounds;
  CCardTimeline probe(&s, &probeSounds);
  LONG lengthMs = seconds > 0 ? LONG(seconds * 1000) : probe.PlayedUntilEnd();
  if (lengthMs < 0) {
    std::fprintf(stderr, "zinnia: %s never reaches its end of card; give its length with --seconds N\n",
                 card.c_str());
    return 1;
  }
  const LONG nFrames = std::max<LONG>(1, (lengthMs + kFrameMs - 1) / kFrameMs);
  // Play the card through once without pictures: a sound track only when a sound plays.
  probe.Restart();
  for (LONG k = 1; k < nFrames; ++k) probe.Advance(kFrameMs);

  std::unique_ptr<media::CVideoWriter> writer = media::CVideoWriter::Create();
  media::VideoWriterOptions options;
  options.kind = kind;
  options.width = CCardTimeline::kWidth;
  options.height = CCardTimeline::kHeight;
  options.sound = probeSounds.Any() && kind != media::VideoFileKind::Gif;
  if (!writer->Begin(dosOut, options)) {
    std::fprintf(stderr, "zinnia: %s: %s\n", out.c_str(), writer->Error().c_str());
    return 1;
  }
  if (!writer->Note().empty()) std::fprintf(stderr, "zinnia: note: %s\n", writer->Note().c_str());

  WriterSound sounds(*writer, out);
  CCardTimeline timeline(&s, &sounds);
  timeline.Restart();
  for (LONG k = 0; k < nFrames; ++k) {
    if (k > 0) timeline.Advance(kFrameMs);
    const CDib* frame = timeline.Compose();
    if (!frame || !frame->pColors) {
      writer->Abandon();
      std::fprintf(stderr, "zinnia: %s: out of memory composing the card\n", out.c_str());
      return 1;
    }
    if (!writer->AddFrame8(frame->pBits, frame->Stride(), frame->pColors, 256)) {
      writer->Abandon();
      std::fprintf(stderr, "zinnia: %s: %s\n", out.c_str(), writer->Error().c_str());
      return 1;
    }
  }
  if (!writer->Finish()) {
    std::fprintf(stderr, "zinnia: %s: %s\n", out.c_str(), writer->Error().c_str());
    return 1;
  }
  return 0;
}

}  // namespace zinnia
