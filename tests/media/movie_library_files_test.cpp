// AVI files of the movie library (through zinnia movie convert): a cinepak movie taken
// to QuickTime and back decodes frame for frame in ffmpeg (queued mode) and in the AVI
// file library (direct mode too, whose chunks carry rounding bytes).
#include "media_fixtures.h"

#include <win16/vfw.h>

#include <gtest/gtest.h>

namespace mediatest {
namespace {

std::string Zinnia() { return std::string(MIRABEL_PROGRAM_DIR) + "/zinnia"; }

bool Convert(const std::string& in, const std::string& out, const std::string& options) {
  return Run("'" + Zinnia() + "' movie convert '" + in + "' '" + out + "' " + options + " 2>&1").has_value();
}

// Every frame through the AVI file library's frame reader.
std::vector<std::string> LibraryFrames(const std::string& host) {
  std::vector<std::string> frames;
  PAVIFILE file = nullptr;
  EXPECT_EQ(AVIFileOpen(&file, Dos(host).c_str(), OF_READ, nullptr), AVIERR_OK);
  if (!file) return frames;
  PAVISTREAM video = nullptr;
  EXPECT_EQ(AVIFileGetStream(file, &video, streamtypeVIDEO, 0), AVIERR_OK);
  PGETFRAME reader = video ? AVIStreamGetFrameOpen(video, nullptr) : nullptr;
  for (LONG i = AVIStreamStart(video); reader && i < AVIStreamStart(video) + AVIStreamLength(video); ++i) {
    const void* dib = AVIStreamGetFrame(reader, i);
    if (!dib) break;
    frames.push_back(TopDownBgr(dib));
  }
  if (reader) AVIStreamGetFrameClose(reader);
  if (video) AVIStreamRelease(video);
  AVIFileRelease(file);
  return frames;
}

TEST(MovieLibraryFiles, CinepakThroughQuickTimeAndBackDecodesFrameForFrame) {
  const std::string in = FfmpegFile("zinnia_in.avi", "-c:v cinepak -c:a pcm_s16le");
  const auto original = FfmpegFrames(in, kWidth, kHeight);
  ASSERT_EQ(original.size(), size_t(kFrames));
  const std::string mov = Folder() + "/zinnia_mid.mov";
  const std::string queued = Folder() + "/zinnia_queued.avi";
  const std::string direct = Folder() + "/zinnia_direct.avi";
  ASSERT_TRUE(Convert(in, mov, ""));
  ASSERT_TRUE(Convert(mov, queued, "--interleave"));
  // Direct mode: asked for by name where the tool has the option, else its default.
  ASSERT_TRUE(Convert(mov, direct, "--direct") || Convert(mov, direct, ""));
  EXPECT_TRUE(FfmpegFrames(queued, kWidth, kHeight) == original);
  EXPECT_TRUE(LibraryFrames(queued) == original);
  EXPECT_TRUE(LibraryFrames(direct) == original);
}

}  // namespace
}  // namespace mediatest
