// The video file zinnia export writes: frames of 8-bit pixels with their palette, and
// mono sound, encoded and muxed by the codec library into an open output file. The
// container follows the kind: MP4 (H.264, AAC), WebM (VP9, Opus) or an animated GIF
// (each frame with its own palette, no sound). The only file that calls the codec
// library's encoders and muxers.
#pragma once

#include <win16/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zinnia {

enum class VideoKind { Mp4, WebM, Gif };

class VideoEncoder {
 public:
  static constexpr int kSoundRate = 48000;  // samples per second of the sound track

  VideoEncoder();
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // Starts a file of the kind into hFile (written at its current position, seeking
  // within it as the container needs). bSound: a sound track follows.
  bool Open(VideoKind kind, HFILE hFile, int width, int height, int fps, bool bSound, std::string& error);
  // One frame: bottom-up rows of 8-bit indices at the stride, colours as 256 RGB triples.
  bool AddFrame(const BYTE* pBottomRow, long stride, const BYTE* pRgbPalette, std::string& error);
  // The whole sound track, mono samples at kSoundRate (only with bSound).
  bool AddSound(const std::vector<float>& samples, std::string& error);
  // Flushes the encoders and ends the container.
  bool Finish(std::string& error);

 private:
  struct State;
  std::unique_ptr<State> m_p;
};

}  // namespace zinnia
