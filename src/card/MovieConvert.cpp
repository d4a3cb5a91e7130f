// The movie element's three conversions: the card's QuickTime movie into a temporary
// AVI file (UnpackMovie), a recorded or chosen AVI file laid over the card and
// recompressed into the temporary AVI file (TransformVideo), and the temporary AVI
// file appended to the card being written as a QuickTime movie (PackMovie).
#include "card/CardEditState.h"
#include "card/MovieData.h"
#include "movie/NewQuickTimeMovie.h"
#include "movie/QuickTimeMovie.h"

#include <win16/user.h>
#include <win16/vfw.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>

const char kTransformingText[] = "Transforming video data...";

namespace {

// Every conversion copies its samples through one buffer of this size (a QuickTime
// frame larger than it gets a buffer of its own size instead).
constexpr LONG kSampleBufferBytes = 131072;
constexpr LONG kDefaultSoundChunk = 4096;  // samples, when the stream does not say
constexpr DWORD kCinepak = mmioFOURCC('c', 'v', 'i', 'd');
constexpr DWORD kCinepakHandler = mmioFOURCC('C', 'V', 'I', 'D');

// A zeroed movable global block, locked while the owner lives.
class CSampleBuffer {
 public:
  explicit CSampleBuffer(LONG lBytes) : m_lBytes(lBytes) {
    m_h = GlobalAlloc(GHND, DWORD(std::max<LONG>(lBytes, 1)));
    if (m_h) m_p = static_cast<BYTE*>(GlobalLock(m_h));
  }
  ~CSampleBuffer() {
    if (m_h) {
      GlobalUnlock(m_h);
      GlobalFree(m_h);
    }
  }
  CSampleBuffer(const CSampleBuffer&) = delete;
  CSampleBuffer& operator=(const CSampleBuffer&) = delete;
  BYTE* Data() const { return m_p; }
  LONG Size() const { return m_lBytes; }

 private:
  HGLOBAL m_h = nullptr;
  BYTE* m_p = nullptr;
  LONG m_lBytes;
};

// The AVI file library's objects of one conversion, released in reverse order of
// creation when the conversion ends, however it ends.
struct AviSession {
  AviSession() { AVIFileInit(); }
  ~AviSession() {
    if (pFrames) AVIStreamGetFrameClose(pFrames);
    for (PAVISTREAM s : {pCompressed, pOutVideo, pOutSound, pInVideo, pInSound}) {
      if (s) AVIStreamRelease(s);
    }
    if (pOut) AVIFileRelease(pOut);
    if (pIn) AVIFileRelease(pIn);
    AVIFileExit();
  }
  AviSession(const AviSession&) = delete;
  AviSession& operator=(const AviSession&) = delete;
  PAVIFILE pIn = nullptr;
  PAVIFILE pOut = nullptr;
  PAVISTREAM pInVideo = nullptr;
  PAVISTREAM pInSound = nullptr;
  PAVISTREAM pOutVideo = nullptr;
  PAVISTREAM pOutSound = nullptr;
  PAVISTREAM pCompressed = nullptr;
  PGETFRAME pFrames = nullptr;
};

// The chunk length of a sound stream in samples: what its suggested buffer holds, or
// 4096 when the stream gives no sample size or buffer.
LONG SoundChunkSamples(const AVISTREAMINFO& si) {
  const LONG n = si.dwSampleSize ? LONG(si.dwSuggestedBufferSize / si.dwSampleSize) : 0;
  return n > 0 ? n : kDefaultSoundChunk;
}

// A packed DIB of the frame reader as a picture of its own, placed at pt. 8-bit and
// smaller pictures keep their colour table.
std::unique_ptr<CDib> DibFromPacked(const BITMAPINFOHEADER* bi, POINT pt) {
  if (!bi || bi->biWidth <= 0 || bi->biHeight <= 0) return nullptr;
  auto dib = std::make_unique<CDib>();
  const RECT rc = {pt.x, pt.y, LONG(pt.x + bi->biWidth), LONG(pt.y + bi->biHeight)};
  if (!dib->Create(rc, bi->biBitCount, nullptr)) return nullptr;
  DWORD colors = bi->biClrUsed;
  if (colors == 0 && bi->biBitCount <= 8) colors = 1u << bi->biBitCount;
  if (bi->biBitCount > 8) colors = 0;
  const BYTE* table = reinterpret_cast<const BYTE*>(bi) + bi->biSize;
  if (dib->pColors) {
    const DWORD n = std::min<DWORD>(colors, dib->pHeader->biClrUsed);
    std::memcpy(dib->pColors, table, 4 * size_t(n));
  }
  std::memcpy(dib->pBits, table + 4 * size_t(colors), dib->PixelBytes());
  return dib;
}

// A decompressed frame at a depth the composition takes: 24 bits as it is, 8 and 4
// bits in the card palette. Null for any other depth (nothing is written for such a
// frame) or without memory.
std::unique_ptr<CDib> UsableFrame(std::unique_ptr<CDib> frame, HPALETTE hPalette) {
  if (!frame) return nullptr;
  switch (frame->BitCount()) {
    case 24:
      return frame;
    case 8:
      return frame->RemapToPalette(hPalette);
    case 4: {
      std::unique_ptr<CDib> p8 = frame->Expand4To8();
      return p8 ? p8->RemapToPalette(hPalette) : nullptr;
    }
    default:
      return nullptr;
  }
}

// The whole hertz of a 16.16 sample rate.
DWORD WholeHertz(DWORD lRate) { return lRate >> 16; }

}  // namespace

