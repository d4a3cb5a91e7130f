// A capture driver: where a capture window's pictures and sound come from. The
// drivers are the `test` camera and V4L2 devices; which ones a program has follows
// its --camera option.
#pragma once

#include <win16/mmsystem.h>
#include <win16/vfw.h>

#include <memory>
#include <string>
#include <vector>

namespace media::capture {

class CaptureDriver {
 public:
  virtual ~CaptureDriver() = default;
  virtual std::string Name() const = 0;
  virtual std::string Version() const = 0;
  // Starts the device; false when it cannot be used.
  virtual bool Connect() = 0;
  // The video format (BITMAPINFOHEADER and, for 8 bits, 256 colours).
  virtual std::vector<BYTE> VideoFormat() const = 0;
  // Asks for a format; the driver keeps what it can do (read it back).
  virtual bool SetVideoFormat(const BITMAPINFOHEADER& wanted) = 0;
  // An 8-bit driver takes a palette for its pictures.
  virtual void SetPalette(const RGBQUAD* colors, int count) { (void)colors, (void)count; }
  // The next picture in the video format (frame: the capture's frame number, for
  // drivers that draw their own). Empty on failure.
  virtual bool Grab(long frame, std::vector<BYTE>& bits) = 0;
  // The video source dialog's setting: brightness -1 (darker), 0 or 1 (brighter).
  virtual bool HasSourceSettings() const { return false; }
  virtual int Brightness() const { return 0; }
  virtual void SetBrightness(int level) { (void)level; }
  // Sound: whether the driver brings its own (the test tone); otherwise sound comes
  // from wave input.
  virtual bool OwnSound() const { return false; }
  // The driver's own sound: samples [first, first + count) of the format.
  virtual void Sound(const PCMWAVEFORMAT& format, int64_t first, DWORD count, std::vector<BYTE>& out) {
    (void)format, (void)first, (void)count, out.clear();
  }
};

// The drivers of this run, by index (0..9): from --camera ("test", "v4l2:/dev/videoN",
// "none"; by default the V4L2 devices that can capture).
struct DriverEntry {
  std::string name, version;
  std::string device;  // "test" or a device path
};
std::vector<DriverEntry> Drivers();
// Replaces the --camera choice (programs and tests that choose the driver themselves).
void UseCamera(const std::string& name);
std::unique_ptr<CaptureDriver> MakeDriver(const DriverEntry& entry);

std::unique_ptr<CaptureDriver> MakeTestDriver();
std::unique_ptr<CaptureDriver> MakeV4l2Driver(const std::string& device);
// Whether a device path is a V4L2 device that can capture, with its card name.
bool ProbeV4l2(const std::string& device, std::string& card);

}  // namespace media::capture
