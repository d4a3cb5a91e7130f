// CVideoWriter on libavcodec and libavformat: the encoders are picked at run time from
// a table per file kind, the frames go through libswscale to the encoder's pixels
// (GIF takes the card's 8-bit pictures and their palettes as they are), the sounds
// are mixed here into one 48 kHz stereo track, and the muxer writes through a custom
// I/O context onto the platform's replacing file, so a full disk is seen as one.
#include "media/export/VideoWriter.h"

#include <win16/kernel.h>
#include <win16/replacing_file.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace media {

// Compares the end of the name with each extension, ignoring case, so "CARD.MP4" is Mp4. Only the
// name's side is lowered, so the table must stay in lower case. When nothing matches, kind is left
// untouched.
bool VideoKindFromName(std::string_view name, VideoFileKind& kind) {
  static const struct {
    const char* extension;
    VideoFileKind kind;
  } kExtensions[] = {{".mp4", VideoFileKind::Mp4}, {".webm", VideoFileKind::WebM}, {".gif", VideoFileKind::Gif}};
  for (const auto& e : kExtensions) {
    size_t n = std::strlen(e.extension);
    // At least one character must come before the extension: ".gif" alone is refused.
    if (name.size() <= n) continue;
    std::string_view tail = name.substr(name.size() - n);
    bool same = std::equal(tail.begin(), tail.end(), e.extension,
                           [](char a, char b) { return std::tolower((unsigned char)a) == b; });
    if (same) {
      kind = e.kind;
      return true;
    }
  }
  return false;
}

namespace {

constexpr int kSoundRate = 48000;  // both AAC and Opus take it; Opus takes little else
constexpr int kSoundChannels = 2;
// Ties the sound's clock to the picture count. This is a whole-number division, so the frame rate
// must divide 48000 evenly or the sound would drift from the pictures.
constexpr int kSamplesPerFrame = kSoundRate / CVideoWriter::kFramesPerSecond;
constexpr int kIoBufferSize = 64 * 1024;

// An encoder to try, and the words for it in messages.
struct Candidate {
  const char* encoder;  // libavcodec's name
  const char* label;
};

// What varies by file kind: the muxer and the encoders, best first. A kind writes
// with the first of each list this libavcodec has; any later one is a fall-back.
struct KindRow {
  VideoFileKind kind;
  const char* muxer;
  const char* name;  // for messages
  std::vector<Candidate> video;
  std::vector<Candidate> sound;
};
// The order within a list is the order of preference. An empty sound list marks a kind without
// sound, and Begin then opens no sound encoder.
const std::vector<KindRow>& Kinds() {
  static const std::vector<KindRow> kKinds = {
      {VideoFileKind::Mp4, "mp4", "MP4",
       {{"libx264", "H.264"}, {"mpeg4", "MPEG-4 Part 2"}},
       {{"aac", "AAC"}, {"libmp3lame", "MP3"}}},
      {VideoFileKind::WebM, "webm", "WebM",
       {{"libvpx-vp9", "VP9"}, {"libvpx", "VP8"}},
       {{"libopus", "Opus"}, {"opus", "Opus"}, {"libvorbis", "Vorbis"}}},
      {VideoFileKind::Gif, "gif", "GIF", {{"gif", "GIF"}}, {}},
  };
  return kKinds;
}

// Settings per video encoder: a quality that keeps drawn cards sharp, a speed that
// keeps an export well under the card's own length.
struct EncoderSettings {
  // Must equal the name in Kinds(), as SettingsFor matches on it.
  const char* encoder;
  AVPixelFormat pixels;
  std::vector<std::pair<const char*, const char*>> options;  // private options
  int quantizer;  // fixed quantizer (MPEG-4 Part 2); 0: none
};
// An encoder without a row gets the first one, whose options are meant for libx264, so a new entry
// in Kinds() needs a row here as well.
const EncoderSettings& SettingsFor(const char* encoder) {
  static const std::vector<EncoderSettings> kSettings = {
      {"libx264", AV_PIX_FMT_YUV420P, {{"preset", "veryfast"}, {"crf", "18"}, {"tune", "animation"}}, 0},
      {"mpeg4", AV_PIX_FMT_YUV420P, {}, 3},
      {"libvpx-vp9", AV_PIX_FMT_YUV420P,
       {{"crf", "30"}, {"b", "0"}, {"deadline", "realtime"}, {"cpu-used", "8"}, {"row-mt", "1"}}, 0},
      {"libvpx", AV_PIX_FMT_YUV420P, {{"crf", "10"}, {"b", "2M"}, {"deadline", "realtime"}, {"cpu-used", "8"}}, 0},
      {"gif", AV_PIX_FMT_PAL8, {}, 0},
  };
  for (const EncoderSettings& s : kSettings)
    if (std::strcmp(s.encoder, encoder) == 0) return s;
  return kSettings.front();
}

std::string AvText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

// The libav functions take the address of a pointer and null it. Here that is the operator's own
// parameter, which is enough, as unique_ptr clears its copy itself.
struct CodecContextFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFree {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

// One sound of the card in the track: its samples, where it starts and stops (in
// track samples).
struct Clip {
  PcmFormat format;
  std::vector<BYTE> bytes;
  long long start = 0;
  long long end = 0;  // one past its last track sample
  // Counts whole frames and ignores a partial one at the end: 10 bytes of 16-bit stereo, at 4
  // bytes a frame, make 2.
  long long Frames() const { return (long long)bytes.size() / (format.channels * format.bits / 8); }
  // Channel ch of the clip's sample i, from -1 to 1.
  float Sample(long long i, int ch) const {
    // A mono clip has no channel 1, so the min gives both track channels its single one. The
    // result counts samples, not bytes.
    size_t at = size_t(i) * format.channels + std::min(ch, format.channels - 1);
    // 8-bit PCM is unsigned with silence at 128, so byte 0 gives -1 and byte 255 about 0.99.
    if (format.bits == 8) return (bytes[at] - 128) / 128.0f;
    // 16-bit samples are little-endian and may lie at any address in the vector, so they are put
    // together from bytes.
    auto v = int16_t(bytes[2 * at] | bytes[2 * at + 1] << 8);
    return v / 32768.0f;
  }
};

class CAvVideoWriter final : public CVideoWriter {
 public:
  // An export that was never finished is dropped here; after a good Finish there is nothing left
  // to give up.
  ~CAvVideoWriter() override { Abandon(); }

