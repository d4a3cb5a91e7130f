// The video compression manager's calls over the codecs.
#include "media/codecs/VideoCodec.h"

#include <win16/kernel.h>

#include <cstdlib>
#include <cstring>

namespace {

// Behind an HIC: one codec code and mode, with the decoder or encoder made for the
// format last used.
struct IcObject {
  DWORD fcc = 0;
  UINT mode = 0;
  // Header and colour table are both kept, so a changed palette also counts as a new format.
  std::vector<BYTE> format;  // the input format the decoder was made for
  std::unique_ptr<media::codecs::VideoDecoder> decoder;
  int encWidth = 0, encHeight = 0;
  std::unique_ptr<media::codecs::VideoEncoder> encoder;
  // Receives each decoded picture, which the calls below then copy out to the caller.
  media::codecs::PackedDib frame;
};

IcObject* Ic(HIC hic) { return reinterpret_cast<IcObject*>(hic); }

// Counts the header plus its colour table. At 8 bits or fewer, a biClrUsed of 0 means a full
// table, so a plain 8-bit format takes 40 + 4 * 256 = 1064 bytes.
size_t FormatSize(const BITMAPINFOHEADER* bi) {
  size_t colors = 0;
  if (bi->biBitCount <= 8) colors = bi->biClrUsed ? std::min<DWORD>(bi->biClrUsed, 256) : 1u << bi->biBitCount;
  return std::max<DWORD>(bi->biSize, 40) + 4 * colors;
}

// The size of a frame's data: the format's image size, or the size of an uncompressed one.
size_t DataSize(const BITMAPINFOHEADER* bi) {
  if (bi->biSizeImage) return bi->biSizeImage;
  return size_t(media::codecs::DibStride(bi->biWidth, bi->biBitCount)) * size_t(std::abs(bi->biHeight));
}

// Shared by both decompress calls. It keeps the decoder while the format stays the same, so
// whatever the decoder remembers lives on from frame to frame. The comparison skips bytes 20 to
// 23, which are biSizeImage.
LONG DecodeInto(IcObject& ic, const BITMAPINFOHEADER* in, const void* data, int outBits) {
  const BYTE* f = reinterpret_cast<const BYTE*>(in);
  const size_t n = FormatSize(in);
  // Width, height, depth and code decide the decoder; the image size varies by frame.
  const bool same = ic.decoder && ic.format.size() == n && std::memcmp(ic.format.data(), f, 20) == 0 &&
                    std::memcmp(ic.format.data() + 24, f + 24, n - 24) == 0;
  if (!same) {
    LONG err = 0;
    ic.format.assign(f, f + n);
    // The decoder is built from the stored copy of the format, not the caller's memory. If none
    // can be made, ic.decoder is null and the next call tries again.
    ic.decoder = media::codecs::MakeDecoder(ic.format.data(), n, err);
    if (!ic.decoder) return err;
  }
  return ic.decoder->Decode(static_cast<const BYTE*>(data), DataSize(in), outBits, ic.frame);
}

}  // namespace

// Checks just that the codec is known for the wanted direction; the decoder or encoder itself is
// made at the first frame, when the size is known. The caller owns the handle until ICClose.
HIC WINAPI ICOpen(DWORD fccType, DWORD fccHandler, UINT wMode) {
  if (fccType && fccType != ICTYPE_VIDEO && fccType != streamtypeVIDEO) return nullptr;
  const bool ok = (wMode & ICMODE_COMPRESS) ? media::codecs::CanEncode(fccHandler)
                                            : media::codecs::CanDecode(fccHandler);
  if (!ok) return nullptr;
  auto* ic = new IcObject;
  // This form of the code later picks the encoder and is written into the compressed format's
  // header.
  ic->fcc = media::codecs::NormalFourcc(fccHandler);
  ic->mode = wMode;
  return reinterpret_cast<HIC>(ic);
}

LRESULT WINAPI ICClose(HIC hic) {
  if (!hic) return ICERR_BADHANDLE;
  delete Ic(hic);
  return ICERR_OK;
}

