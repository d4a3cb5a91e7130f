// The drivers' settings dialogs, shown by the capture window: the video format (size
// and colours) for every driver, the video source (brightness) for drivers that have
// such settings.
#pragma once

#include "media/avicap/CaptureDriver.h"

namespace media::capture {

// Both return true when the user confirmed with OK (the driver then has the choice).
bool VideoFormatDialog(HWND owner, CaptureDriver& driver);
bool VideoSourceDialog(HWND owner, CaptureDriver& driver);

// Control identifiers, for tests that press them.
enum : int {
  kIdSize160 = 101, kIdSize240 = 102, kIdSize320 = 103, kIdSize640 = 104,
  kIdBits8 = 111, kIdBits16 = 112, kIdBits24 = 113,
  kIdDarker = 121, kIdNormal = 122, kIdBrighter = 123,
};

}  // namespace media::capture
