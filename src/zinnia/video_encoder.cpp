/*
 * Turns indexed pictures and mono samples into encoded packets and muxes them into a file handle
 * that the caller keeps. Open builds the muxer, the encoders and the frames in one State and
 * writes the header, so it has to succeed before the other calls. AddSound stores the track, which
 * is encoded bit by bit as AddFrame moves the picture time on, so it belongs before the frames.
 * Finish encodes the rest, empties both encoders and writes the trailer. Packets of both streams
 * pass through Drain, and the file bytes through WritePacket and SeekPacket.
 */
#include "zinnia/video_encoder.h"

#include <win16/kernel.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace zinnia {
namespace {

constexpr int kIoBufferSize = 1 << 16;

std::string AvError(const char* what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return std::string(what) + ": " + text;
}

// The output file through the program's own file calls.
int WritePacket(void* opaque, uint8_t* buf, int size) {
  const HFILE h = HFILE(reinterpret_cast<intptr_t>(opaque));
  return _hwrite(h, buf, size) == size ? size : AVERROR(EIO);
}

int64_t SeekPacket(void* opaque, int64_t offset, int whence) {
  const HFILE h = HFILE(reinterpret_cast<intptr_t>(opaque));
  if (whence & AVSEEK_SIZE) {
    // The library asks for the size here and expects the position unchanged, so it is saved, the
    // end is sought and the position is put back.
    const LONG here = _llseek(h, 0, 1);
    const LONG end = _llseek(h, 0, 2);
    _llseek(h, here, 0);
    return end;
  }
  // The mask drops flag bits such as AVSEEK_FORCE and leaves 0, 1 or 2 for start, current position
  // or end.
  const LONG at = _llseek(h, LONG(offset), whence & 3);
  return at < 0 ? AVERROR(EIO) : at;
}

}  // namespace

// Everything one output file needs. Pointers start null, so the destructor can clean up after an
// Open that stopped at any step.
struct VideoEncoder::State {
  VideoKind kind = VideoKind::Mp4;
  AVFormatContext* fmt = nullptr;
  AVIOContext* io = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  SwsContext* sws = nullptr;
  AVFrame* frame = nullptr;
  AVFrame* soundFrame = nullptr;
  AVPacket* packet = nullptr;
  std::vector<BYTE> rgb;
  std::vector<float> sound;
  size_t soundDone = 0;
  // Frames given so far: the pts of the next one, and the measure of how much sound is due.
  int64_t frames = 0;
  int fps = 25;
  bool headerWritten = false;

