// libFuzzer target: the QuickTime, AVI and WAV readers on arbitrary bytes held in
// memory, each read to its end both ways (ReadNextSample, ReadFrameWithSound). Every
// size a reader hands out must fit the buffer it asked for.
#include "movie/AVIMovie.h"
#include "movie/QuickTimeMovie.h"
#include "movie/WaveFile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

template <typename Reader>
bool OpenReader(Reader& reader, const uint8_t* data, size_t size) {
  return reader.OpenInMemory(data, LONG(size));
}

void ReadSamples(TMovie& movie) {
  std::vector<uint8_t> buffer(size_t(movie.GetLargestSample()));
  WORD kind = 0, key = 0;
  LONG size = 0;
  for (int i = 0; i < 200000 && movie.ReadNextSample(&kind, buffer.data(), &size, &key); ++i)
    if (size < 0 || size_t(size) > buffer.size() || kind > 1) std::abort();
}

void ReadFrames(TMovie& movie) {
  std::vector<uint8_t> frame(size_t(movie.GetLargestSample()));
  std::vector<uint8_t> sound(size_t(movie.GetLargestSoundShare()) + 1);
  WORD key = 0;
  LONG frameSize = 0, soundSize = 0;
  for (int i = 0; i < 200000 && movie.ReadFrameWithSound(frame.data(), &frameSize, &key,
                                                         sound.data(), &soundSize);
       ++i) {
    if (frameSize < 0 || size_t(frameSize) > frame.size()) std::abort();
    if (soundSize < 0 || size_t(soundSize) > sound.size()) std::abort();
  }
}

template <typename Reader>
void Exercise(const uint8_t* data, size_t size) {
  {
    Reader reader;
    OpenReader(reader, data, size);  // a failed open must leave a usable reader
    ReadSamples(reader);
  }
  {
    Reader reader;
    OpenReader(reader, data, size);
    ReadFrames(reader);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  Exercise<TQuickTimeMovie>(data, size);
  Exercise<TAVIMovie>(data, size);
  Exercise<TWaveFile>(data, size);
  return 0;
}
