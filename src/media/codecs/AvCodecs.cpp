/*
 * Adapts libavcodec to the VideoDecoder and VideoEncoder interfaces. The two Make functions look
 * up the code, set up and open a codec context, and pass its ownership to an AvDecoder or a
 * CinepakEncoder. Each Decode or Encode call then sends one frame in and expects its result back
 * at once. Pixels are converted on the way, since libavcodec's pictures are top-down and DIBs are
 * bottom-up. The contexts keep state between calls, so the frames of one stream must go through
 * the same object in order.
 */
#include "media/codecs/AvCodecs.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace media::codecs {
namespace {

struct AvCode {
  // Compared exactly by IdOf, so both the table and the caller must use the form that NormalFourcc
  // gives.
  DWORD fcc;  // normalised
  AVCodecID id;
};

// Several codes may share a decoder. The entries 1 and 2 are plain compression numbers, which
// NormalFourcc passes through unchanged.
constexpr AvCode kDecoders[] = {
    {mmioFOURCC('c', 'v', 'i', 'd'), AV_CODEC_ID_CINEPAK},
    {mmioFOURCC('c', 'r', 'a', 'm'), AV_CODEC_ID_MSVIDEO1},
    {mmioFOURCC('m', 's', 'v', 'c'), AV_CODEC_ID_MSVIDEO1},
    {mmioFOURCC('w', 'h', 'a', 'm'), AV_CODEC_ID_MSVIDEO1},
    {mmioFOURCC('i', 'v', '3', '1'), AV_CODEC_ID_INDEO3},
    {mmioFOURCC('i', 'v', '3', '2'), AV_CODEC_ID_INDEO3},
    {mmioFOURCC('r', 't', '2', '1'), AV_CODEC_ID_INDEO2},
    {mmioFOURCC('m', 'j', 'p', 'g'), AV_CODEC_ID_MJPEG},  // V4L2 cameras
    {1, AV_CODEC_ID_MSRLE},  // BI_RLE8
    {2, AV_CODEC_ID_MSRLE},  // BI_RLE4
};

// libavcodec reports damaged frames on standard error; we report them as results.
void QuietLibrary() {
  // The static initialiser runs once per process, on the first codec made. The log level is global
  // to libavutil, so it affects other users of the library in the process too.
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_QUIET);
    return true;
  }();
  (void)quiet;
}

AVCodecID IdOf(DWORD fcc) {
  for (const AvCode& c : kDecoders) {
    if (c.fcc == fcc) return c.id;
  }
  return AV_CODEC_ID_NONE;
}

// The free functions of libavcodec and libavutil take the address of a pointer and null it. Here
// that is the deleter's own copy.
struct ContextFree {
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

// The length a Cinepak frame gives itself (bytes 1..3 of its header). Chunks that
// carry rounding bytes after the frame are cut to it.
size_t CinepakLength(const BYTE* data, size_t size) {
  // A chunk too short for the 10-byte frame header is passed on whole, and the decoder judges it.
  if (size < 10) return size;
  // The length is a 24-bit big-endian number: bytes 00 12 34 give 0x1234, or 4660, so a chunk of
  // 4662 bytes loses its last two. A length below 10, or one not smaller than the chunk, is
  // ignored.
  const size_t len = size_t(data[1]) << 16 | size_t(data[2]) << 8 | data[3];
  return len >= 10 && len < size ? len : size;
}

class AvDecoder : public VideoDecoder {
 public:
  // Allocation failures of the frame and packet cannot be returned from here, so Decode checks
  // both pointers on each call.
  AvDecoder(AVCodecID id, std::unique_ptr<AVCodecContext, ContextFree> ctx, const RGBQUAD* colors,
            int nColors)
      : id_(id), ctx_(std::move(ctx)), frame_(av_frame_alloc()), packet_(av_packet_alloc()) {
    if (colors && nColors > 0) {
      palette_.assign(colors, colors + std::min(nColors, 256));
    }
  }

