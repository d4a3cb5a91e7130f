/*
 * Chooses the codec for a four-character code and builds the packed DIBs that decoders fill. Codes
 * are normalised first, then looked up in kOwn, and whatever is not found there goes to the
 * libavcodec side, which also does all encoding. MakeDecoder splits the format block into header
 * and colour table before handing both on.
 */
#include "media/codecs/VideoCodec.h"

#include "media/codecs/AvCodecs.h"
#include "media/codecs/OwnCodecs.h"

#include <cctype>
#include <cstring>

namespace media::codecs {
namespace {

enum class Source { Raw, Yvu9, Yuy2, Av };

// Which decoder serves a code; codes not listed go to libavcodec's table.
struct OwnCode {
  DWORD fcc;  // normalised
  Source source;
};
constexpr OwnCode kOwn[] = {
    {0, Source::Raw},  // BI_RGB, "DIB ", "RGB ", "RAW "
    {mmioFOURCC('y', 'v', 'u', '9'), Source::Yvu9},
    {mmioFOURCC('y', 'u', 'y', '2'), Source::Yuy2},
    {mmioFOURCC('y', 'u', 'y', 'v'), Source::Yuy2},
};

// An unknown code also yields Av, so it is the libavcodec side that finally refuses it.
Source SourceOf(DWORD fcc) {
  for (const OwnCode& c : kOwn) {
    if (c.fcc == fcc) return c.source;
  }
  return Source::Av;
}

}  // namespace

void PackedDib::Make(int width, int height, int bits) {
  const size_t colors = bits <= 8 ? 256 : 0;
  const size_t image = size_t(DibStride(width, bits)) * height;
  // assign replaces the old contents and may move the buffer, so pointers from Header, Colors or
  // Bits must be fetched again after Make. A 5 x 2 picture at 24 bits takes 40 + 0 + 32 = 72
  // bytes.
  bytes.assign(40 + 4 * colors + image, 0);
  BITMAPINFOHEADER* h = Header();
  h->biSize = 40;
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = WORD(bits);
  h->biCompression = 0;
  h->biSizeImage = DWORD(image);
  h->biClrUsed = DWORD(colors);
}

BYTE* PackedDib::Bits() {
  const BITMAPINFOHEADER* h = Header();
  // A biClrUsed of 0 stands for the full table of the depth, such as 16 entries at 4 bits.
  const size_t colors = h->biBitCount <= 8 ? (h->biClrUsed ? h->biClrUsed : 1u << h->biBitCount) : 0;
  return bytes.data() + h->biSize + 4 * colors;
}

int PackedDib::Stride() const { return DibStride(Header()->biWidth, Header()->biBitCount); }

DWORD NormalFourcc(DWORD fcc) {
  if (fcc < 256) return fcc;  // BI_RGB, BI_RLE8, BI_RLE4, BI_BITFIELDS
  DWORD out = 0;
  for (int i = 0; i < 4; ++i) {
    // Each byte is lowered in place, so "CVID" becomes "cvid" with its order kept.
    out |= DWORD(std::tolower(int(fcc >> (8 * i) & 0xFF))) << (8 * i);
  }
  if (out == mmioFOURCC('d', 'i', 'b', ' ') || out == mmioFOURCC('r', 'g', 'b', ' ') ||
      out == mmioFOURCC('r', 'a', 'w', ' ')) {
    return 0;
  }
  return out;
}

bool CanDecode(DWORD fcc) {
  fcc = NormalFourcc(fcc);
  // The answer rests on the code alone; MakeDecoder can still refuse the size or depth.
  return SourceOf(fcc) != Source::Av || AvCanDecode(fcc);
}

bool CanEncode(DWORD fcc) { return AvCanEncode(NormalFourcc(fcc)); }

std::unique_ptr<VideoDecoder> MakeDecoder(const BYTE* format, size_t formatSize, LONG& error) {
  if (!format || formatSize < 40) {
    error = ICERR_BADFORMAT;
    return nullptr;
  }
  BITMAPINFOHEADER h;
  // Copied because a byte buffer need not be aligned for the structure.
  std::memcpy(&h, format, 40);
  // The colour table follows the header, whose size may exceed 40. A biSize that is too small or
  // runs past the block falls back to 40.
  const size_t headerSize = h.biSize >= 40 && h.biSize <= formatSize ? h.biSize : 40;
  const RGBQUAD* colors = reinterpret_cast<const RGBQUAD*>(format + headerSize);
  int nColors = int((formatSize - headerSize) / 4);
  if (h.biBitCount <= 8) {
    const int wanted = h.biClrUsed ? int(h.biClrUsed) : 1 << h.biBitCount;
    // The table may be cut short: an 8-bit format of 40 + 64 bytes holds 16 colours, though 256
    // are wanted, so 16 are passed on.
    nColors = std::min(nColors, wanted);
  } else {
    nColors = 0;
  }
  const DWORD fcc = NormalFourcc(h.biCompression);
  switch (SourceOf(fcc)) {
    case Source::Raw: return MakeRawDecoder(h, nColors ? colors : nullptr, nColors, error);
    case Source::Yvu9: return MakeYvu9Decoder(h, error);
    case Source::Yuy2: return MakeYuy2Decoder(h, error);
    case Source::Av: break;
  }
  return MakeAvDecoder(fcc, h, nColors ? colors : nullptr, nColors, error);
}

std::unique_ptr<VideoEncoder> MakeEncoder(DWORD fcc, int width, int height, int keyEvery,
                                          DWORD quality, LONG& error) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    error = ICERR_BADFORMAT;
    return nullptr;
  }
  return MakeAvEncoder(NormalFourcc(fcc), width, height, keyEvery, quality, error);
}

}  // namespace media::codecs