BOOL CMovieData::UnpackMovie(LPCSTR pszTempFile, DWORD lMovieOffset, DWORD lMovieSize) {
  if (!m_pEditor || !m_pEditor->m_pszCurrentFile || !pszTempFile) return FALSE;
  TQuickTimeMovie reader;
  if (!reader.Open(m_pEditor->m_pszCurrentFile, LONG(lMovieOffset), LONG(lMovieSize), 0)) {
    reader.Close();
    return FALSE;
  }
  const WORD nChannels = WORD(std::max<short>(reader.GetChannels(), 0));
  char szCompressor[5] = {};
  reader.GetCompressor(szCompressor);
  m_lMicroSecPerFrame = reader.GetMicroSecPerFrame();
  const WORD nBitDepth = WORD(std::max<short>(reader.GetBitDepth(), 0));
  const DWORD lRate = WholeHertz(reader.GetSampleRate());
  const WORD nBitsPerSample = WORD(std::max<short>(reader.GetBitsPerSample(), 0));
  short nWidth = 0, nHeight = 0;
  reader.GetFrameSize(&nWidth, &nHeight);

  // A frame bigger than the usual buffer still fits.
  CSampleBuffer buffer(std::max(kSampleBufferBytes, reader.GetLargestSample()));
  if (!buffer.Data()) {
    reader.Close();
    return FALSE;
  }
  {
    AviSession avi;
    if (AVIFileOpen(&avi.pOut, pszTempFile, OF_CREATE | OF_WRITE, nullptr) == AVIERR_OK) {
      // Every step that fails skips the rest: the file is left as far as it got.
      do {
        AVISTREAMINFO vsi = {};
        vsi.fccType = streamtypeVIDEO;
        vsi.fccHandler = mmioStringToFOURCC(szCompressor, 0);
        vsi.dwScale = DWORD(m_lMicroSecPerFrame);
        vsi.dwRate = 1000000;
        vsi.dwSuggestedBufferSize = DWORD(nWidth) * DWORD(nHeight) * nBitDepth / 8;
        vsi.rcFrame = {0, 0, nWidth, nHeight};
        if (AVIFileCreateStream(avi.pOut, &avi.pOutVideo, &vsi) != AVIERR_OK) break;
        BITMAPINFOHEADER bih = {};
        bih.biSize = sizeof(BITMAPINFOHEADER);
        bih.biWidth = nWidth;
        bih.biHeight = nHeight;
        bih.biPlanes = 1;
        bih.biBitCount = nBitDepth;
        bih.biCompression = vsi.fccHandler;
        if (AVIStreamSetFormat(avi.pOutVideo, 0, &bih, sizeof bih) != AVIERR_OK) break;

        const WORD nBlockAlign = WORD(nBitsPerSample / 8 * nChannels);
        AVISTREAMINFO asi = {};
        asi.fccType = streamtypeAUDIO;
        asi.dwScale = 1;
        asi.dwRate = lRate;
        asi.dwSampleSize = nBlockAlign;
        if (AVIFileCreateStream(avi.pOut, &avi.pOutSound, &asi) != AVIERR_OK) break;
        PCMWAVEFORMAT wf = {};
        wf.wf.wFormatTag = WAVE_FORMAT_PCM;
        wf.wf.nChannels = nChannels;
        wf.wf.nSamplesPerSec = lRate;
        wf.wf.nAvgBytesPerSec = DWORD(nChannels) * lRate * (nBitsPerSample / 8);
        wf.wf.nBlockAlign = nBlockAlign;
        wf.wBitsPerSample = nBitsPerSample;
        if (AVIStreamSetFormat(avi.pOutSound, 0, &wf, sizeof wf) != AVIERR_OK) break;

        LONG lSoundPos = 0;  // 32-bit positions: sound goes on past 32767 samples
        LONG lFrame = 0;
        for (;;) {
          WORD nKind = 0, bKey = 0;
          LONG lSize = buffer.Size();
          if (!reader.ReadNextSample(&nKind, buffer.Data(), &lSize, &bKey)) break;
          if (nKind == 0) {
            const LONG lSamples = nBlockAlign ? lSize / nBlockAlign : 0;
            if (AVIStreamWrite(avi.pOutSound, lSoundPos, lSamples, buffer.Data(), lSize, 0, nullptr,
                               nullptr) != AVIERR_OK) {
              break;
            }
            lSoundPos += lSamples;
          } else {
            if (AVIStreamWrite(avi.pOutVideo, lFrame, 1, buffer.Data(), lSize, bKey ? AVIIF_KEYFRAME : 0,
                               nullptr, nullptr) != AVIERR_OK) {
              break;
            }
            ++lFrame;
          }
        }
      } while (false);
    }
  }
  reader.Close();
  return TRUE;
}

