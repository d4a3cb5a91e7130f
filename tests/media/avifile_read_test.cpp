// The AVI file library on files ffmpeg writes: stream information, formats, every
// frame as ffmpeg itself decodes it, and every sound sample.
#include "media_fixtures.h"

#include <win16/vfw.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace mediatest {
namespace {

// One row per file to make and read. `worst` starts at 99 in the frame test, so a `minPsnr` of 99
// lets no frame score lower, while 40 leaves room for small differences between two decoders.
struct ReadCase {
  const char* file;
  const char* options;
  int defaultBits;        // of the frame reader's default format
  const char* soundFormat;  // as ffmpeg copies it out
  int sampleSize;
  double minPsnr;  // against ffmpeg's own decoding
};
// GoogleTest finds this overload by argument type and prints the file name for a failing row
// instead of the struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.file; }

// `sampleSize` counts the bytes of one sample across all channels: 16-bit mono is 2, 8-bit mono is
// 1, and 16-bit stereo is 2 * 2 = 4.
const ReadCase kReadCases[] = {
    {"cvid.avi", "-c:v cinepak -c:a pcm_s16le", 24, "s16le", 2, 99},
    {"msvc.avi", "-c:v msvideo1 -c:a pcm_u8", 24, "u8", 1, 40},
    {"raw8.avi", "-c:v rawvideo -pix_fmt pal8 -c:a pcm_u8", 8, "u8", 1, 99},
    {"raw24.avi", "-c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le", 24, "s16le", 2, 99},
    {"raw24_stereo.avi", "-c:v rawvideo -pix_fmt bgr24 -ac 2 -c:a pcm_s16le", 24, "s16le", 4, 99},
};

// Opens one generated file for each test. `host_` is kept beside the open file because the tests
// hand the same path to ffmpeg for the expected frames and sound.
class AviRead : public ::testing::TestWithParam<ReadCase> {
 protected:
  void SetUp() override {
    AVIFileInit();
    host_ = FfmpegFile(GetParam().file, GetParam().options);
    ASSERT_EQ(AVIFileOpen(&file_, Dos(host_).c_str(), OF_READ, nullptr), AVIERR_OK);
  }
  void TearDown() override {
    // TearDown also runs when the open in SetUp fails, and then there is no file to release.
    if (file_) {
      // The result is the number of references left, so each test has to release its streams
      // before it ends.
      EXPECT_EQ(AVIFileRelease(file_), 0u);
    }
    AVIFileExit();
  }
  std::string host_;
  PAVIFILE file_ = nullptr;
};

TEST_P(AviRead, VideoStreamFramesMatchFfmpeg) {
  PAVISTREAM video = nullptr;
  ASSERT_EQ(AVIFileGetStream(file_, &video, streamtypeVIDEO, 0), AVIERR_OK);
  AVISTREAMINFO info;
  ASSERT_EQ(AVIStreamInfo(video, &info, sizeof info), AVIERR_OK);
  EXPECT_EQ(info.fccType, streamtypeVIDEO);
  // Frames per second are `dwRate / dwScale`. Comparing the quotient accepts any pair in the right
  // ratio, such as 15/1 or 30/2.
  EXPECT_EQ(double(info.dwRate) / info.dwScale, double(kRate));
  EXPECT_EQ(info.dwLength, DWORD(kFrames));
  EXPECT_EQ(AVIStreamStart(video), 0);
  EXPECT_EQ(AVIStreamLength(video), kFrames);
  EXPECT_EQ(info.rcFrame.right - info.rcFrame.left, kWidth);
  EXPECT_EQ(info.rcFrame.bottom - info.rcFrame.top, kHeight);
  EXPECT_GT(info.dwSuggestedBufferSize, 0u);

  BITMAPINFOHEADER format;
  LONG size = 40;
  // The stored format may be longer than the 40 bytes offered, as when a palette follows the
  // header. AVIERR_BUFFERTOOSMALL is therefore fine too, as long as the header fields checked
  // below have been filled in.
  const HRESULT r = AVIStreamReadFormat(video, 0, &format, &size);
  EXPECT_TRUE(r == AVIERR_OK || r == AVIERR_BUFFERTOOSMALL);
  EXPECT_EQ(format.biWidth, kWidth);
  // A negative height marks a top-down picture, so only its size is compared.
  EXPECT_EQ(std::abs(format.biHeight), kHeight);

  const auto expected = FfmpegFrames(host_, kWidth, kHeight);
  ASSERT_EQ(expected.size(), size_t(kFrames));
  // Null asks for the reader's default output format, whose depth the loop checks against
  // `defaultBits`: 8 for the palette file, 24 for the others.
  PGETFRAME reader = AVIStreamGetFrameOpen(video, nullptr);
  ASSERT_NE(reader, nullptr);
  double worst = 99;
  std::vector<std::string> got;
  for (int i = 0; i < kFrames; ++i) {
    // The picture belongs to the reader and may be overwritten by its next call. TopDownBgr
    // therefore copies it into `got` before the next frame is fetched.
    const auto* dib = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(reader, i));
    ASSERT_NE(dib, nullptr) << i;
    EXPECT_EQ(dib->biBitCount, GetParam().defaultBits);
    EXPECT_EQ(dib->biCompression, 0u);
    got.push_back(TopDownBgr(dib));
    worst = std::min(worst, Psnr(got.back(), expected[size_t(i)]));
  }
  EXPECT_GE(worst, GetParam().minPsnr);
  RecordProperty("worst_psnr_db", std::to_string(worst));
  // Out of order: decoded again from the key frame before it.
  for (int i : {17, 3, 29, 0}) {
    // The order jumps back to 3, ahead to 29 and back to the start. A frame stored as changes to
    // earlier ones comes out right only if the reader rebuilds those first; state left from the
    // last call would show as a difference from the pass in sequence.
    const void* dib = AVIStreamGetFrame(reader, i);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(TopDownBgr(dib), got[size_t(i)]) << i;
  }
  // Valid positions run from 0 to `kFrames - 1`, so one step past either end must give null, not
  // the nearest frame.
  EXPECT_EQ(AVIStreamGetFrame(reader, kFrames), nullptr);
  EXPECT_EQ(AVIStreamGetFrame(reader, -1), nullptr);
  EXPECT_EQ(AVIStreamGetFrameClose(reader), AVIERR_OK);