  // This follows the depth in the stream's format and is known before any frame is decoded.
  // Convert goes by the pixel format of the decoded frame instead.
  int NaturalBits() const override { return ctx_->bits_per_coded_sample <= 8 ? 8 : 24; }

  LONG Decode(const BYTE* data, size_t size, int outBits, PackedDib& out) override {
    if (!frame_ || !packet_) return ICERR_MEMORY;
    if (id_ == AV_CODEC_ID_CINEPAK) size = CinepakLength(data, size);
    av_packet_unref(packet_.get());
    // av_new_packet adds the zeroed padding that libavcodec's bit readers need past the end of the
    // data. Sending the caller's buffer directly would not guarantee it.
    if (av_new_packet(packet_.get(), int(size)) < 0) return ICERR_MEMORY;
    std::memcpy(packet_->data, data, size);
    if (!palette_.empty() && !paletteSent_) {
      // Palette pictures: the colour table of the format goes with the first packet.
      uint8_t* side = av_packet_new_side_data(packet_.get(), AV_PKT_DATA_PALETTE, AVPALETTE_SIZE);
      // If the side data cannot be allocated, paletteSent_ stays false and the next frame tries
      // again.
      if (side) {
        std::memset(side, 0, AVPALETTE_SIZE);
        for (size_t i = 0; i < palette_.size(); ++i) {
          // Each entry is a native 32-bit value of the form 0xAARRGGBB, so pure red becomes
          // 0xFFFF0000. Entries beyond the given colours stay zero.
          const uint32_t argb = 0xFF000000u | uint32_t(palette_[i].rgbRed) << 16 |
                                uint32_t(palette_[i].rgbGreen) << 8 | palette_[i].rgbBlue;
          std::memcpy(side + 4 * i, &argb, 4);
        }
        paletteSent_ = true;
      }
    }
    if (avcodec_send_packet(ctx_.get(), packet_.get()) < 0) return ICERR_BADFORMAT;
    // Exactly one picture is expected for each packet. A packet that yields none is reported as
    // ICERR_BADFORMAT.
    if (avcodec_receive_frame(ctx_.get(), frame_.get()) < 0) return ICERR_BADFORMAT;
    const LONG r = Convert(outBits, out);
    av_frame_unref(frame_.get());
    return r;
  }