  bool Begin(std::string_view dosTarget, const VideoWriterOptions& options) override;
  bool AddFrame8(const BYTE* rows, size_t stride, const RGBQUAD* colors, int nColors) override;
  bool AddFrameRgb(const BYTE* rows, size_t stride) override;
  bool MixSound(long startMs, const PcmFormat& format, const void* pcm, size_t bytes) override;
  void StopSounds(long atMs) override;
  bool Finish() override;
  void Abandon() override;

  const std::string& Error() const override { return error_; }
  const std::string& VideoEncoder() const override { return videoEncoder_; }
  const std::string& SoundEncoder() const override { return soundEncoder_; }
  const std::string& Note() const override { return note_; }
  long FramesWritten() const override { return frames_; }

 private:
  bool Fail(std::string why);
  bool FailAv(const std::string& what, int error);
  bool OpenVideo(const AVCodec* codec);
  bool OpenSound(const AVCodec* codec);
  bool OpenOutput(std::string_view dosTarget, const char* muxer);
  bool ReadyForFrame();
  bool SendFrame(AVCodecContext* ctx, AVStream* stream, AVFrame* frame);
  bool EncodeYuv(const BYTE* topDownRgb, size_t stride);
  bool EncodeSoundUntil(long long sample, bool last);
  void Mix(long long from, int count, std::vector<float>& left, std::vector<float>& right);
  bool WriteFailed() const;

  // Callbacks for libavformat's I/O context. Their opaque pointer is this object, so it must stay
  // at its address while a file is open.
  static int WritePacket(void* opaque, uint8_t* buf, int size);
  static int64_t Seek(void* opaque, int64_t offset, int whence);