  // Raw samples: the frame's own bytes.
  LONG bytes = 0, samples = 0;
  // A null buffer asks only for the size, which then sets the length of the real buffer.
  ASSERT_EQ(AVIStreamRead(video, 5, 1, nullptr, 0, &bytes, &samples), AVIERR_OK);
  EXPECT_GT(bytes, 0);
  std::vector<BYTE> buffer(static_cast<size_t>(bytes));
  // One byte too few must be refused. The call after it takes its size from `buffer.size()`,
  // because this one is also handed `&bytes` to write to.
  EXPECT_EQ(AVIStreamRead(video, 5, 1, buffer.data(), bytes - 1, &bytes, &samples), AVIERR_BUFFERTOOSMALL);
  EXPECT_EQ(AVIStreamRead(video, 5, 1, buffer.data(), LONG(buffer.size()), &bytes, &samples), AVIERR_OK);
  EXPECT_EQ(samples, 1);
  // Frame 0 has no earlier frame to build on, so it must be a key frame.
  EXPECT_TRUE(AVIStreamIsKeyFrame(video, 0));
  AVIStreamRelease(video);
}

TEST_P(AviRead, SoundStreamSamplesMatchFfmpeg) {
  PAVISTREAM sound = nullptr;
  ASSERT_EQ(AVIFileGetStream(file_, &sound, streamtypeAUDIO, 0), AVIERR_OK);
  AVISTREAMINFO info;
  ASSERT_EQ(AVIStreamInfo(sound, &info, sizeof info), AVIERR_OK);
  EXPECT_EQ(info.fccType, streamtypeAUDIO);
  EXPECT_EQ(info.dwSampleSize, DWORD(GetParam().sampleSize));
  PCMWAVEFORMAT wf;
  // A PCMWAVEFORMAT takes 16 bytes. A longer stored format may answer AVIERR_BUFFERTOOSMALL, but
  // the 16 bytes must still be filled.
  LONG size = 16;
  const HRESULT r = AVIStreamReadFormat(sound, 0, &wf, &size);
  EXPECT_TRUE(r == AVIERR_OK || r == AVIERR_BUFFERTOOSMALL);
  EXPECT_EQ(size, 16);
  EXPECT_EQ(wf.wf.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(wf.wf.nSamplesPerSec, DWORD(kSoundRate));
  EXPECT_EQ(wf.wf.nBlockAlign, GetParam().sampleSize);

  const std::string expected = FfmpegSound(host_, GetParam().soundFormat);
  ASSERT_FALSE(expected.empty());
  // Sound length is counted in samples, not bytes: 4000 bytes of 16-bit stereo are 1000.
  EXPECT_EQ(AVIStreamLength(sound), LONG(expected.size() / size_t(GetParam().sampleSize)));
  // In chunks that cross the file's own chunks.
  std::string got;
  // 3000 samples of at most 4 bytes need 12000 bytes, so the 16384 here never limit a read.
  std::vector<BYTE> buffer(4096 * 4);
  for (LONG pos = AVIStreamStart(sound); pos < AVIStreamLength(sound);) {
    LONG bytes = 0, samples = 0;
    ASSERT_EQ(AVIStreamRead(sound, pos, 3000, buffer.data(), LONG(buffer.size()), &bytes, &samples), AVIERR_OK);
    // The position moves on by what was really read, so short reads are allowed; a read of nothing
    // would loop forever and has to stop the test.
    ASSERT_GT(samples, 0);
    got.append(reinterpret_cast<const char*>(buffer.data()), size_t(bytes));
    pos += samples;
  }
  // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not the whole sound.
  EXPECT_TRUE(got == expected) << got.size() << " vs " << expected.size();
  AVIStreamRelease(sound);
}

// Runs both TEST_P bodies on each of the five rows, ten tests in all.
INSTANTIATE_TEST_SUITE_P(Ffmpeg, AviRead, ::testing::ValuesIn(kReadCases));

TEST(AviFile, RefusesWhatItCannotRead) {
  AVIFileInit();
  PAVIFILE file = nullptr;
  EXPECT_EQ(AVIFileOpen(&file, Dos(Folder() + "/missing.avi").c_str(), OF_READ, nullptr), AVIERR_FILEOPEN);
  EXPECT_EQ(file, nullptr);
  const std::string text = Folder() + "/text.avi";
  std::FILE* f = std::fopen(text.c_str(), "wb");
  // The first four bytes are those of any RIFF file, but the form type at byte 8 is WAVE, so
  // checking the opening tag alone would not be enough to refuse it.
  std::fputs("RIFF....WAVEfmt not a movie at all", f);
  std::fclose(f);
  EXPECT_EQ(AVIFileOpen(&file, Dos(text).c_str(), OF_READ, nullptr), AVIERR_BADFORMAT);
  // A file cut after its headers still opens, with what it holds.
  const std::string full = FfmpegFile("cvid_nosound.avi", "-c:v cinepak -an");
  ASSERT_EQ(AVIFileOpen(&file, Dos(full).c_str(), OF_READ, nullptr), AVIERR_OK);
  PAVISTREAM s = nullptr;
  // The file was made with `-an` and has one video stream, so neither a sound stream nor a second
  // video stream (index 1) can be found.
  EXPECT_EQ(AVIFileGetStream(file, &s, streamtypeAUDIO, 0), AVIERR_NODATA);
  EXPECT_EQ(AVIFileGetStream(file, &s, streamtypeVIDEO, 1), AVIERR_NODATA);
  ASSERT_EQ(AVIFileGetStream(file, &s, streamtypeVIDEO, 0), AVIERR_OK);
  // Too small a buffer still gets as much of the format as fits: 8 bytes, of which the first is
  // the low byte of `biSize`.
  BYTE small[8];
  LONG size = sizeof small;
  EXPECT_EQ(AVIStreamReadFormat(s, 0, small, &size), AVIERR_BUFFERTOOSMALL);
  EXPECT_EQ(size, 8);
  EXPECT_EQ(small[0], 40);  // biSize
  AVISTREAMINFO info = {};
  info.fccType = streamtypeVIDEO;
  info.dwScale = 1;
  info.dwRate = 15;
  PAVISTREAM made = nullptr;
  // The file was opened with OF_READ, so adding a stream and writing to an existing one are both
  // refused, even with well-formed arguments.
  EXPECT_EQ(AVIFileCreateStream(file, &made, &info), AVIERR_READONLY);
  BYTE frame[16] = {};
  EXPECT_EQ(AVIStreamWrite(s, 30, 1, frame, 16, 0, nullptr, nullptr), AVIERR_READONLY);
  AVICOMPRESSOPTIONS opts = {};
  opts.fccType = streamtypeVIDEO;
  opts.fccHandler = mmioFOURCC('c', 'v', 'i', 'd');
  PAVISTREAM compressed = nullptr;
  EXPECT_EQ(AVIMakeCompressedStream(&compressed, s, &opts, nullptr), AVIERR_UNSUPPORTED);
  AVIStreamRelease(s);
  EXPECT_EQ(AVIFileRelease(file), 0u);

  std::ifstream in(full, std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string cut = Folder() + "/cut.avi";
  std::FILE* c = std::fopen(cut.c_str(), "wb");
  // Half the bytes keep the headers at the front but lose later frames and the index that follows
  // them. The length must then count only what is there: more than 0, fewer than `kFrames`.
  std::fwrite(bytes.data(), 1, bytes.size() / 2, c);
  std::fclose(c);
  ASSERT_EQ(AVIFileOpen(&file, Dos(cut).c_str(), OF_READ, nullptr), AVIERR_OK);
  ASSERT_EQ(AVIFileGetStream(file, &s, streamtypeVIDEO, 0), AVIERR_OK);
  EXPECT_GT(AVIStreamLength(s), 0);
  EXPECT_LT(AVIStreamLength(s), kFrames);
  AVIStreamRelease(s);
  AVIFileRelease(file);
  AVIFileExit();
}

}  // namespace
}  // namespace mediatest
