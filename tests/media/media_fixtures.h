// Files for the media tests: AVI files written by ffmpeg at test time, what ffmpeg
// decodes out of a file, synthetic frames, and picture comparison.
#pragma once

#include <win16/vfw.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace mediatest {

// Runs a shell command; its standard output, or nullopt when it failed.
std::optional<std::string> Run(const std::string& command);
// A folder for this test program's files (made once).
std::string Folder();
std::string Dos(const std::string& hostPath);

// The sources every ffmpeg fixture is made from: 2 s of ffmpeg's test picture at
// 160 x 120 and 15 frames per second, and a 440 Hz tone at 22050 Hz.
constexpr int kWidth = 160, kHeight = 120, kFrames = 30, kRate = 15, kSoundRate = 22050;
// An ffmpeg-written file (made once per test program) with these output options.
std::string FfmpegFile(const std::string& name, const std::string& options);

// Every frame ffmpeg decodes from a file, as top-down BGR rows.
std::vector<std::string> FfmpegFrames(const std::string& host, int width, int height);
// The first sound stream as ffmpeg copies it out (format: "s16le", "u8").
std::string FfmpegSound(const std::string& host, const std::string& format);

// A packed DIB (8 or 24 bits) as top-down BGR rows.
std::string TopDownBgr(const void* packedDib);
// A bottom-up 24-bit frame of a moving picture: gradients, a square that moves with n.
std::vector<BYTE> MovingFrame(int width, int height, int n);
// The same frame top-down, as ffmpeg's rawvideo bgr24 gives it.
std::string FlipRows(const std::vector<BYTE>& bottomUp, int width, int height);

// Peak signal-to-noise ratio of two pictures of equal size, in dB (99 when equal).
double Psnr(const std::string& a, const std::string& b);

}  // namespace mediatest