  VideoWriterOptions options_;
  platform::ReplacingFile file_;
  // Owned raw pointers, as is io_; Abandon frees both.
  AVFormatContext* format_ = nullptr;
  AVIOContext* io_ = nullptr;
  // True while a trailer is owed, so that Abandon knows to write one.
  bool headerWritten_ = false;
  // Set once Begin has succeeded in full. The calls that add frames or sounds and Finish refuse to
  // work without it.
  bool begun_ = false;
  CodecPtr video_, sound_;
  // Owned by format_ and valid only as long as it is.
  AVStream* videoStream_ = nullptr;
  AVStream* soundStream_ = nullptr;
  FramePtr videoFrame_, soundFrame_;
  PacketPtr packet_;
  // Null for GIF, and the frame methods use that as their test for palette output.
  std::unique_ptr<SwsContext, SwsFree> scaler_;
  std::vector<BYTE> rgb_;         // an 8-bit frame in RGB, top-down, for the scaler
  std::vector<uint32_t> lastPalette_;
  // Doubles as the time stamp of the next frame, since the video's time base is one frame.
  long frames_ = 0;
  // Sounds with samples still to be encoded; they overlap freely and are summed in Mix.
  std::vector<Clip> clips_;
  long long soundDone_ = 0;       // track samples encoded so far
  // Scratch for the mixer, kept to save allocating for every sound frame.
  std::vector<float> left_, right_;
  std::string error_, videoEncoder_, soundEncoder_, note_;
};

// The common way out on a fatal error: it stores the message, tears everything down and returns
// false for the caller to pass on. Abandon leaves error_ alone, so the message can still be read
// afterwards.
bool CAvVideoWriter::Fail(std::string why) {
  error_ = std::move(why);
  Abandon();
  return false;
}

// Asks the file about its failure before Fail runs, because Fail gives the file up.
bool CAvVideoWriter::FailAv(const std::string& what, int error) {
  // A write that failed under the muxer or the encoder says more than libav's words.
  if (WriteFailed() || error == AVERROR(ENOSPC) || error == AVERROR(EIO))
    if (file_.WriteFailure() != platform::FileFailure::None)
      return Fail("cannot write " + file_.TargetHostPath() + ": " + platform::Describe(file_.WriteFailure()));
  return Fail(what + ": " + AvText(error));
}

bool CAvVideoWriter::WriteFailed() const {
  return file_.IsOpen() && file_.WriteFailure() != platform::FileFailure::None;
}

int CAvVideoWriter::WritePacket(void* opaque, uint8_t* buf, int size) {
  auto* self = static_cast<CAvVideoWriter*>(opaque);
  long done = _hwrite(self->file_.Handle(), buf, size);
  // A short write counts as a failure. Telling a full disk from other errors here lets the cause
  // travel through the muxer as an error code.
  if (done != size) return self->file_.WriteFailure() == platform::FileFailure::DiskFull ? AVERROR(ENOSPC) : AVERROR(EIO);
  return size;
}

int64_t CAvVideoWriter::Seek(void* opaque, int64_t offset, int whence) {
  auto* self = static_cast<CAvVideoWriter*>(opaque);
  HFILE h = self->file_.Handle();
  // With AVSEEK_SIZE the library wants the length and no movement, so the position is noted, the
  // end sought and the position put back.
  if (whence == AVSEEK_SIZE) {
    LONG here = _llseek(h, 0, 1);
    LONG size = _llseek(h, 0, 2);
    _llseek(h, here, 0);
    return size < 0 ? AVERROR(EIO) : size;
  }
  // AVSEEK_FORCE is a flag mixed into whence and has to go before the comparison.
  whence &= ~AVSEEK_FORCE;
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return AVERROR(EINVAL);
  if (offset < 0 || offset > 0x7fffffff) return AVERROR(EINVAL);  // the kernel's offsets are 32-bit
  LONG at = _llseek(h, LONG(offset), whence == SEEK_SET ? 0 : whence == SEEK_CUR ? 1 : 2);
  return at < 0 ? AVERROR(EIO) : at;
}

// Takes the steps in a fixed order: check the options, choose encoders, open the output, open the
// streams, write the header. Starting with Abandon lets one writer be used for several files in
// turn. A failure on the way leaves begun_ false.
bool CAvVideoWriter::Begin(std::string_view dosTarget, const VideoWriterOptions& options) {
  Abandon();
  av_log_set_level(AV_LOG_ERROR);  // the encoders' chatter; failures come back as our messages
  error_.clear();
  videoEncoder_.clear();
  soundEncoder_.clear();
  note_.clear();
  options_ = options;
  frames_ = 0;
  soundDone_ = 0;
  clips_.clear();
  // The YUV 4:2:0 encoders store colour at half the width and height, hence the even sides.
  if (options.width <= 0 || options.height <= 0 || options.width > 4096 || options.height > 4096 ||
      options.width % 2 || options.height % 2)
    return Fail("a video frame must be an even size up to 4096 x 4096");

  const KindRow* row = nullptr;
  for (const KindRow& r : Kinds())
    if (r.kind == options.kind) row = &r;
  if (!row) return Fail("not a kind of video this program writes");

  // Returns the first candidate this libavcodec has. If that is not the head of the list, it
  // writes a sentence with "%s" left open for the kind of track, which fill completes: "H.264 is
  // missing here: the video is MPEG-4 Part 2".
  auto pick = [](const std::vector<Candidate>& list, std::string& fallback) -> std::pair<const AVCodec*, const Candidate*> {
    for (const Candidate& c : list)
      if (const AVCodec* codec = avcodec_find_encoder_by_name(c.encoder)) {
        // Compares addresses, so the list must come in by reference.
        if (&c != &list.front())
          fallback = std::string(list.front().label) + " is missing here: the " + "%s is " + c.label;
        return {codec, &c};
      }
    return {nullptr, nullptr};
  };
  auto names = [](const std::vector<Candidate>& list) {
    std::string s;
    for (const Candidate& c : list) s += (s.empty() ? "" : ", ") + std::string(c.encoder);
    return s;
  };
  std::string videoFallback, soundFallback;
  auto [videoCodec, videoChoice] = pick(row->video, videoFallback);
  if (!videoCodec)
    return Fail(std::string("no encoder for ") + row->name + " video in this libavcodec (looked for " + names(row->video) + ")");
  const AVCodec* soundCodec = nullptr;
  bool withSound = options.sound && !row->sound.empty();
  if (withSound) {
    // A card is still worth sending without its sound: the video goes on silent and
    // the note says so.
    auto [codec, choice] = pick(row->sound, soundFallback);
    if (!codec)
      soundFallback = std::string("no encoder for ") + row->name + " sound in this libavcodec (looked for " +
                      names(row->sound) + "): the video has no sound";
    // Stays null when no encoder was found, and OpenSound is then skipped without failing the
    // export.
    soundCodec = codec;
  }
  auto fill = [](std::string text, const char* what) {
    // The message about a missing sound encoder has no "%s" and passes through unchanged.
    size_t at = text.find("%s");
    return at == std::string::npos ? text : text.replace(at, 2, what);
  };
  if (!videoFallback.empty()) note_ = fill(videoFallback, "video");
  if (!soundFallback.empty()) note_ += (note_.empty() ? "" : "; ") + fill(soundFallback, "sound");
  (void)videoChoice;

  // Comes first because both stream openers read the muxer's flags and add their streams to
  // format_.
  if (!OpenOutput(dosTarget, row->muxer)) return false;
  if (!OpenVideo(videoCodec)) return false;
  if (soundCodec && !OpenSound(soundCodec)) return false;
  packet_.reset(av_packet_alloc());
  if (!packet_) return Fail("out of memory");
  // All streams must exist by now. The muxer may replace their time bases here, which is why
  // SendFrame rescales every packet.
  int rc = avformat_write_header(format_, nullptr);
  if (rc < 0) return FailAv("cannot begin the video file", rc);
  // From here on the muxer may queue packets, and Abandon has to end the file to free them.
  headerWritten_ = true;
  begun_ = true;
  return true;
}

// Opens the temporary file behind the target and ties a muxer to it through the two callbacks.
// What is already made when a later step fails is freed by Abandon, by way of Fail.
bool CAvVideoWriter::OpenOutput(std::string_view dosTarget, const char* muxer) {
  if (!file_.Begin(dosTarget))
    return Fail("cannot write " + (file_.TargetHostPath().empty() ? std::string(dosTarget) : file_.TargetHostPath()) +
                ": " + file_.Reason());
  int rc = avformat_alloc_output_context2(&format_, nullptr, muxer, nullptr);
  if (rc < 0 || !format_) return FailAv("cannot make the video file", rc);
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
  if (!buffer) return Fail("out of memory");
  // The 1 makes the context writable, and there is no read callback. On success the buffer belongs
  // to the context.
  io_ = avio_alloc_context(buffer, kIoBufferSize, 1, this, nullptr, &WritePacket, &Seek);
  if (!io_) {
    // Without a context nothing else owns the buffer yet.
    av_free(buffer);
    return Fail("out of memory");
  }
  format_->pb = io_;
  // Tells libavformat that the I/O context is ours, so that it does not close it.
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  return true;
}

// Opens the encoder, describes its stream to the muxer and makes the one frame that is refilled
// for every picture. It needs format_ from OpenOutput.
bool CAvVideoWriter::OpenVideo(const AVCodec* codec) {
  const EncoderSettings& settings = SettingsFor(codec->name);
  video_.reset(avcodec_alloc_context3(codec));
  if (!video_) return Fail("out of memory");
  AVCodecContext* c = video_.get();
  c->width = options_.width;
  c->height = options_.height;
  c->pix_fmt = settings.pixels;
  // One tick is one frame, so a frame's time stamp is simply its number.
  c->time_base = AVRational{1, kFramesPerSecond};
  c->framerate = AVRational{kFramesPerSecond, 1};
  c->sample_aspect_ratio = AVRational{1, 1};
  // Allows up to ten seconds between key frames.
  c->gop_size = 10 * kFramesPerSecond;
  if (settings.quantizer) {
    // The quantizer counts only with this flag set; global_quality is in lambda units, hence the
    // factor.
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = FF_QP2LAMBDA * settings.quantizer;
  }
  // Such muxers keep the codec's headers in the file's header instead of the packets. The encoder
  // must know before it is opened.
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* opts = nullptr;
  for (const auto& [key, value] : settings.options) av_dict_set(&opts, key, value, 0);
  // Takes the options it knows out of the dictionary and leaves the others, so the dictionary
  // still has to be freed.
  int rc = avcodec_open2(c, codec, &opts);
  av_dict_free(&opts);
  if (rc < 0) return FailAv(std::string("cannot open the ") + codec->name + " encoder", rc);
  videoEncoder_ = codec->name;

  videoStream_ = avformat_new_stream(format_, nullptr);
  if (!videoStream_) return Fail("out of memory");
  videoStream_->time_base = c->time_base;
  videoStream_->avg_frame_rate = c->framerate;
  videoStream_->sample_aspect_ratio = c->sample_aspect_ratio;
  // Must follow avcodec_open2, which fills in the codec headers copied here.
  rc = avcodec_parameters_from_context(videoStream_->codecpar, c);
  if (rc < 0) return FailAv("cannot describe the video stream", rc);

  videoFrame_.reset(av_frame_alloc());
  if (!videoFrame_) return Fail("out of memory");
  videoFrame_->format = c->pix_fmt;
  videoFrame_->width = c->width;
  videoFrame_->height = c->height;
  // For a palette format this also provides data[1], where the frame methods put the 256 colours.
  rc = av_frame_get_buffer(videoFrame_.get(), 0);
  if (rc < 0) return FailAv("cannot make a video frame", rc);
  if (settings.pixels != AV_PIX_FMT_PAL8) {
    // Source and target have the same size, so this changes the pixel format and not the scale.
    scaler_.reset(sws_getContext(c->width, c->height, AV_PIX_FMT_RGB24, c->width, c->height, c->pix_fmt,
                                 SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr));
    if (!scaler_) return Fail("cannot convert frames for the " + videoEncoder_ + " encoder");
  }
  return true;
}

// The counterpart of OpenVideo for the mixed track: it settles on a sample layout, opens the
// encoder and makes the sound frame that EncodeSoundUntil refills.
bool CAvVideoWriter::OpenSound(const AVCodec* codec) {
  sound_.reset(avcodec_alloc_context3(codec));
  if (!sound_) return Fail("out of memory");
  AVCodecContext* c = sound_.get();
  // The first sample layout of the encoder's that the mixer can fill.
  static const AVSampleFormat kFillable[] = {AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_S16,
                                             AV_SAMPLE_FMT_S16P};
  c->sample_fmt = AV_SAMPLE_FMT_NONE;
  // Goes by the encoder's order, not that of kFillable, and stops at the first match.
  for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE && c->sample_fmt == AV_SAMPLE_FMT_NONE; ++f)
    if (std::find(std::begin(kFillable), std::end(kFillable), *f) != std::end(kFillable)) c->sample_fmt = *f;
  // A null list means the encoder names no formats; planar float is then tried.
  if (!codec->sample_fmts) c->sample_fmt = AV_SAMPLE_FMT_FLTP;
  if (c->sample_fmt == AV_SAMPLE_FMT_NONE) return Fail(std::string("the ") + codec->name + " encoder takes no sample layout this program makes");
  c->sample_rate = kSoundRate;
  // The list ends with 0; a null list means no stated limit.
  if (codec->supported_samplerates) {
    bool ok = false;
    for (const int* r = codec->supported_samplerates; *r; ++r) ok = ok || *r == kSoundRate;
    if (!ok) return Fail(std::string("the ") + codec->name + " encoder does not take 48 kHz sound");
  }
  av_channel_layout_default(&c->ch_layout, kSoundChannels);
  c->bit_rate = 160000;
  c->time_base = AVRational{1, kSoundRate};
  // avcodec_open2 refuses an encoder marked experimental unless this is set.
  if (codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL) c->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int rc = avcodec_open2(c, codec, nullptr);
  if (rc < 0) return FailAv(std::string("cannot open the ") + codec->name + " encoder", rc);
  soundEncoder_ = codec->name;