BOOL CMovieData::TransformVideo(LPCSTR pszSourceFile, LPCSTR pszTempFile, const CDib* pBackground,
                                const CScanMask* pMask, std::unique_ptr<CDib>* ppFirst,
                                std::unique_ptr<CDib>* ppLast, WORD nFrames) {
  const HCURSOR hOldCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  ppFirst->reset();
  const HPALETTE hPalette = GetCardPalette();
  HRESULT hr = AVIERR_ERROR;
  {
    AviSession avi;
    std::unique_ptr<CSampleBuffer> pSound;
    do {
      if (!pBackground || !pBackground->pHeader) break;
      const LONG W = pBackground->Width();
      const LONG H = pBackground->Height();
      if ((hr = AVIFileOpen(&avi.pOut, pszTempFile, OF_CREATE | OF_WRITE, nullptr)) != AVIERR_OK) break;
      if ((hr = AVIFileOpen(&avi.pIn, pszSourceFile, OF_READ, nullptr)) != AVIERR_OK) break;
      if ((hr = AVIFileGetStream(avi.pIn, &avi.pInVideo, streamtypeVIDEO, 0)) != AVIERR_OK) break;
      AVISTREAMINFO vsi = {};
      if ((hr = AVIStreamInfo(avi.pInVideo, &vsi, sizeof vsi)) != AVIERR_OK) break;
      avi.pFrames = AVIStreamGetFrameOpen(avi.pInVideo, nullptr);
      if (!avi.pFrames) {
        hr = AVIERR_NOCOMPRESSOR;
        break;
      }

      // The sound of the source, when the element keeps sound and the source has it.
      AVISTREAMINFO asi = {};
      PCMWAVEFORMAT wf = {};
      LONG lChunk = 0;
      if (m_bSound && AVIFileGetStream(avi.pIn, &avi.pInSound, streamtypeAUDIO, 0) != AVIERR_OK) {
        avi.pInSound = nullptr;
      }
      if (avi.pInSound) {
        if ((hr = AVIStreamInfo(avi.pInSound, &asi, sizeof asi)) != AVIERR_OK) break;
        lChunk = SoundChunkSamples(asi);
        pSound = std::make_unique<CSampleBuffer>(asi.dwSampleSize ? lChunk * LONG(asi.dwSampleSize) : lChunk);
        if (!pSound->Data()) {
          hr = AVIERR_MEMORY;
          break;
        }
        LONG cb = sizeof wf;
        hr = AVIStreamReadFormat(avi.pInSound, 0, &wf, &cb);
        if (hr != AVIERR_OK && hr != AVIERR_BUFFERTOOSMALL) break;
      }

      // The new video stream keeps the source's rate; its frames are the element's size.
      AVISTREAMINFO osi = vsi;
      osi.fccType = streamtypeVIDEO;
      osi.fccHandler = kCinepakHandler;
      osi.dwSuggestedBufferSize = DWORD(W * H * 24 / 8);
      osi.dwStart = 0;
      osi.dwLength = 0;
      osi.rcFrame = {0, 0, W, H};
      if ((hr = AVIFileCreateStream(avi.pOut, &avi.pOutVideo, &osi)) != AVIERR_OK) break;
      AVICOMPRESSOPTIONS opts = {};
      opts.fccType = streamtypeVIDEO;
      opts.fccHandler = kCinepakHandler;
      opts.dwKeyFrameEvery = 0;
      opts.dwQuality = DWORD(-1);
      opts.dwFlags = AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_VALID;
      if ((hr = AVIMakeCompressedStream(&avi.pCompressed, avi.pOutVideo, &opts, nullptr)) != AVIERR_OK) break;
      BITMAPINFOHEADER bih = {};
      bih.biSize = sizeof(BITMAPINFOHEADER);
      bih.biWidth = W;
      bih.biHeight = H;
      bih.biPlanes = 1;
      bih.biBitCount = 24;
      bih.biCompression = BI_RGB;
      // Rows are padded to whole 32-bit words, as in every DIB.
      bih.biSizeImage = DWORD(((W * 24 + 31) / 32) * 4 * H);
      if ((hr = AVIStreamSetFormat(avi.pCompressed, 0, &bih, sizeof bih)) != AVIERR_OK) break;
      if (avi.pInSound) {
        if ((hr = AVIFileCreateStream(avi.pOut, &avi.pOutSound, &asi)) != AVIERR_OK) break;
        wf.wf.wFormatTag = WAVE_FORMAT_PCM;
        if ((hr = AVIStreamSetFormat(avi.pOutSound, 0, &wf, sizeof wf)) != AVIERR_OK) break;
      }

      // The frames, each laid over the card through the movie mask.
      const LONG F = AVIStreamStart(avi.pInVideo);
      const LONG lCount = std::min<LONG>(AVIStreamLength(avi.pInVideo), nFrames);
      if (m_pEditor) m_pEditor->OnConvertBegin(kTransformingText, lCount);
      const POINT corner = {pBackground->rect.left, pBackground->rect.top};
      for (LONG i = 0; i < lCount; ++i) {
        const auto* packed = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(avi.pFrames, F + i));
        if (!packed) break;
        std::unique_ptr<CDib> frame = UsableFrame(DibFromPacked(packed, corner), hPalette);
        std::unique_ptr<CDib> composed = frame ? pBackground->Expand8To24() : nullptr;
        if (composed) {
          CopyDibMasked(composed.get(), pBackground->rect, frame.get(), pMask);
          if (!*ppFirst) *ppFirst = composed->Reduce24To8(hPalette);
          if (i == lCount - 1 && !*ppLast) *ppLast = composed->Reduce24To8(hPalette);
          hr = AVIStreamWrite(avi.pCompressed, F + i, 1, composed->pBits, LONG(composed->PixelBytes()), 0,
                              nullptr, nullptr);
        }
        if (m_pEditor) m_pEditor->OnConvertProgress(i);
      }
      if (m_pEditor) {
        m_pEditor->OnConvertProgress(lCount);
        m_pEditor->OnConvertEnd();
      }

      // The sound, chunk by chunk, at its true positions.
      if (avi.pInSound && avi.pOutSound) {
        LONG lPos = AVIStreamStart(avi.pInSound);
        LONG lLeft = AVIStreamLength(avi.pInSound);
        while (lLeft > 0) {
          const LONG n = std::min(lChunk, lLeft);
          LONG lBytes = 0, lSamples = 0;
          hr = AVIStreamRead(avi.pInSound, lPos, n, pSound->Data(), pSound->Size(), &lBytes, &lSamples);
          if (hr == AVIERR_OK && lSamples > 0) {
            hr = AVIStreamWrite(avi.pOutSound, lPos, lSamples, pSound->Data(), lBytes, 0, nullptr, nullptr);
          }
          lPos += n;
          lLeft -= n;
        }
      }
    } while (false);
  }
  SetCursor(hOldCursor);
  return hr == AVIERR_OK;
}

