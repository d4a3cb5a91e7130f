// The AVI file library's calls over the file and stream objects.
#include "media/avifile/AviFrameReader.h"
#include "media/avifile/AviObjects.h"
#include "media/avifile/CompressedStream.h"
#include "platform/kernel/dos_path.h"

#include <cstring>

using media::avi::FileStream;

void WINAPI AVIFileInit(void) {}
void WINAPI AVIFileExit(void) {}

// The result pointer is cleared first, so a caller that ignores the error code still finds null
// there. The new object stays in a unique_ptr until the last step, so each early return frees it,
// and only a fully opened file is handed out.
HRESULT WINAPI AVIFileOpen(PAVIFILE* ppfile, LPCSTR szFile, UINT uMode, LPCLSID) {
  if (!ppfile) return AVIERR_BADPARAM;
  *ppfile = nullptr;
  if (!szFile) return AVIERR_BADPARAM;
  platform::dos::HostFile host;
  if (platform::dos::DosToHost(szFile, host) != platform::dos::PathError::None || host.isFolder) {
    return AVIERR_FILEOPEN;
  }
  auto file = std::make_unique<AviFileObject>();
  file->hostPath = host.path;
  // Writing needs OF_CREATE together with OF_WRITE or OF_READWRITE. OF_WRITE alone takes the
  // reading branch, where the file must exist and is opened with "rb".
  if ((uMode & OF_CREATE) && (uMode & (OF_WRITE | OF_READWRITE))) {
    file->writing = true;
    file->writer = std::make_unique<media::avi::AviWriter>(host.path);
    if (!file->writer->Begin()) return AVIERR_FILEOPEN;
  } else {
    if (!host.exists) return AVIERR_FILEOPEN;
    file->in = std::fopen(host.path.c_str(), "rb");
    if (!file->in) return AVIERR_FILEOPEN;
    // Parsing fills the layout whose streams AVIFileGetStream searches later.
    const HRESULT r = media::avi::ParseAviFile(file->in, file->layout);
    if (r != AVIERR_OK) return r;
  }
  *ppfile = file.release();
  return AVIERR_OK;
}

ULONG_PTR WINAPI AVIFileAddRef(PAVIFILE pfile) { return pfile ? ++pfile->refs : 0; }

// The remaining count is worked out before ReleaseFile, because the object may be gone after that
// call and must not be read again.
ULONG_PTR WINAPI AVIFileRelease(PAVIFILE pfile) {
  if (!pfile) return 0;
  const ULONG_PTR left = pfile->refs - 1;
  media::avi::ReleaseFile(pfile);
  return left;
}

// lParam counts only the streams that match fccType, and fccType 0 matches each stream. With
// streams video, audio, video, asking for video number 1 skips index 1 and returns a FileStream on
// index 2. A negative or too large number ends in AVIERR_NODATA.
HRESULT WINAPI AVIFileGetStream(PAVIFILE pfile, PAVISTREAM* ppavi, DWORD fccType, LONG lParam) {
  if (!ppavi) return AVIERR_BADPARAM;
  *ppavi = nullptr;
  if (!pfile) return AVIERR_BADHANDLE;
  LONG seen = 0;
  for (size_t i = 0; i < pfile->layout.streams.size(); ++i) {
    if (fccType && pfile->layout.streams[i].info.fccType != fccType) continue;
    if (seen++ == lParam) {
      *ppavi = new FileStream(pfile, int(i));
      return AVIERR_OK;
    }
  }
  return AVIERR_NODATA;
}

HRESULT WINAPI AVIFileCreateStream(PAVIFILE pfile, PAVISTREAM* ppavi, AVISTREAMINFO* psi) {
  if (!ppavi) return AVIERR_BADPARAM;
  *ppavi = nullptr;
  if (!pfile || !psi) return AVIERR_BADPARAM;
  if (!pfile->writing) return AVIERR_READONLY;
  // AVI chunk ids carry the stream number as two digits, which leaves room for streams 0 to 99.
  if (pfile->layout.streams.size() >= 100) return AVIERR_UNSUPPORTED;
  media::avi::StreamLayout s;
  s.info = *psi;
  // A new stream starts empty at sample 0, whatever length and start the caller's structure holds.
  s.info.dwLength = 0;
  s.info.dwStart = 0;
  s.info.szName[sizeof s.info.szName - 1] = '\0';
  // dwRate / dwScale is the number of samples per second, so neither may be zero.
  if (s.info.dwRate == 0 || s.info.dwScale == 0) return AVIERR_BADPARAM;
  s.firstSample.assign(1, 0);
  // A stream's index is its place in this vector, so the entry has to be added before the
  // FileStream is made with size() - 1.
  pfile->layout.streams.push_back(std::move(s));
  *ppavi = new FileStream(pfile, int(pfile->layout.streams.size() - 1));
  return AVIERR_OK;
}

ULONG_PTR WINAPI AVIStreamAddRef(PAVISTREAM pavi) { return pavi ? ++pavi->refs : 0; }

ULONG_PTR WINAPI AVIStreamRelease(PAVISTREAM pavi) { return media::avi::ReleaseStream(pavi); }

HRESULT WINAPI AVIStreamInfo(PAVISTREAM pavi, AVISTREAMINFO* psi, LONG lSize) {
  if (!pavi) return AVIERR_BADHANDLE;
  if (!psi || lSize <= 0) return AVIERR_BADPARAM;
  AVISTREAMINFO info;
  const HRESULT r = pavi->Info(info);
  // At most lSize bytes are copied, so a caller with a shorter structure gets only its leading
  // fields.
  std::memcpy(psi, &info, size_t(std::min<LONG>(lSize, LONG(sizeof info))));
  return r;
}