  soundStream_ = avformat_new_stream(format_, nullptr);
  if (!soundStream_) return Fail("out of memory");
  soundStream_->time_base = c->time_base;
  rc = avcodec_parameters_from_context(soundStream_->codecpar, c);
  if (rc < 0) return FailAv("cannot describe the sound stream", rc);

  soundFrame_.reset(av_frame_alloc());
  if (!soundFrame_) return Fail("out of memory");
  soundFrame_->format = c->sample_fmt;
  // A frame_size of 0 means the encoder takes any length, and 1024 is then our own choice. This
  // count becomes the step of EncodeSoundUntil.
  soundFrame_->nb_samples = c->frame_size > 0 ? c->frame_size : 1024;
  rc = av_channel_layout_copy(&soundFrame_->ch_layout, &c->ch_layout);
  if (rc >= 0) rc = av_frame_get_buffer(soundFrame_.get(), 0);
  if (rc < 0) return FailAv("cannot make a sound frame", rc);
  return true;
}

bool CAvVideoWriter::ReadyForFrame() {
  // After a failed export the first message is passed on again, so later calls do not hide the
  // real cause.
  if (!begun_) return Fail(error_.empty() ? "the video file has not begun" : error_);
  // The encoder may still hold the last picture by reference. This gives the frame fresh memory in
  // that case; writing without it could alter a picture not yet encoded.
  int rc = av_frame_make_writable(videoFrame_.get());
  if (rc < 0) return FailAv("cannot make a video frame", rc);
  return true;
}

// Sends a frame (null: the end of the stream) and writes every packet it gives back.
bool CAvVideoWriter::SendFrame(AVCodecContext* ctx, AVStream* stream, AVFrame* frame) {
  int rc = avcodec_send_frame(ctx, frame);
  if (rc < 0) return FailAv(std::string("the ") + ctx->codec->name + " encoder failed", rc);
  for (;;) {
    rc = avcodec_receive_packet(ctx, packet_.get());
    // EAGAIN means the encoder wants more input before it gives another packet, EOF that it is
    // drained after a null frame. Both are normal ends of the loop.
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) return FailAv(std::string("the ") + ctx->codec->name + " encoder failed", rc);
    // Converts from encoder ticks to stream ticks: 24000 at 1/48000 s becomes 500 at 1/1000 s.
    av_packet_rescale_ts(packet_.get(), ctx->time_base, stream->time_base);
    packet_->stream_index = stream->index;
    // Takes over the packet's data and leaves packet_ blank for the next round. It may hold
    // packets back to put sound and video in order of time.
    rc = av_interleaved_write_frame(format_, packet_.get());
    if (rc < 0) return FailAv("cannot write the video file", rc);
    if (WriteFailed()) return FailAv("cannot write the video file", AVERROR(EIO));
  }
}

