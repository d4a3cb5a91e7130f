// The video codecs behind the compression manager and the AVI file library: decoders
// that turn one compressed or raw frame into a packed DIB, and the Cinepak encoder.
// Which codec serves a four-character code is one table (VideoCodec.cpp).
#pragma once

#include <win16/vfw.h>

#include <memory>
#include <vector>

namespace media::codecs {

// A packed DIB: BITMAPINFOHEADER, the colour table (8 bits: 256 entries), the pixels
// (bottom-up rows padded to 4 bytes).
struct PackedDib {
  std::vector<BYTE> bytes;

  void Make(int width, int height, int bits);  // zeroed pixels, grey-ramp-free table
  BITMAPINFOHEADER* Header() { return reinterpret_cast<BITMAPINFOHEADER*>(bytes.data()); }
  const BITMAPINFOHEADER* Header() const {
    return reinterpret_cast<const BITMAPINFOHEADER*>(bytes.data());
  }
  RGBQUAD* Colors() { return reinterpret_cast<RGBQUAD*>(bytes.data() + 40); }
  BYTE* Bits();
  const BYTE* Bits() const { return const_cast<PackedDib*>(this)->Bits(); }
  int Stride() const;
  bool Empty() const { return bytes.size() < 40; }
};

// Bytes per row of a DIB of this width and depth.
inline int DibStride(int width, int bits) { return (width * bits + 31) / 32 * 4; }

class VideoDecoder {
 public:
  virtual ~VideoDecoder() = default;
  // Decodes one frame; frames after a key frame build on the ones before them.
  // outBits 0 chooses the default (NaturalBits); 8 works only where NaturalBits is 8.
  // Returns ICERR_OK or an ICERR_ code.
  virtual LONG Decode(const BYTE* data, size_t size, int outBits, PackedDib& out) = 0;
  // 8 when the frames are palette pictures, else 24.
  virtual int NaturalBits() const = 0;
};

// A decoder for frames described by format (a BITMAPINFOHEADER, followed by its colour
// table when it has one; formatSize bytes in all). Null with error set to
// ICERR_UNSUPPORTED (no codec for the code) or ICERR_BADFORMAT.
std::unique_ptr<VideoDecoder> MakeDecoder(const BYTE* format, size_t formatSize, LONG& error);

class VideoEncoder {
 public:
  virtual ~VideoEncoder() = default;
  // Compresses one bottom-up 24-bit frame; key tells whether the result is a key frame.
  virtual LONG Encode(const BYTE* bits, std::vector<BYTE>& out, bool& key) = 0;
};

// A compressor for fcc ("cvid") at this size. keyEvery 0: the codec's default.
// quality 0..10000 or (DWORD)-1 for the default.
std::unique_ptr<VideoEncoder> MakeEncoder(DWORD fcc, int width, int height, int keyEvery,
                                          DWORD quality, LONG& error);
// Whether fcc can be compressed / decompressed here.
bool CanEncode(DWORD fcc);
bool CanDecode(DWORD fcc);

// The code as compared: lower case, "DIB ", "RGB " and "RAW " as 0.
DWORD NormalFourcc(DWORD fcc);

}  // namespace media::codecs
