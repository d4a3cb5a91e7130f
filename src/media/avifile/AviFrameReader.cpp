#include "media/avifile/AviFrameReader.h"

#include "media/avifile/AviObjects.h"

void* AviFrameReader::Get(LONG pos) {
  AVISTREAMINFO info;
  stream->Info(info);
  const LONG start = LONG(info.dwStart), end = start + LONG(info.dwLength);
  if (!decoder || pos < start || pos >= end) return nullptr;
  if (pos == decoded) return frame.bytes.data();
  // Decode forward from here: the frame after the last one, or the key frame at or
  // before pos.
  LONG from = pos;
  if (decoded >= start && pos > decoded) {
    from = decoded + 1;
    for (LONG k = pos; k > decoded; --k) {
      if (stream->IsKeyFrame(k)) {
        from = k;
        break;
      }
    }
  } else {
    while (from > start && !stream->IsKeyFrame(from)) --from;
  }
  for (LONG p = from; p <= pos; ++p) {
    LONG bytes = 0;
    if (stream->Read(p, 1, nullptr, 0, &bytes, nullptr) != AVIERR_OK) return nullptr;
    if (bytes == 0) {  // a dropped frame: the previous one stays
      if (frame.Empty()) continue;
      decoded = p;
      continue;
    }
    chunk.resize(size_t(bytes));
    if (stream->Read(p, 1, chunk.data(), bytes, &bytes, nullptr) != AVIERR_OK) return nullptr;
    if (decoder->Decode(chunk.data(), chunk.size(), outBits, frame) != ICERR_OK) {
      decoded = -1;
      return nullptr;
    }
    decoded = p;
  }
  return frame.Empty() || decoded != pos ? nullptr : frame.bytes.data();
}