// Shared by both frame methods for encoders with a scaler: converts the top-down RGB picture,
// sends it and then lets the sound catch up.
bool CAvVideoWriter::EncodeYuv(const BYTE* topDownRgb, size_t stride) {
  const uint8_t* src[1] = {topDownRgb};
  int srcStride[1] = {int(stride)};
  sws_scale(scaler_.get(), src, srcStride, 0, options_.height, videoFrame_->data, videoFrame_->linesize);
  videoFrame_->pts = frames_;
  if (!SendFrame(video_.get(), videoStream_, videoFrame_.get())) return false;
  // Counted before the sound step, hence the frames_ - 1 below: after the third frame the track is
  // encoded up to 2 * kSamplesPerFrame.
  ++frames_;
  // The sound up to this frame's start: every sound starting by then has been given.
  return !sound_ || EncodeSoundUntil((long long)(frames_ - 1) * kSamplesPerFrame, false);
}

// Takes bottom-up rows of palette indexes, as a DIB has them. GIF gets the indexes and palette
// directly; other encoders get an RGB copy. The stride must be positive and cover at least the
// width.
bool CAvVideoWriter::AddFrame8(const BYTE* rows, size_t stride, const RGBQUAD* colors, int nColors) {
  if (!ReadyForFrame()) return false;
  if (!rows || (nColors > 0 && !colors) || stride < size_t(options_.width)) return Fail("not a frame of the video's size");
  int w = options_.width, h = options_.height;
  uint32_t palette[256] = {};  // unused entries black, every entry opaque
  for (int i = 0; i < 256; ++i) {
    RGBQUAD q = i < nColors ? colors[i] : RGBQUAD{0, 0, 0, 0};
    // Packed as 0xAARRGGBB, the layout a PAL8 frame expects in data[1].
    palette[i] = 0xff000000u | uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
  }
  if (!scaler_) {  // GIF: the card's pixels and palette as they are
    // Turned over row by row, because the frame is top-down and its linesize may be wider than the
    // picture.
    for (int y = 0; y < h; ++y)
      std::memcpy(videoFrame_->data[0] + size_t(y) * videoFrame_->linesize[0], rows + size_t(h - 1 - y) * stride, w);
    std::memcpy(videoFrame_->data[1], palette, sizeof palette);
    videoFrame_->pts = frames_;
    if (!SendFrame(video_.get(), videoStream_, videoFrame_.get())) return false;
    ++frames_;
    return true;
  }
  rgb_.resize(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    const BYTE* s = rows + size_t(h - 1 - y) * stride;
    BYTE* d = rgb_.data() + size_t(y) * w * 3;
    for (int x = 0; x < w; ++x) {
      uint32_t p = palette[s[x]];
      d[3 * x] = BYTE(p >> 16);
      d[3 * x + 1] = BYTE(p >> 8);
      d[3 * x + 2] = BYTE(p);
    }
  }
  return EncodeYuv(rgb_.data(), size_t(w) * 3);
}

