// CVideoWriter: writes a played card as a video file anyone can open: MP4 (H.264 and
// AAC), WebM (VP9 and Opus) or an animated GIF (a palette per frame), at 25 frames per
// second. The frames come as the card is composed (8 bits in the card palette, or RGB);
// the card's sounds are mixed into one sound track by their start times. The file goes
// to a new name beside the target and takes the target's name only when it is whole;
// on any failure the target is as it was.
#pragma once

#include <win16/gdi.h>
#include <win16/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace media {

enum class VideoFileKind { Mp4, WebM, Gif };
// The kind an output name's extension asks for (.mp4, .webm, .gif in any case).
bool VideoKindFromName(std::string_view name, VideoFileKind& kind);

// Uncompressed sound as a wave file holds it: 8-bit unsigned or 16-bit signed
// little-endian samples, channels interleaved.
struct PcmFormat {
  int rate = 0;      // samples per second, 1000 to 192000
  int channels = 0;  // 1 or 2
  int bits = 0;      // 8 or 16
};

struct VideoWriterOptions {
  VideoFileKind kind = VideoFileKind::Mp4;
  int width = 640;   // even sizes up to 4096
  int height = 480;
  bool sound = true;  // a sound track (MP4 and WebM), silent where no sound plays
};

class CVideoWriter {
 public:
  static constexpr int kFramesPerSecond = 25;

  // A writer that has not begun; Begin says whether this machine can write the kind.
  static std::unique_ptr<CVideoWriter> Create();
  virtual ~CVideoWriter() = default;

  // Picks the encoders (the first of each kind's list this libavcodec has) and begins
  // the new file beside dosTarget. False (Error() says why) when there is no video
  // encoder for the kind or the target cannot be written. Without a sound encoder the
  // video is written silent and Note() says so.
  virtual bool Begin(std::string_view dosTarget, const VideoWriterOptions& options) = 0;

  // The next frame, 8 bits per pixel: rows bottom-up as in a DIB, stride bytes apart,
  // in the colours of the table (nColors entries, up to 256; pixels beyond it show
  // black).
  virtual bool AddFrame8(const BYTE* bottomUpRows, size_t stride, const RGBQUAD* colors,
                         int nColors) = 0;
  // The next frame, 24 bits per pixel: rows top-down, stride bytes apart, each pixel
  // red, green, blue.
  virtual bool AddFrameRgb(const BYTE* topDownRows, size_t stride) = 0;

  // A sound that starts startMs after the first frame and plays to its end (or until
  // StopSounds). It mixes with the sounds already playing; the bytes are copied.
  // Sounds must come before the frames of their start time are added; the part of
  // one that comes late is mixed from where the track stands.
  virtual bool MixSound(long startMs, const PcmFormat& format, const void* pcm,
                        size_t bytes) = 0;
  // Every sound playing at atMs stops there.
  virtual void StopSounds(long atMs) = 0;

  // Ends the streams (the sound track as long as the frames), writes the file's
  // trailer and gives the file the target's name. False when anything failed: the
  // new file is gone and the target stands as it was.
  virtual bool Finish() = 0;
  // Drops the new file (also done when the writer goes away unfinished).
  virtual void Abandon() = 0;

  // Why the last call failed, for a message ("no VP9 or VP8 encoder here", "the disk
  // is full" ...).
  virtual const std::string& Error() const = 0;
  // The encoders chosen by Begin (libavcodec's names, e.g. "libx264", "aac"; empty
  // for no sound), and a note when one is a fall-back ("H.264 is missing here: the
  // video is MPEG-4 Part 2").
  virtual const std::string& VideoEncoder() const = 0;
  virtual const std::string& SoundEncoder() const = 0;
  virtual const std::string& Note() const = 0;
  virtual long FramesWritten() const = 0;
};

}  // namespace media