BOOL CMovieData::PackMovie() {
  if (!m_pszTempMovie || !m_pEditor || !m_pEditor->m_pszCurrentFile) return FALSE;
  CSampleBuffer buffer(kSampleBufferBytes);
  if (!buffer.Data()) return FALSE;
  TNewQuickTimeMovie writer(m_pEditor->m_hInstance);

  AviSession avi;
  // Nothing is appended unless the temporary movie can be read: the card then keeps no
  // reference to data that was never written.
  if (AVIFileOpen(&avi.pIn, m_pszTempMovie.get(), OF_READ, nullptr) != AVIERR_OK) return FALSE;
  if (AVIFileGetStream(avi.pIn, &avi.pInVideo, streamtypeVIDEO, 0) != AVIERR_OK) return FALSE;
  AVISTREAMINFO vsi = {};
  if (AVIStreamInfo(avi.pInVideo, &vsi, sizeof vsi) != AVIERR_OK) return FALSE;
  BITMAPINFOHEADER bih = {};
  LONG cb = sizeof bih;
  const HRESULT hrFormat = AVIStreamReadFormat(avi.pInVideo, 0, &bih, &cb);
  if (hrFormat != AVIERR_OK && hrFormat != AVIERR_BUFFERTOOSMALL) return FALSE;

  char szCompressor[5] = {};
  std::memcpy(szCompressor, &vsi.fccHandler, 4);
  // A rate below one frame a second would divide by zero: such a movie is refused.
  const DWORD lFramesPerSecond = vsi.dwScale ? vsi.dwRate / vsi.dwScale : 0;
  if (lFramesPerSecond == 0) return FALSE;
  const LONG lMicroSecPerFrame = LONG(1000000 / lFramesPerSecond);

  int nChannels = 0, nBitsPerSample = 0;
  DWORD lSampleRate = 0;
  LONG lChunk = 0;
  if (m_bSound && AVIFileGetStream(avi.pIn, &avi.pInSound, streamtypeAUDIO, 0) == AVIERR_OK) {
    AVISTREAMINFO asi = {};
    if (AVIStreamInfo(avi.pInSound, &asi, sizeof asi) != AVIERR_OK) return FALSE;
    lChunk = SoundChunkSamples(asi);
    PCMWAVEFORMAT wf = {};
    cb = sizeof wf;
    const HRESULT hr = AVIStreamReadFormat(avi.pInSound, 0, &wf, &cb);
    if (hr != AVIERR_OK && hr != AVIERR_BUFFERTOOSMALL) return FALSE;
    nChannels = wf.wf.nChannels;
    nBitsPerSample = wf.wBitsPerSample;
    lSampleRate = (wf.wf.nSamplesPerSec & 0xFFFF) << 16;
  } else {
    avi.pInSound = nullptr;
  }

  writer.m_bAppend = TRUE;
  if (!writer.Create(m_pEditor->m_pszCurrentFile, int(bih.biWidth), int(bih.biHeight), szCompressor,
                     bih.biBitCount, lMicroSecPerFrame, nChannels, nBitsPerSample, lSampleRate,
                     LONG(time(nullptr)), FALSE)) {
    return FALSE;
  }
  BOOL bOk = TRUE;
  const LONG lStart = AVIStreamStart(avi.pInVideo);
  const LONG lEnd = lStart + AVIStreamLength(avi.pInVideo);
  std::unique_ptr<CSampleBuffer> pLarge;  // for a frame that does not fit the buffer
  for (LONG f = lStart; f < lEnd && bOk; ++f) {
    LONG lBytes = 0;
    if (AVIStreamRead(avi.pInVideo, f, 1, nullptr, 0, &lBytes, nullptr) != AVIERR_OK) continue;
    CSampleBuffer* into = &buffer;
    if (lBytes > buffer.Size()) {
      if (!pLarge || pLarge->Size() < lBytes) pLarge = std::make_unique<CSampleBuffer>(lBytes);
      if (!pLarge->Data()) return FALSE;
      into = pLarge.get();
    }
    if (AVIStreamRead(avi.pInVideo, f, 1, into->Data(), into->Size(), &lBytes, nullptr) != AVIERR_OK) continue;
    bOk = writer.AddVideoFrame(into->Data(), lBytes, TRUE, 0);
  }
  if (avi.pInSound) {
    // The chunk must fit the buffer whatever the stream claims.
    const LONG lAlign = std::max(1, nChannels * (nBitsPerSample / 8));
    lChunk = std::max<LONG>(1, std::min(lChunk, buffer.Size() / lAlign));
    LONG lPos = AVIStreamStart(avi.pInSound);
    LONG lLeft = AVIStreamLength(avi.pInSound);
    while (lLeft > 0 && bOk) {
      const LONG n = std::min(lChunk, lLeft);
      LONG lBytes = 0;
      if (AVIStreamRead(avi.pInSound, lPos, n, buffer.Data(), buffer.Size(), &lBytes, nullptr) == AVIERR_OK &&
          lBytes > 0) {
        bOk = writer.AddSoundData(buffer.Data(), lBytes);
      }
      lPos += n;
      lLeft -= n;
    }
  }
  writer.Close();
  // A movie that did not reach the file whole is no movie: no reference is stored.
  if (!bOk || !writer.IsComplete()) return FALSE;
  m_lMovieStart = DWORD(writer.m_lMovieEnd);
  return TRUE;
}