// Unlike AddFrame8 this takes top-down rows, with 3 bytes a pixel in the order red, green, blue.
bool CAvVideoWriter::AddFrameRgb(const BYTE* rows, size_t stride) {
  if (!ReadyForFrame()) return false;
  if (!rows || stride < size_t(options_.width) * 3) return Fail("not a frame of the video's size");
  if (scaler_) return EncodeYuv(rows, stride);
  // GIF from RGB: the frame's own colours when it has at most 256, else a 3-3-2 cube.
  int w = options_.width, h = options_.height;
  // Maps each colour to its palette entry; the entries are numbered only once the count is known
  // to fit.
  std::map<uint32_t, int> index;
  // Gives up at the 257th colour, when an exact palette is already out of reach.
  for (int y = 0; y < h && index.size() <= 256; ++y)
    for (int x = 0; x < w && index.size() <= 256; ++x) {
      const BYTE* p = rows + size_t(y) * stride + 3 * x;
      index.emplace(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2], 0);
    }
  uint32_t palette[256] = {};
  bool exact = index.size() <= 256;
  if (exact) {
    int n = 0;
    // The map runs in ascending colour order. As i is a reference, the number is stored in the map
    // for the lookup per pixel below.
    for (auto& [rgb, i] : index) {
      i = n;
      palette[n++] = 0xff000000u | rgb;
    }
  } else {
    // The index holds 3 bits of red, 3 of green and 2 of blue, each spread over 0 to 255. Entry
    // 147 is 4, 4, 3 and gives 145, 145, 255.
    for (int i = 0; i < 256; ++i)
      palette[i] = 0xff000000u | uint32_t((i >> 5) * 255 / 7) << 16 | uint32_t((i >> 2 & 7) * 255 / 7) << 8 |
                   uint32_t((i & 3) * 255 / 3);
  }
  for (int y = 0; y < h; ++y) {
    const BYTE* s = rows + size_t(y) * stride;
    uint8_t* d = videoFrame_->data[0] + size_t(y) * videoFrame_->linesize[0];
    // Without an exact palette, adding 127 rounds to the nearest level: red 200 gives (1400 + 127)
    // / 255 = 5, which is shown as 5 * 255 / 7 = 182.
    for (int x = 0; x < w; ++x) {
      const BYTE* p = s + 3 * x;
      d[x] = exact ? uint8_t(index[uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]])
                   : uint8_t((p[0] * 7 + 127) / 255 << 5 | (p[1] * 7 + 127) / 255 << 2 | (p[2] * 3 + 127) / 255);
    }
  }
  std::memcpy(videoFrame_->data[1], palette, sizeof palette);
  videoFrame_->pts = frames_;
  if (!SendFrame(video_.get(), videoStream_, videoFrame_.get())) return false;
  ++frames_;
  return true;
}