 private:
  // Copies the decoded picture into a bottom-up DIB of the same size. Palette pictures can stay at
  // 8 bits or be expanded to 24, while others can only become 24-bit.
  LONG Convert(int outBits, PackedDib& out) {
    const AVFrame& f = *frame_;
    const int w = f.width, h = f.height;
    if (w <= 0 || h <= 0) return ICERR_BADFORMAT;
    const bool pal = f.format == AV_PIX_FMT_PAL8;
    if (outBits == 0) outBits = pal ? 8 : 24;
    if (outBits == 8 && !pal) return ICERR_BADFORMAT;
    out.Make(w, h, outBits);
    const int stride = out.Stride();
    BYTE* bits = out.Bits();
    if (pal) {
      // In PAL8 frames data[0] holds the indices and data[1] the 256 colours, again as 0xAARRGGBB,
      // so the lowest byte is blue.
      const uint32_t* argb = reinterpret_cast<const uint32_t*>(f.data[1]);
      RGBQUAD table[256];
      for (int i = 0; i < 256; ++i) {
        table[i] = RGBQUAD{BYTE(argb[i]), BYTE(argb[i] >> 8), BYTE(argb[i] >> 16), 0};
      }
      for (int y = 0; y < h; ++y) {
        const BYTE* src = f.data[0] + ptrdiff_t(y) * f.linesize[0];
        // Source row 0 is the top one and lands in the last DIB row. With h = 3, rows 0, 1, 2 go
        // to 2, 1, 0.
        BYTE* dst = bits + ptrdiff_t(h - 1 - y) * stride;
        if (outBits == 8) {
          std::memcpy(dst, src, size_t(w));
        } else {
          for (int x = 0; x < w; ++x) {
            dst[3 * x] = table[src[x]].rgbBlue;
            dst[3 * x + 1] = table[src[x]].rgbGreen;
            dst[3 * x + 2] = table[src[x]].rgbRed;
          }
        }
      }
      if (outBits == 8) std::memcpy(out.Colors(), table, sizeof table);
      return ICERR_OK;
    }
    // The cached-context call either returns the old context or frees it and makes another.
    // Ownership is therefore released first, because a reset with the old pointer still held could
    // free it twice.
    SwsContext* sws = sws_getCachedContext(sws_.release(), w, h, AVPixelFormat(f.format), w, h,
                                           AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
    sws_.reset(sws);
    if (!sws) return ICERR_BADFORMAT;
    // Bottom-up: start at the last row and step backwards.
    uint8_t* dst[4] = {bits + ptrdiff_t(h - 1) * stride, nullptr, nullptr, nullptr};
    int dstStride[4] = {-stride, 0, 0, 0};
    sws_scale(sws, f.data, f.linesize, 0, h, dst, dstStride);
    return ICERR_OK;
  }

  AVCodecID id_;
  std::unique_ptr<AVCodecContext, ContextFree> ctx_;
  std::unique_ptr<AVFrame, FrameFree> frame_;
  std::unique_ptr<AVPacket, PacketFree> packet_;
  std::unique_ptr<SwsContext, SwsFree> sws_;
  std::vector<RGBQUAD> palette_;
  bool paletteSent_ = false;
};

// Cinepak works on 4 x 4 blocks, and libavcodec's encoder takes only sizes that are
// multiples of four. Other sizes are encoded padded (the last column and row
// repeated); the stream's format keeps the true size, and decoders crop to it.
int PadToFour(int n) { return (n + 3) / 4 * 4; }

// Holds two sizes: width_ and height_ are the true picture, ctx_ and frame_ have the padded one.
class CinepakEncoder : public VideoEncoder {
 public:
  CinepakEncoder(std::unique_ptr<AVCodecContext, ContextFree> ctx, int width, int height)
      : ctx_(std::move(ctx)), frame_(av_frame_alloc()), packet_(av_packet_alloc()),
        width_(width), height_(height) {
    if (frame_) {
      frame_->format = AV_PIX_FMT_RGB24;
      frame_->width = ctx_->width;
      frame_->height = ctx_->height;
      // Dropping the frame here makes each later Encode return ICERR_MEMORY.
      if (av_frame_get_buffer(frame_.get(), 0) < 0) frame_.reset();
    }
  }

  LONG Encode(const BYTE* bits, std::vector<BYTE>& out, bool& key) override {
    if (!frame_ || !packet_) return ICERR_MEMORY;
    // The encoder may still hold a reference to the last picture. This gives the frame its own
    // buffer when it is shared, so the new pixels do not overwrite that picture.
    if (av_frame_make_writable(frame_.get()) < 0) return ICERR_MEMORY;
    // Bottom-up BGR rows become top-down RGB rows, padded by repeating the edges.
    const int stride = DibStride(width_, 24);
    for (int y = 0; y < ctx_->height; ++y) {
      // With a true height of 6 padded to 8, y = 0 reads DIB row 5, and y = 5, 6 and 7 all read
      // row 0, the bottom of the picture. Columns are clamped in the same way.
      const BYTE* src = bits + ptrdiff_t(height_ - 1 - std::min(y, height_ - 1)) * stride;
      BYTE* dst = frame_->data[0] + ptrdiff_t(y) * frame_->linesize[0];
      for (int x = 0; x < ctx_->width; ++x) {
        const BYTE* p = src + 3 * std::min(x, width_ - 1);
        dst[3 * x] = p[2];
        dst[3 * x + 1] = p[1];
        dst[3 * x + 2] = p[0];
      }
    }
    // Timestamps must rise from frame to frame, so each picture gets the next number.
    frame_->pts = next_++;
    if (avcodec_send_frame(ctx_.get(), frame_.get()) < 0) return ICERR_INTERNAL;
    av_packet_unref(packet_.get());
    if (avcodec_receive_packet(ctx_.get(), packet_.get()) < 0) return ICERR_INTERNAL;
    // The bytes are copied out because the packet is emptied and reused by the next call.
    out.assign(packet_->data, packet_->data + packet_->size);
    key = (packet_->flags & AV_PKT_FLAG_KEY) != 0;
    return ICERR_OK;
  }