HRESULT WINAPI AVIStreamReadFormat(PAVISTREAM pavi, LONG lPos, LPVOID lpFormat, LONG* lpcbFormat) {
  if (!pavi) return AVIERR_BADHANDLE;
  return pavi->ReadFormat(lPos, lpFormat, lpcbFormat);
}

HRESULT WINAPI AVIStreamSetFormat(PAVISTREAM pavi, LONG lPos, LPVOID lpFormat, LONG cbFormat) {
  if (!pavi) return AVIERR_BADHANDLE;
  return pavi->SetFormat(lPos, lpFormat, cbFormat);
}

// Returns -1 both for a null stream and when Info fails.
LONG WINAPI AVIStreamStart(PAVISTREAM pavi) {
  AVISTREAMINFO info;
  return pavi && pavi->Info(info) == AVIERR_OK ? LONG(info.dwStart) : -1;
}

LONG WINAPI AVIStreamLength(PAVISTREAM pavi) {
  AVISTREAMINFO info;
  return pavi && pavi->Info(info) == AVIERR_OK ? LONG(info.dwLength) : -1;
}

HRESULT WINAPI AVIStreamRead(PAVISTREAM pavi, LONG lStart, LONG lSamples, LPVOID lpBuffer,
                             LONG cbBuffer, LONG* plBytes, LONG* plSamples) {
  if (!pavi) return AVIERR_BADHANDLE;
  return pavi->Read(lStart, lSamples, lpBuffer, cbBuffer, plBytes, plSamples);
}

HRESULT WINAPI AVIStreamWrite(PAVISTREAM pavi, LONG lStart, LONG lSamples, LPVOID lpBuffer,
                              LONG cbBuffer, DWORD dwFlags, LONG* plSampWritten,
                              LONG* plBytesWritten) {
  if (!pavi) return AVIERR_BADHANDLE;
  return pavi->Write(lStart, lSamples, lpBuffer, cbBuffer, dwFlags, plSampWritten, plBytesWritten);
}

BOOL WINAPI AVIStreamIsKeyFrame(PAVISTREAM pavi, LONG lPos) { return pavi && pavi->IsKeyFrame(lPos); }

// Builds a frame reader in stages: check that the stream is video, fetch its format, make a
// decoder for it, then settle the output depth.
PGETFRAME WINAPI AVIStreamGetFrameOpen(PAVISTREAM pavi, LPBITMAPINFOHEADER lpbiWanted) {
  if (!pavi) return nullptr;
  AVISTREAMINFO info;
  if (pavi->Info(info) != AVIERR_OK || info.fccType != streamtypeVIDEO) return nullptr;
  LONG size = 0;
  // The first call passes no buffer and only asks for the size. A format shorter than the 40 bytes
  // of a BITMAPINFOHEADER is refused.
  if (pavi->ReadFormat(0, nullptr, &size) != AVIERR_OK || size < 40) return nullptr;
  std::vector<BYTE> format(static_cast<size_t>(size));
  if (pavi->ReadFormat(0, format.data(), &size) != AVIERR_OK) return nullptr;
  auto reader = std::make_unique<AviFrameReader>();
  LONG err = 0;
  reader->decoder = media::codecs::MakeDecoder(format.data(), format.size(), err);
  if (!reader->decoder) return nullptr;
  if (lpbiWanted) {
    // Only the depth of the wanted format is looked at. 24 bits is accepted for each decoder, 8
    // bits only when the decoder's own frames are palette pictures.
    const int bits = lpbiWanted->biBitCount;
    if (bits != 24 && !(bits == 8 && reader->decoder->NaturalBits() == 8)) return nullptr;
    reader->outBits = bits;
  }
  reader->stream = pavi;
  // The reference is taken after the last failing return, so no error path has to give it back.
  // AVIStreamGetFrameClose releases it.
  ++pavi->refs;
  return reader.release();
}

LPVOID WINAPI AVIStreamGetFrame(PGETFRAME pgf, LONG lPos) { return pgf ? pgf->Get(lPos) : nullptr; }

HRESULT WINAPI AVIStreamGetFrameClose(PGETFRAME pgf) {
  if (!pgf) return AVIERR_BADHANDLE;
  // The stream pointer is read from the reader, so this comes before the delete.
  media::avi::ReleaseStream(pgf->stream);
  delete pgf;
  return AVIERR_OK;
}

HRESULT WINAPI AVIMakeCompressedStream(PAVISTREAM* ppsCompressed, PAVISTREAM psSource,
                                       AVICOMPRESSOPTIONS* lpOptions, CLSID*) {
  if (!ppsCompressed) return AVIERR_BADPARAM;
  *ppsCompressed = nullptr;
  if (!psSource || !lpOptions) return AVIERR_BADPARAM;
  auto* target = dynamic_cast<FileStream*>(psSource);
  if (!target || !target->File()->writing) return AVIERR_UNSUPPORTED;  // compressing on write only
  if (lpOptions->fccType && lpOptions->fccType != streamtypeVIDEO) return AVIERR_UNSUPPORTED;
  // Both pointers now name the same object, so the caller releases each of them once.
  if (lpOptions->fccHandler == 0) {  // no compression: the stream itself
    ++psSource->refs;
    *ppsCompressed = psSource;
    return AVIERR_OK;
  }
  // CanEncode ignores letter case, so "CVID" and "cvid" are treated alike.
  if (!media::codecs::CanEncode(lpOptions->fccHandler)) return AVIERR_NOCOMPRESSOR;
  *ppsCompressed = new media::avi::CompressedStream(psSource, *lpOptions);
  return AVIERR_OK;
}
