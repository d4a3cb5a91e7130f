// The media control interface devices of the media layer. A program that plays
// movies registers them once at start, before its first mciSendString.
#pragma once

namespace media {

// Registers the "avivideo" device (files ending in ".avi").
void RegisterMciDevices();

}  // namespace media