// Copies the sound and queues it for the mixer; nothing is encoded until a later frame or Finish.
// Give a sound before the frame at its start time, as samples already encoded cannot change.
bool CAvVideoWriter::MixSound(long startMs, const PcmFormat& format, const void* pcm, size_t bytes) {
  if (!begun_) return Fail(error_.empty() ? "the video file has not begun" : error_);
  if (format.rate < 1000 || format.rate > 192000 || (format.channels != 1 && format.channels != 2) ||
      (format.bits != 8 && format.bits != 16) || startMs < 0 || (bytes && !pcm)) {
    // Sets the message without calling Fail: a bad sound is refused, but the export goes on.
    error_ = "not a sound this program plays (8 or 16 bits, 1 or 2 channels, 1 to 192 kHz)";
    return false;
  }
  if (!sound_) return true;  // a GIF, or a video without sound
  Clip clip;
  clip.format = format;
  clip.bytes.assign(static_cast<const BYTE*>(pcm), static_cast<const BYTE*>(pcm) + bytes);
  // Milliseconds to track samples: 250 ms is sample 12000.
  clip.start = (long long)startMs * kSoundRate / 1000;
  // Rounds up so that the tail is kept: 1000 frames at 22050 Hz last 2176.87 track samples, so
  // 2177.
  clip.end = clip.start + (clip.Frames() * kSoundRate + format.rate - 1) / format.rate;
  // A sound that lies wholly in the encoded part is left out. One that began earlier but still
  // runs is kept and joins in at its proper place.
  if (clip.end > soundDone_ && clip.Frames() > 0) clips_.push_back(std::move(clip));
  return true;
}

// Shortens every clip that has started by this time and leaves later ones alone. What has already
// been encoded stays in the track.
void CAvVideoWriter::StopSounds(long atMs) {
  long long at = std::max(0LL, (long long)atMs * kSoundRate / 1000);
  for (Clip& c : clips_)
    if (c.start <= at) c.end = std::min(c.end, at);
}

// The track's samples [from, from + count): every clip over them, resampled linearly.
void CAvVideoWriter::Mix(long long from, int count, std::vector<float>& left, std::vector<float>& right) {
  left.assign(count, 0.0f);
  right.assign(count, 0.0f);
  for (const Clip& c : clips_) {
    // The overlap of clip and request; if there is none, a is not below b and the loop does not
    // run.
    long long a = std::max(from, c.start), b = std::min(from + count, c.end);
    // Source frames per track sample. At 22050 Hz it is 0.459375, so track sample 10 lies at
    // 4.59375: a blend of frames 4 and 5 with t = 0.59375.
    double step = double(c.format.rate) / kSoundRate;
    long long last = c.Frames() - 1;
    for (long long s = a; s < b; ++s) {
      double pos = double(s - c.start) * step;
      auto i = (long long)pos;
      // Keeps the read inside the clip should rounding carry pos up to its frame count.
      if (i > last) break;
      float t = float(pos - double(i));
      // The last frame has no successor and is blended with itself.
      long long j = std::min(i + 1, last);
      for (int ch = 0; ch < kSoundChannels; ++ch) {
        float v = c.Sample(i, ch) * (1 - t) + c.Sample(j, ch) * t;
        (ch ? right : left)[size_t(s - from)] += v;
      }
    }
  }
  // Sounds that overlap can add up beyond 1. Limiting the sum also keeps the 16-bit conversion in
  // EncodeSoundUntil within range.
  for (int i = 0; i < count; ++i) {
    left[i] = std::clamp(left[i], -1.0f, 1.0f);
    right[i] = std::clamp(right[i], -1.0f, 1.0f);
  }
}