  ~State() {
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_frame_free(&soundFrame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (fmt) avformat_free_context(fmt);
    if (io) {
      // avio_context_free leaves the buffer alone, and the library may have replaced the one Open
      // allocated, so the context's current pointer is freed.
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }

  // Every packet the encoder has ready goes to the muxer.
  bool Drain(AVCodecContext* c, AVStream* s, std::string& error) {
    for (;;) {
      const int r = avcodec_receive_packet(c, packet);
      // EAGAIN means the encoder wants more input and EOF that it is empty after a flush; neither
      // is a failure.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) {
        error = AvError("encoding", r);
        return false;
      }
      // A video packet lasts one frame (the muxer counts the last one by it).
      if (c->codec_type == AVMEDIA_TYPE_VIDEO && packet->duration <= 0) packet->duration = 1;
      // Encoders count in frames or samples, the muxer in the unit it settled on: with a stream
      // unit of 1/1000 s, frame 3 at 25 fps becomes 120. The duration is rescaled too, so it has
      // to be set before this.
      av_packet_rescale_ts(packet, c->time_base, s->time_base);
      packet->stream_index = s->index;
      const int w = av_interleaved_write_frame(fmt, packet);
      if (w < 0) {
        error = AvError("writing", w);
        return false;
      }
    }
  }

  // Sound up to sample lUntil, in whole encoder frames (the last one padded at the end).
  bool EncodeSound(size_t lUntil, bool bLast, std::string& error) {
    if (!audio) return true;
    const int n = audio->frame_size > 0 ? audio->frame_size : 1024;
    lUntil = std::min(lUntil, sound.size());
    // With 25 fps and blocks of 1024, the first frame allows 1920 samples: one block goes out and
    // 896 wait. The second allows 3840 and brings the total to three blocks. Only with bLast is a
    // short block taken, here 768 samples and 256 zeros.
    while (soundDone + size_t(n) <= lUntil || (bLast && soundDone < lUntil)) {
      // The encoder may still hold the last block's buffer; this makes a fresh one in that case,
      // so its samples are not overwritten.
      if (av_frame_make_writable(soundFrame) < 0) {
        error = "no memory for sound";
        return false;
      }
      const size_t take = std::min(size_t(n), lUntil - soundDone);
      for (int i = 0; i < n; ++i) {
        const float v = size_t(i) < take ? std::clamp(sound[soundDone + size_t(i)], -1.0f, 1.0f) : 0.0f;
        switch (audio->sample_fmt) {
          case AV_SAMPLE_FMT_FLTP:
          case AV_SAMPLE_FMT_FLT:
            reinterpret_cast<float*>(soundFrame->data[0])[i] = v;
            break;
          default:
            // Open admits only the two float formats and S16, so this is S16. The clamp keeps the
            // product within range: 1.0 gives 32767.
            reinterpret_cast<int16_t*>(soundFrame->data[0])[i] = int16_t(v * 32767.0f);
            break;
        }
      }
      // The time base is 1/kSoundRate, so a sample position serves as the timestamp.
      soundFrame->pts = int64_t(soundDone);
      soundDone += take;
      const int r = avcodec_send_frame(audio, soundFrame);
      if (r < 0) {
        error = AvError("encoding sound", r);
        return false;
      }
      if (!Drain(audio, audioStream, error)) return false;
      if (take < size_t(n)) break;
    }
    return true;
  }
};

VideoEncoder::VideoEncoder() = default;
// Defined here because unique_ptr needs the complete State to delete it.
VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::Open(VideoKind kind, HFILE hFile, int width, int height, int fps, bool bSound,
                        std::string& error) {
  av_log_set_level(AV_LOG_ERROR);  // the library's own chatter stays out of our output
  m_p = std::make_unique<State>();
  State& s = *m_p;
  s.kind = kind;
  s.fps = fps;
  const char* muxer = kind == VideoKind::Mp4 ? "mp4" : kind == VideoKind::WebM ? "webm" : "gif";
  if (avformat_alloc_output_context2(&s.fmt, nullptr, muxer, nullptr) < 0 || !s.fmt) {
    error = std::string("no ") + muxer + " writer in the codec library";
    return false;
  }
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
  s.io = avio_alloc_context(buffer, kIoBufferSize, 1, reinterpret_cast<void*>(intptr_t(hFile)), nullptr,
                            WritePacket, SeekPacket);
  if (!s.io) {
    av_free(buffer);
    error = "no memory";
    return false;
  }
  s.fmt->pb = s.io;
  // Tells the library that pb belongs to the caller, which frees it in ~State.
  s.fmt->flags |= AVFMT_FLAG_CUSTOM_IO;

  // The video encoder: the first of the kind's choices the library has.
  const AVCodec* vc = nullptr;
  const char* const mp4Video[] = {"libx264", "h264", "mpeg4"};
  const char* const webmVideo[] = {"libvpx-vp9", "libvpx"};
  if (kind == VideoKind::Gif) {
    vc = avcodec_find_encoder(AV_CODEC_ID_GIF);
  } else {
    for (const char* name : kind == VideoKind::Mp4 ? std::vector<const char*>(std::begin(mp4Video), std::end(mp4Video))
                                                   : std::vector<const char*>(std::begin(webmVideo), std::end(webmVideo))) {
      if ((vc = avcodec_find_encoder_by_name(name))) break;
    }
  }
  if (!vc) {
    error = "no video encoder for this kind of file in the codec library";
    return false;
  }
  s.video = avcodec_alloc_context3(vc);
  s.video->width = width;
  s.video->height = height;
  s.video->time_base = AVRational{1, fps};
  s.video->framerate = AVRational{fps, 1};
  s.video->pix_fmt = kind == VideoKind::Gif ? AV_PIX_FMT_PAL8 : AV_PIX_FMT_YUV420P;
  s.video->gop_size = fps * 2;
  if (kind == VideoKind::Mp4) {
    // Results are ignored: a fallback encoder without these options keeps its defaults.
    av_opt_set(s.video->priv_data, "preset", "veryfast", 0);
    av_opt_set(s.video->priv_data, "crf", "18", 0);
  } else if (kind == VideoKind::WebM) {
    av_opt_set(s.video->priv_data, "deadline", "realtime", 0);
    av_opt_set(s.video->priv_data, "cpu-used", "8", 0);
    av_opt_set(s.video->priv_data, "crf", "20", 0);
    s.video->bit_rate = 0;
  }
  // Containers with this flag keep the codec's setup data in the file header, so the encoder must
  // know before it is opened.
  if (s.fmt->oformat->flags & AVFMT_GLOBALHEADER) s.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int r = avcodec_open2(s.video, vc, nullptr);
  if (r < 0) {
    error = AvError("opening the video encoder", r);
    return false;
  }
  s.videoStream = avformat_new_stream(s.fmt, nullptr);
  s.videoStream->time_base = s.video->time_base;
  // Copied after opening, when the encoder has filled in its setup data.
  avcodec_parameters_from_context(s.videoStream->codecpar, s.video);

  if (bSound && kind != VideoKind::Gif) {
    const AVCodec* ac = kind == VideoKind::Mp4 ? avcodec_find_encoder(AV_CODEC_ID_AAC)
                                               : avcodec_find_encoder_by_name("libopus");
    if (!ac && kind == VideoKind::WebM) ac = avcodec_find_encoder(AV_CODEC_ID_OPUS);
    if (ac) {
      s.audio = avcodec_alloc_context3(ac);
      s.audio->sample_rate = kSoundRate;
      av_channel_layout_default(&s.audio->ch_layout, 1);
      s.audio->sample_fmt = AV_SAMPLE_FMT_NONE;
      // Takes the encoder's first format that EncodeSound can fill; with none, the sound track is
      // dropped below.
      for (const AVSampleFormat* f = ac->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f) {
        if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_FLT || *f == AV_SAMPLE_FMT_S16) {
          s.audio->sample_fmt = *f;
          break;
        }
      }
      s.audio->bit_rate = 96000;
      s.audio->time_base = AVRational{1, kSoundRate};
      if (s.fmt->oformat->flags & AVFMT_GLOBALHEADER) s.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
      if (s.audio->sample_fmt == AV_SAMPLE_FMT_NONE || avcodec_open2(s.audio, ac, nullptr) < 0) {
        avcodec_free_context(&s.audio);  // no sound track rather than no file
      } else {
        s.audioStream = avformat_new_stream(s.fmt, nullptr);
        s.audioStream->time_base = s.audio->time_base;
        avcodec_parameters_from_context(s.audioStream->codecpar, s.audio);
        s.soundFrame = av_frame_alloc();
        s.soundFrame->format = s.audio->sample_fmt;
        // Must match the block length n in EncodeSound, which fills this frame.
        s.soundFrame->nb_samples = s.audio->frame_size > 0 ? s.audio->frame_size : 1024;
        s.soundFrame->sample_rate = kSoundRate;
        av_channel_layout_copy(&s.soundFrame->ch_layout, &s.audio->ch_layout);
        if (av_frame_get_buffer(s.soundFrame, 0) < 0) {
          error = "no memory for sound";
          return false;
        }
      }
    }
  }