LRESULT WINAPI ICDecompress(HIC hic, DWORD, LPBITMAPINFOHEADER lpbiFormat, LPVOID lpData,
                            LPBITMAPINFOHEADER lpbi, LPVOID lpBits) {
  if (!hic) return ICERR_BADHANDLE;
  if (!lpbiFormat || !lpData || !lpbi || !lpBits) return ICERR_BADPARAM;
  if (lpbi->biBitCount != 8 && lpbi->biBitCount != 24) return ICERR_BADFORMAT;
  IcObject& ic = *Ic(hic);
  const LONG r = DecodeInto(ic, lpbiFormat, lpData, lpbi->biBitCount);
  if (r != ICERR_OK) return r;
  const BITMAPINFOHEADER* h = ic.frame.Header();
  // Nothing is scaled here: the caller's bitmap must have the decoded size, whatever the sign of
  // its height.
  if (h->biWidth != lpbi->biWidth || std::abs(lpbi->biHeight) != h->biHeight) return ICERR_BADSIZE;
  std::memcpy(lpBits, ic.frame.Bits(), h->biSizeImage);
  if (lpbi->biBitCount == 8 && lpbi->biSize >= 40) {
    // The colour table sits right after the caller's header, which needs room there for 256
    // entries of 4 bytes.
    std::memcpy(reinterpret_cast<BYTE*>(lpbi) + lpbi->biSize, ic.frame.Colors(), 1024);
  }
  return ICERR_OK;
}

// A 320 x 240 picture gives 960 * 240 + 65536 = 295936 bytes. ICCompress holds its result to this
// same bound, so lpData should be this large.
DWORD WINAPI ICCompressGetSize(HIC, LPBITMAPINFOHEADER lpbiInput) {
  if (!lpbiInput) return 0;
  // Cinepak's worst case stays below the raw size plus its headers.
  return DWORD(media::codecs::DibStride(lpbiInput->biWidth, 24)) * DWORD(std::abs(lpbiInput->biHeight)) + 65536;
}

LRESULT WINAPI ICCompress(HIC hic, DWORD, LPBITMAPINFOHEADER lpbiOutput, LPVOID lpData,
                          LPBITMAPINFOHEADER lpbiInput, LPVOID lpBits, LPDWORD lpckid,
                          LPDWORD lpdwFlags, LONG, DWORD, DWORD dwQuality, LPBITMAPINFOHEADER,
                          LPVOID) {
  if (!hic) return ICERR_BADHANDLE;
  if (!lpbiOutput || !lpData || !lpbiInput || !lpBits) return ICERR_BADPARAM;
  if (lpbiInput->biBitCount != 24 || lpbiInput->biCompression != 0 || lpbiInput->biHeight <= 0) {
    return ICERR_BADFORMAT;
  }
  IcObject& ic = *Ic(hic);
  // A change of picture size calls for a new encoder; otherwise the old one goes on, with its
  // state from earlier frames.
  if (!ic.encoder || ic.encWidth != lpbiInput->biWidth || ic.encHeight != lpbiInput->biHeight) {
    LONG err = 0;
    ic.encoder = media::codecs::MakeEncoder(ic.fcc, lpbiInput->biWidth, lpbiInput->biHeight, 0, dwQuality, err);
    if (!ic.encoder) return err;
    ic.encWidth = lpbiInput->biWidth;
    ic.encHeight = lpbiInput->biHeight;
  }
  std::vector<BYTE> out;
  bool key = false;
  const LONG r = ic.encoder->Encode(static_cast<const BYTE*>(lpBits), out, key);
  if (r != ICERR_OK) return r;
  // Checked before the copy, because the caller sized lpData by this bound.
  if (out.size() > ICCompressGetSize(hic, lpbiInput)) return ICERR_BADSIZE;
  std::memcpy(lpData, out.data(), out.size());
  *lpbiOutput = *lpbiInput;
  // The output header starts as a copy of the input's; just the code and the data size differ.
  lpbiOutput->biCompression = ic.fcc;
  lpbiOutput->biSizeImage = DWORD(out.size());
  if (lpckid) *lpckid = 0;
  if (lpdwFlags) *lpdwFlags = key ? AVIIF_KEYFRAME : 0;
  return ICERR_OK;
}

// Decodes one picture into a movable global block that the caller must free. Without a handle, a
// scratch object serves for this one call.
HANDLE WINAPI ICImageDecompress(HIC hic, UINT, LPBITMAPINFO lpbiIn, LPVOID lpBits, LPBITMAPINFO lpbiOut) {
  if (!lpbiIn || !lpBits) return nullptr;
  IcObject scratch;
  IcObject& ic = hic ? *Ic(hic) : scratch;
  // Without an output format the depth is 0, which leaves the choice to the decoder.
  const int outBits = lpbiOut ? lpbiOut->bmiHeader.biBitCount : 0;
  if (outBits != 0 && outBits != 8 && outBits != 24) return nullptr;
  if (DecodeInto(ic, &lpbiIn->bmiHeader, lpBits, outBits) != ICERR_OK) return nullptr;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(ic.frame.bytes.size()));
  if (!h) return nullptr;
  void* p = GlobalLock(h);
  std::memcpy(p, ic.frame.bytes.data(), ic.frame.bytes.size());
  GlobalUnlock(h);
  return h;
}