// Encodes the track up to sample `until` in whole encoder frames; `last` also
// encodes the rest (the last frame padded with silence) and ends the stream.
bool CAvVideoWriter::EncodeSoundUntil(long long until, bool last) {
  AVCodecContext* c = sound_.get();
  const int n = soundFrame_->nb_samples;
  // With n = 1024 and until = 4800, four frames take the track to 4096 and the other 704 samples
  // wait for a later call. With last set, a fifth frame takes them.
  while (soundDone_ + n <= until || (last && soundDone_ < until)) {
    int count = int(std::min<long long>(n, until - soundDone_));
    if (!last) count = n;
    int rc = av_frame_make_writable(soundFrame_.get());
    if (rc < 0) return FailAv("cannot make a sound frame", rc);
    // A variable-size encoder takes a short last frame; a fixed-size one takes a
    // whole frame with silence after the track's end.
    bool variable = c->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
    int filled = variable ? count : n;
    // Set for a short last frame, and put back to n after sending.
    soundFrame_->nb_samples = filled;
    Mix(soundDone_, count, left_, right_);
    // Mix has sized both channels to count; this adds the silence up to a whole frame.
    left_.resize(filled, 0.0f);
    right_.resize(filled, 0.0f);
    for (int i = 0; i < filled; ++i) {
      float l = left_[i], r = right_[i];
      switch (c->sample_fmt) {
        case AV_SAMPLE_FMT_FLTP:
          // Planar layouts have one plane per channel; the interleaved ones below alternate left
          // and right in data[0].
          reinterpret_cast<float*>(soundFrame_->data[0])[i] = l;
          reinterpret_cast<float*>(soundFrame_->data[1])[i] = r;
          break;
        case AV_SAMPLE_FMT_FLT:
          reinterpret_cast<float*>(soundFrame_->data[0])[2 * i] = l;
          reinterpret_cast<float*>(soundFrame_->data[0])[2 * i + 1] = r;
          break;
        case AV_SAMPLE_FMT_S16:
          reinterpret_cast<int16_t*>(soundFrame_->data[0])[2 * i] = int16_t(std::lrint(l * 32767));
          reinterpret_cast<int16_t*>(soundFrame_->data[0])[2 * i + 1] = int16_t(std::lrint(r * 32767));
          break;
        default:  // S16P
          reinterpret_cast<int16_t*>(soundFrame_->data[0])[i] = int16_t(std::lrint(l * 32767));
          reinterpret_cast<int16_t*>(soundFrame_->data[1])[i] = int16_t(std::lrint(r * 32767));
          break;
      }
    }
    // The encoder's time base is one sample, so the position in the track is the time stamp.
    soundFrame_->pts = soundDone_;
    if (!SendFrame(c, soundStream_, soundFrame_.get())) return false;
    // Counts track samples, not the padding, so the loop ends exactly at until.
    soundDone_ += count;
    soundFrame_->nb_samples = n;
    // Sounds that have played out are dropped.
    std::erase_if(clips_, [&](const Clip& clip) { return clip.end <= soundDone_; });
  }
  // A null frame drains what the encoder still holds.
  if (last) return SendFrame(c, soundStream_, nullptr);
  return true;
}

// Ends the export in the order the file needs: drain the video, encode the sound to the end of the
// last picture, write the trailer, flush, then commit. Sounds that run past the last frame are cut
// there. The target is replaced only by the commit.
bool CAvVideoWriter::Finish() {
  if (!begun_) return Fail(error_.empty() ? "the video file has not begun" : error_);
  if (frames_ == 0) return Fail("a video needs at least one frame");
  if (!SendFrame(video_.get(), videoStream_, nullptr)) return false;
  if (sound_ && !EncodeSoundUntil((long long)frames_ * kSamplesPerFrame, true)) return false;
  int rc = av_write_trailer(format_);
  // Cleared before the result is tested, since Abandon would otherwise write a second trailer.
  headerWritten_ = false;
  if (rc < 0) return FailAv("cannot end the video file", rc);
  // The last bytes may still be in the I/O buffer. They must reach the file before its errors are
  // checked and it is committed.
  avio_flush(io_);
  if (io_->error < 0 || WriteFailed()) return FailAv("cannot write the video file", io_->error < 0 ? io_->error : AVERROR(EIO));
  if (!file_.Commit()) {
    std::string reason = "cannot write " + file_.TargetHostPath() + ": " + file_.Reason();
    return Fail(reason);
  }
  begun_ = false;
  Abandon();  // frees the encoders; the file is in place
  return true;
}

// Gives back everything and may be called at any stage, even twice: Begin, Fail, Finish and the
// destructor all rely on it. The message, the encoder names, the note and the frame count stay
// readable. The trailer goes first because it needs the muxer, the I/O context and the file.
void CAvVideoWriter::Abandon() {
  begun_ = false;
  // A file given up after its header still has packets in the muxer's queue: ending
  // it lets the muxer free them (what it writes goes to the temporary file, dropped
  // below).
  if (headerWritten_ && format_) av_write_trailer(format_);
  headerWritten_ = false;
  video_.reset();
  sound_.reset();
  videoFrame_.reset();
  soundFrame_.reset();
  packet_.reset();
  scaler_.reset();
  if (format_) {
    // Frees the streams as well, which is why their pointers are cleared below.
    avformat_free_context(format_);
    format_ = nullptr;
  }
  if (io_) {
    // avio_context_free does not free the buffer. It is reached through the context, as
    // libavformat may have replaced the one first given.
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
  videoStream_ = soundStream_ = nullptr;
  clips_.clear();
  // Drops the temporary file of an unfinished export; a committed one stays in place.
  if (file_.IsOpen() && !file_.Committed()) file_.Abandon();
}

}  // namespace

std::unique_ptr<CVideoWriter> CVideoWriter::Create() { return std::make_unique<CAvVideoWriter>(); }

}  // namespace media