  s.frame = av_frame_alloc();
  s.frame->format = s.video->pix_fmt;
  s.frame->width = width;
  s.frame->height = height;
  s.packet = av_packet_alloc();
  if (!s.frame || !s.packet || av_frame_get_buffer(s.frame, 0) < 0) {
    error = "no memory for frames";
    return false;
  }
  if (kind != VideoKind::Gif) {
    s.sws = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P, SWS_BICUBIC,
                           nullptr, nullptr, nullptr);
    s.rgb.resize(size_t(width) * height * 3);
  }
  // Both streams have to exist by now; the muxer may also change their time bases here.
  r = avformat_write_header(s.fmt, nullptr);
  if (r < 0) {
    error = AvError("starting the file", r);
    return false;
  }
  s.headerWritten = true;
  return true;
}

bool VideoEncoder::AddSound(const std::vector<float>& samples, std::string&) {
  m_p->sound = samples;
  return true;
}

bool VideoEncoder::AddFrame(const BYTE* pBottomRow, long stride, const BYTE* pRgbPalette, std::string& error) {
  State& s = *m_p;
  const int w = s.video->width, h = s.video->height;
  if (av_frame_make_writable(s.frame) < 0) {
    error = "no memory for frames";
    return false;
  }
  // Rows are stored bottom-up: row y of the picture is row h - 1 - y of the block.
  if (s.kind == VideoKind::Gif) {
    for (int y = 0; y < h; ++y) {
      std::memcpy(s.frame->data[0] + size_t(y) * s.frame->linesize[0], pBottomRow + (h - 1 - y) * stride, size_t(w));
    }
    auto* pal = reinterpret_cast<uint32_t*>(s.frame->data[1]);
    for (int i = 0; i < 256; ++i) {
      pal[i] = 0xFF000000u | uint32_t(pRgbPalette[3 * i]) << 16 | uint32_t(pRgbPalette[3 * i + 1]) << 8 |
               pRgbPalette[3 * i + 2];
    }
  } else {
    for (int y = 0; y < h; ++y) {
      const BYTE* src = pBottomRow + (h - 1 - y) * stride;
      BYTE* dst = s.rgb.data() + size_t(y) * w * 3;
      for (int x = 0; x < w; ++x) std::memcpy(dst + 3 * x, pRgbPalette + 3 * src[x], 3);
    }
    const uint8_t* planes[1] = {s.rgb.data()};
    const int strides[1] = {w * 3};
    sws_scale(s.sws, planes, strides, 0, h, s.frame->data, s.frame->linesize);
  }
  s.frame->pts = s.frames++;
  const int r = avcodec_send_frame(s.video, s.frame);
  if (r < 0) {
    error = AvError("encoding a frame", r);
    return false;
  }
  if (!s.Drain(s.video, s.videoStream, error)) return false;
  // s.frames already counts this frame. Multiplying before dividing keeps rounding from adding up:
  // at 7 fps seven frames give exactly 48000 samples, not 7 x 6857 = 47999.
  return s.EncodeSound(size_t(s.frames * kSoundRate / s.fps), false, error);
}

bool VideoEncoder::Finish(std::string& error) {
  State& s = *m_p;
  if (!s.EncodeSound(size_t(s.frames * kSoundRate / s.fps), true, error)) return false;
  // A null frame starts the flush: Drain then runs until EOF, and the encoder takes no more
  // frames.
  avcodec_send_frame(s.video, nullptr);
  if (!s.Drain(s.video, s.videoStream, error)) return false;
  if (s.audio) {
    avcodec_send_frame(s.audio, nullptr);
    if (!s.Drain(s.audio, s.audioStream, error)) return false;
  }
  const int r = av_write_trailer(s.fmt);
  if (r < 0) {
    error = AvError("ending the file", r);
    return false;
  }
  avio_flush(s.io);
  // Writes are buffered, so a failed WritePacket may show only here, after the last bytes are
  // flushed.
  if (s.io->error < 0) {
    error = AvError("writing", s.io->error);
    return false;
  }
  return true;
}

}  // namespace zinnia
