// Writing AVI files through the AVI file library: what it writes reads back the same
// through the library, the movie library's reader and ffmpeg; compressed streams.
#include "media_fixtures.h"

#include "media/avifile/CompressedStream.h"
#include "movie/AVIMovie.h"

#include <win16/vfw.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace mediatest {
namespace {

// Reads the raw bytes, with no line-end conversion. A file that can't be opened gives an empty
// string.
std::string Slurp(const std::string& host) {
  std::ifstream in(host, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

BITMAPINFOHEADER Header24(int w, int h) {
  BITMAPINFOHEADER b = {};
  b.biSize = 40;
  b.biWidth = w;
  b.biHeight = h;
  b.biPlanes = 1;
  b.biBitCount = 24;
  // DIB rows are padded to a multiple of 4 bytes: at width 150, 450 bytes become 452, and 101 rows
  // take 45652 bytes. At width 160 a row is 480 bytes and needs no padding.
  b.biSizeImage = DWORD((w * 3 + 3) / 4 * 4 * h);
  return b;
}

AVISTREAMINFO VideoInfo(DWORD handler, int w, int h) {
  AVISTREAMINFO i = {};
  i.fccType = streamtypeVIDEO;
  i.fccHandler = handler;
  // With a rate of 1000000, the scale is the length of a frame in microseconds: 66666, or about 15
  // frames a second.
  i.dwScale = 66666;
  i.dwRate = 1000000;
  i.dwSuggestedBufferSize = DWORD(w * h * 3);
  i.rcFrame = RECT{0, 0, w, h};
  return i;
}

// 16-bit mono at 22050 Hz: a rising ramp, so that order and position show.
std::vector<int16_t> Ramp(size_t n) {
  std::vector<int16_t> s(n);
  // Values wrap in 16 bits, first at sample 4682 (32774 becomes -32762). Since 7 is odd, none
  // repeats within 65536 samples, so any misplaced sample differs from the one expected there.
  for (size_t i = 0; i < n; ++i) s[i] = int16_t(i * 7);
  return s;
}

TEST(AviWrite, WhatItWritesReadsBackEverywhere) {
  AVIFileInit();
  const std::string host = Folder() + "/written.avi";
  // A file left by an earlier run would spoil the check below that nothing exists before the last
  // release.
  std::filesystem::remove(host);
  PAVIFILE file = nullptr;
  ASSERT_EQ(AVIFileOpen(&file, Dos(host).c_str(), OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
  PAVISTREAM video = nullptr, sound = nullptr;
  AVISTREAMINFO vi = VideoInfo(mmioFOURCC('D', 'I', 'B', ' '), 160, 120);
  ASSERT_EQ(AVIFileCreateStream(file, &video, &vi), AVIERR_OK);
  BITMAPINFOHEADER bi = Header24(160, 120);
  const auto f0 = MovingFrame(160, 120, 0);
  // The stream can't take a frame before it knows the format. The cast drops const because the
  // call takes a plain `void*`.
  EXPECT_EQ(AVIStreamWrite(video, 0, 1, (void*)f0.data(), LONG(f0.size()), AVIIF_KEYFRAME, nullptr, nullptr),
            AVIERR_BADFORMAT);  // no format yet
  ASSERT_EQ(AVIStreamSetFormat(video, 0, &bi, 40), AVIERR_OK);
  for (int i = 0; i < 10; ++i) {
    auto f = MovingFrame(160, 120, i);
    LONG samples = 0, bytes = 0;
    ASSERT_EQ(AVIStreamWrite(video, i, 1, f.data(), LONG(f.size()), AVIIF_KEYFRAME, &samples, &bytes), AVIERR_OK);
    EXPECT_EQ(samples, 1);
    EXPECT_EQ(bytes, LONG(f.size()));
  }
  // Frame 4 is already written. Frames can be appended but not replaced, and the refused call must
  // leave the ten frames as they were, as the read-back shows.
  EXPECT_EQ(AVIStreamWrite(video, 4, 1, (void*)f0.data(), LONG(f0.size()), 0, nullptr, nullptr), AVIERR_UNSUPPORTED);
  AVISTREAMINFO si = {};
  si.fccType = streamtypeAUDIO;
  si.dwScale = 1;
  si.dwRate = 22050;
  si.dwSampleSize = 2;
  ASSERT_EQ(AVIFileCreateStream(file, &sound, &si), AVIERR_OK);
  // The fields must agree: 22050 samples a second at 2 bytes each make 44100 bytes a second, with
  // a block of 2 bytes.
  PCMWAVEFORMAT wf = {{WAVE_FORMAT_PCM, 1, 22050, 44100, 2}, 16};
  ASSERT_EQ(AVIStreamSetFormat(sound, 0, &wf, 16), AVIERR_OK);
  const auto ramp = Ramp(40000);  // beyond 32767 samples
  // Nine writes of 4096 samples make 36864; the tenth carries the remaining 3136.
  for (LONG pos = 0; pos < LONG(ramp.size()); pos += 4096) {
    const LONG n = std::min<LONG>(4096, LONG(ramp.size()) - pos);
    LONG written = 0;
    // Position and count are in samples, the buffer size in bytes, hence `n * 2`.
    ASSERT_EQ(AVIStreamWrite(sound, pos, n, (void*)&ramp[size_t(pos)], n * 2, 0, &written, nullptr), AVIERR_OK);
    EXPECT_EQ(written, n);
  }
  EXPECT_EQ(AVIStreamLength(sound), 40000);
  EXPECT_FALSE(std::filesystem::exists(host));  // written when the last reference goes
  // Both streams go before the file, so that the file's own release is the last one, returns 0 and
  // writes the file.
  AVIStreamRelease(video);
  AVIStreamRelease(sound);
  EXPECT_EQ(AVIFileRelease(file), 0u);
  ASSERT_TRUE(std::filesystem::exists(host));

  // Back through the library.
  ASSERT_EQ(AVIFileOpen(&file, Dos(host).c_str(), OF_READ, nullptr), AVIERR_OK);
  ASSERT_EQ(AVIFileGetStream(file, &video, streamtypeVIDEO, 0), AVIERR_OK);
  ASSERT_EQ(AVIFileGetStream(file, &sound, streamtypeAUDIO, 0), AVIERR_OK);
  AVISTREAMINFO info;
  AVIStreamInfo(video, &info, sizeof info);
  EXPECT_EQ(info.dwLength, 10u);
  EXPECT_EQ(info.dwScale, 66666u);
  EXPECT_EQ(info.dwRate, 1000000u);
  EXPECT_EQ(info.rcFrame.right, 160);
  PGETFRAME reader = AVIStreamGetFrameOpen(video, nullptr);
  ASSERT_NE(reader, nullptr);
  for (int i = 0; i < 10; ++i) {
    const void* dib = AVIStreamGetFrame(reader, i);
    ASSERT_NE(dib, nullptr);
    // The frames went in bottom-up, as the positive height in the header says, while TopDownBgr
    // gives the top row first. The expected picture is therefore flipped; being uncompressed, it
    // must match exactly.
    EXPECT_EQ(TopDownBgr(dib), FlipRows(MovingFrame(160, 120, i), 160, 120)) << i;
  }
  AVIStreamGetFrameClose(reader);
  std::vector<int16_t> back(40000);
  LONG bytes = 0, samples = 0;
  // One read has to join the ten blocks the sound was written in.
  ASSERT_EQ(AVIStreamRead(sound, 0, 40000, back.data(), 80000, &bytes, &samples), AVIERR_OK);
  EXPECT_EQ(samples, 40000);
  EXPECT_TRUE(back == ramp);
  // Position 33000 is beyond what a signed 16-bit number holds, and lies 232 samples into the
  // ninth written block, which starts at 32768. A read must be able to begin inside a block.
  ASSERT_EQ(AVIStreamRead(sound, 33000, 10, back.data(), 20, &bytes, &samples), AVIERR_OK);
  EXPECT_EQ(back[0], ramp[33000]);
  AVIStreamRelease(video);
  AVIStreamRelease(sound);
  AVIFileRelease(file);

  // The movie library's reader.
  TAVIMovie movie;
  ASSERT_TRUE(movie.Open(Dos(host).c_str()));
  EXPECT_EQ(movie.GetFrameCount(), 10);
  EXPECT_EQ(movie.GetChannels(), 1);
  EXPECT_EQ(movie.GetBitsPerSample(), 16);
  // This reader gives the frame time in microseconds, which equals `dwScale` because the rate is
  // 1000000.
  EXPECT_EQ(movie.GetMicroSecPerFrame(), 66666);
  movie.Close();

  // ffmpeg.
  const auto frames = FfmpegFrames(host, 160, 120);
  ASSERT_EQ(frames.size(), 10u);
  EXPECT_EQ(frames[7], FlipRows(MovingFrame(160, 120, 7), 160, 120));
  const std::string pcm = FfmpegSound(host, "s16le");
  // The size is asserted first, since memcmp reads that many bytes from `ramp`: 40000 samples of 2
  // bytes.
  ASSERT_EQ(pcm.size(), 80000u);
  EXPECT_EQ(std::memcmp(pcm.data(), ramp.data(), pcm.size()), 0);
  AVIFileExit();
}

TEST(AviWrite, AFileBeingReplacedStaysWholeUntilTheNewOneIsDone) {
  const std::string host = Folder() + "/replaced.avi";
  { std::ofstream(host) << "old"; }
  PAVIFILE file = nullptr;
  ASSERT_EQ(AVIFileOpen(&file, Dos(host).c_str(), OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
  PAVISTREAM video = nullptr;
  AVISTREAMINFO vi = VideoInfo(0, 8, 8);
  ASSERT_EQ(AVIFileCreateStream(file, &video, &vi), AVIERR_OK);
  BITMAPINFOHEADER bi = Header24(8, 8);
  ASSERT_EQ(AVIStreamSetFormat(video, 0, &bi, 40), AVIERR_OK);
  // A row of 8 pixels takes 24 bytes, already a multiple of 4, so 8 * 8 * 3 is the whole frame.
  std::vector<BYTE> f(8 * 8 * 3, 0x55);
  ASSERT_EQ(AVIStreamWrite(video, 0, 1, f.data(), LONG(f.size()), AVIIF_KEYFRAME, nullptr, nullptr), AVIERR_OK);
  // The new stream already holds a frame, yet the path must still show the old content until the
  // last release below.
  EXPECT_EQ(Slurp(host), "old");
  AVIStreamRelease(video);
  AVIFileRelease(file);
  EXPECT_EQ(Slurp(host).substr(0, 4), "RIFF");
  // Nothing else is left in the folder by the writer.
  for (const auto& e : std::filesystem::directory_iterator(Folder())) {
    // The whole path is searched, so the test folder's own path must be free of '~' as well.
    EXPECT_EQ(e.path().string().find('~'), std::string::npos) << e.path();
  }
  // A missing folder has to be reported when the file is opened, not when it is finally written at
  // release.
  EXPECT_EQ(AVIFileOpen(&file, Dos(Folder() + "/no/such/folder.avi").c_str(), OF_CREATE | OF_WRITE, nullptr),
            AVIERR_FILEOPEN);
}

// Compresses `frames` moving frames into a new file with `threads` threads.
std::string Compress(const std::string& name, int frames, int threads, int w = 160, int h = 120) {
  // The setting outlives this call, so it goes back to 0 at the end and the count chosen here does
  // not carry over. Checks in this function use EXPECT because ASSERT can't be used in a function
  // that returns a value.
  media::avi::SetCompressionThreads(threads);
  const std::string host = Folder() + "/" + name;
  PAVIFILE file = nullptr;
  EXPECT_EQ(AVIFileOpen(&file, Dos(host).c_str(), OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
  PAVISTREAM video = nullptr, compressed = nullptr;
  AVISTREAMINFO vi = VideoInfo(mmioFOURCC('C', 'V', 'I', 'D'), w, h);
  EXPECT_EQ(AVIFileCreateStream(file, &video, &vi), AVIERR_OK);
  AVICOMPRESSOPTIONS opts = {};
  opts.fccType = streamtypeVIDEO;
  opts.fccHandler = mmioFOURCC('C', 'V', 'I', 'D');
  opts.dwQuality = DWORD(-1);
  opts.dwFlags = AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_VALID;
  // `compressed` sits on top of `video`: the caller hands plain frames to the former, and their
  // compressed form ends up in the latter. That is why the format and the frames below go to
  // `compressed`.
  EXPECT_EQ(AVIMakeCompressedStream(&compressed, video, &opts, nullptr), AVIERR_OK);
  BITMAPINFOHEADER bi = Header24(w, h);
  EXPECT_EQ(AVIStreamSetFormat(compressed, 0, &bi, 40), AVIERR_OK);
  for (int i = 0; i < frames; ++i) {
    // `f` is gone at the end of each turn, so a stream that compresses a frame later must have
    // copied it before the write returns.
    auto f = MovingFrame(w, h, i);
    EXPECT_EQ(AVIStreamWrite(compressed, i, 1, f.data(), LONG(f.size()), 0, nullptr, nullptr), AVIERR_OK);
  }
  // Released from the top down: the compressed stream, the stream under it, then the file. A short
  // last run gets no further write to complete it, so its frames have to come out during these
  // releases.
  AVIStreamRelease(compressed);
  AVIStreamRelease(video);
  AVIFileRelease(file);
  media::avi::SetCompressionThreads(0);
  return host;
}

TEST(AviCompressedStream, ParallelRunsMakeOneStreamFfmpegDecodes) {
  constexpr int kCount = 21;  // two whole runs and a short one
  const std::string parallel = Compress("parallel.avi", kCount, 4);
  const auto decoded = FfmpegFrames(parallel, 160, 120);
  ASSERT_EQ(decoded.size(), size_t(kCount));
  double worst = 99, sum = 0;
  for (int i = 0; i < kCount; ++i) {
    // Cinepak loses detail, so the decoded frames are measured against the source and need only
    // stay above 24 dB. The comparison of the two decoders further down is exact.
    const double p = Psnr(decoded[size_t(i)], FlipRows(MovingFrame(160, 120, i), 160, 120));
    worst = std::min(worst, p);
    sum += p;
  }
  std::printf("Cinepak through the compressed stream: PSNR mean %.1f dB, worst %.1f dB\n", sum / kCount, worst);
  RecordProperty("cinepak_worst_psnr_db", std::to_string(worst));
  EXPECT_GT(worst, 24.0);

  // Our decoder gives what ffmpeg gives; each run begins with a key frame.
  PAVIFILE file = nullptr;
  ASSERT_EQ(AVIFileOpen(&file, Dos(parallel).c_str(), OF_READ, nullptr), AVIERR_OK);
  PAVISTREAM video = nullptr;
  ASSERT_EQ(AVIFileGetStream(file, &video, streamtypeVIDEO, 0), AVIERR_OK);
  AVISTREAMINFO info;
  AVIStreamInfo(video, &info, sizeof info);
  // The stream header keeps the handler in the case the caller gave, while the format names the
  // compression in lower case.
  EXPECT_EQ(info.fccHandler, mmioFOURCC('C', 'V', 'I', 'D'));
  EXPECT_EQ(info.dwLength, DWORD(kCount));
  BITMAPINFOHEADER format;
  LONG size = 40;
  AVIStreamReadFormat(video, 0, &format, &size);
  EXPECT_EQ(format.biCompression, mmioFOURCC('c', 'v', 'i', 'd'));
  EXPECT_EQ(format.biBitCount, 24);
  // A run that starts with a key frame needs nothing from the run before it, which is what lets
  // runs be compressed side by side and still be joined into one stream.
  for (int k = 0; k < kCount; k += media::avi::kDefaultRunLength) EXPECT_TRUE(AVIStreamIsKeyFrame(video, k)) << k;
  PGETFRAME reader = AVIStreamGetFrameOpen(video, nullptr);
  ASSERT_NE(reader, nullptr);
  for (int i = 0; i < kCount; ++i) {
    const void* dib = AVIStreamGetFrame(reader, i);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(TopDownBgr(dib), decoded[size_t(i)]) << i;
  }
  AVIStreamGetFrameClose(reader);
  AVIStreamRelease(video);
  AVIFileRelease(file);

  // The same bytes on one thread.
  EXPECT_TRUE(Slurp(Compress("serial.avi", kCount, 1)) == Slurp(parallel));
}

TEST(AviCompressedStream, SizesThatAreNotMultiplesOfFourKeepTheirSize) {
  // 150 leaves 2 and 101 leaves 1 when divided by 4, while Cinepak codes blocks of 4 x 4. The
  // edges must be filled up for coding and cut off again; rows of 150 pixels also need 2 padding
  // bytes.
  const std::string host = Compress("odd.avi", 5, 2, 150, 101);
  const auto decoded = FfmpegFrames(host, 150, 101);
  ASSERT_EQ(decoded.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_GT(Psnr(decoded[size_t(i)], FlipRows(MovingFrame(150, 101, i), 150, 101)), 24.0) << i;
  PAVIFILE file = nullptr;
  ASSERT_EQ(AVIFileOpen(&file, Dos(host).c_str(), OF_READ, nullptr), AVIERR_OK);
  PAVISTREAM video = nullptr;
  ASSERT_EQ(AVIFileGetStream(file, &video, streamtypeVIDEO, 0), AVIERR_OK);
  PGETFRAME reader = AVIStreamGetFrameOpen(video, nullptr);
  ASSERT_NE(reader, nullptr);
  const void* dib = AVIStreamGetFrame(reader, 3);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(TopDownBgr(dib), decoded[3]);
  AVIStreamGetFrameClose(reader);
  AVIStreamRelease(video);
  AVIFileRelease(file);
}

TEST(AviCompressedStream, RefusesWhatItCannotCompress) {
  const std::string host = Folder() + "/refused.avi";
  PAVIFILE file = nullptr;
  ASSERT_EQ(AVIFileOpen(&file, Dos(host).c_str(), OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
  PAVISTREAM video = nullptr, compressed = nullptr;
  AVISTREAMINFO vi = VideoInfo(0, 160, 120);
  ASSERT_EQ(AVIFileCreateStream(file, &video, &vi), AVIERR_OK);
  AVICOMPRESSOPTIONS opts = {};
  opts.fccType = streamtypeVIDEO;
  // An unknown code is refused when the stream is made, before any format or frame, and leaves the
  // output pointer null.
  opts.fccHandler = mmioFOURCC('X', 'Y', 'Z', 'W');
  EXPECT_EQ(AVIMakeCompressedStream(&compressed, video, &opts, nullptr), AVIERR_NOCOMPRESSOR);
  EXPECT_EQ(compressed, nullptr);
  // Lower case is accepted here, as upper case is in Compress.
  opts.fccHandler = mmioFOURCC('c', 'v', 'i', 'd');
  ASSERT_EQ(AVIMakeCompressedStream(&compressed, video, &opts, nullptr), AVIERR_OK);
  BITMAPINFOHEADER bi = Header24(160, 120);
  // Only the depth is wrong. After the refusal the stream still has no format, so the write that
  // follows fails with AVIERR_BADFORMAT too.
  bi.biBitCount = 8;
  EXPECT_EQ(AVIStreamSetFormat(compressed, 0, &bi, 40), AVIERR_BADFORMAT);
  BYTE frame[16] = {};
  EXPECT_EQ(AVIStreamWrite(compressed, 0, 1, frame, 16, 0, nullptr, nullptr), AVIERR_BADFORMAT);
  // A refused format does not spoil the stream: a good one can still be set. The write then fails
  // for its size instead, 16 bytes where a frame takes 57600.
  bi.biBitCount = 24;
  ASSERT_EQ(AVIStreamSetFormat(compressed, 0, &bi, 40), AVIERR_OK);
  EXPECT_EQ(AVIStreamWrite(compressed, 0, 1, frame, 16, 0, nullptr, nullptr), AVIERR_BADSIZE);
  AVIStreamRelease(compressed);
  AVIStreamRelease(video);
  AVIFileRelease(file);
}

}  // namespace
}  // namespace mediatest