 private:
  std::unique_ptr<AVCodecContext, ContextFree> ctx_;
  std::unique_ptr<AVFrame, FrameFree> frame_;
  std::unique_ptr<AVPacket, PacketFree> packet_;
  int width_, height_;
  int64_t next_ = 0;
};

}  // namespace

// Being in the table is not enough: the libavcodec in use must also have been built with that
// decoder.
bool AvCanDecode(DWORD fcc) {
  const AVCodecID id = IdOf(fcc);
  return id != AV_CODEC_ID_NONE && avcodec_find_decoder(id) != nullptr;
}

bool AvCanEncode(DWORD fcc) {
  return fcc == mmioFOURCC('c', 'v', 'i', 'd') && avcodec_find_encoder(AV_CODEC_ID_CINEPAK);
}

// error is set on each return path, to ICERR_OK on success. A context that fails to open is freed
// by its unique_ptr.
std::unique_ptr<VideoDecoder> MakeAvDecoder(DWORD fcc, const BITMAPINFOHEADER& format,
                                            const RGBQUAD* colors, int nColors, LONG& error) {
  QuietLibrary();
  const AVCodecID id = IdOf(fcc);
  const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
  if (!codec) {
    error = ICERR_UNSUPPORTED;
    return nullptr;
  }
  std::unique_ptr<AVCodecContext, ContextFree> ctx(avcodec_alloc_context3(codec));
  if (!ctx) {
    error = ICERR_MEMORY;
    return nullptr;
  }
  ctx->width = format.biWidth;
  // A negative biHeight marks a top-down DIB, but the codec needs the plain size.
  ctx->height = std::abs(format.biHeight);
  ctx->bits_per_coded_sample = format.biBitCount;
  ctx->codec_tag = format.biCompression;
  // Frame threading would hold pictures back for some calls, whereas Decode needs the picture of
  // the packet it has just sent.
  ctx->thread_count = 1;
  if (avcodec_open2(ctx.get(), codec, nullptr) < 0) {
    error = ICERR_BADFORMAT;
    return nullptr;
  }
  error = ICERR_OK;
  return std::make_unique<AvDecoder>(id, std::move(ctx), colors, nColors);
}

std::unique_ptr<VideoEncoder> MakeAvEncoder(DWORD fcc, int width, int height, int keyEvery,
                                            DWORD quality, LONG& error) {
  QuietLibrary();
  const AVCodec* codec = AvCanEncode(fcc) ? avcodec_find_encoder(AV_CODEC_ID_CINEPAK) : nullptr;
  if (!codec) {
    error = ICERR_UNSUPPORTED;
    return nullptr;
  }
  std::unique_ptr<AVCodecContext, ContextFree> ctx(avcodec_alloc_context3(codec));
  if (!ctx) {
    error = ICERR_MEMORY;
    return nullptr;
  }
  // A width of 318 becomes (318 + 3) / 4 * 4 = 320, while 240 stays 240.
  ctx->width = PadToFour(width);
  ctx->height = PadToFour(height);
  ctx->pix_fmt = AV_PIX_FMT_RGB24;
  // An encoder cannot be opened without a time base. The stream's real rate is not passed in here,
  // and the timestamps only count frames.
  ctx->time_base = AVRational{1, 25};
  if (keyEvery > 0) ctx->gop_size = keyEvery;
  ctx->thread_count = 1;
  (void)quality;  // the encoder's own rate control; the quality setting is not mapped
  if (avcodec_open2(ctx.get(), codec, nullptr) < 0) {
    error = ICERR_BADFORMAT;
    return nullptr;
  }
  error = ICERR_OK;
  return std::make_unique<CinepakEncoder>(std::move(ctx), width, height);
}

}  // namespace media::codecs
