// The movie element's conversions on real files: a recorded AVI file laid over the card
// and recompressed (frame counts, the first and last pictures, the mask, the sound),
// the temporary movie appended to a card as QuickTime (frame periods, the failures that
// append nothing), and the card's QuickTime movie back into an AVI file.
#include "card/CardEditState.h"
#include "card/MovieData.h"
#include "card_test_files.h"
#include "movie/NewQuickTimeMovie.h"
#include "movie/QuickTimeMovie.h"

#include <win16/vfw.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using cardtest::Bytes;

constexpr int kSrcW = 32, kSrcH = 24;                    // source frames
constexpr RECT kElement = {40, 30, 40 + 64, 30 + 48};    // the element on the card
constexpr int kW = 64, kH = 48;

// Frame i of a source is one grey: 20 + 2 i.
BYTE Grey(int i) { return BYTE(20 + 2 * i); }

struct SourceSpec {
  int frames = 1;
  DWORD scale = 66666, rate = 1000000;  // 15 frames per second
  LONG soundSamples = 0;                // 16-bit stereo at 11025 Hz when not 0
};

// Sound sample n (one channel's value): a ramp that shows where each sample went.
short SoundValue(LONG n, int channel) { return short((n * 7 + channel * 1000) & 0x7FFF); }

// Writes an AVI of uncompressed 24-bit grey frames, with sound when asked.
bool WriteSource(const std::string& path, const SourceSpec& spec) {
  AVIFileInit();
  PAVIFILE file = nullptr;
  bool ok = AVIFileOpen(&file, path.c_str(), OF_CREATE | OF_WRITE, nullptr) == AVIERR_OK;
  PAVISTREAM video = nullptr, sound = nullptr;
  if (ok) {
    AVISTREAMINFO si = {};
    si.fccType = streamtypeVIDEO;
    si.fccHandler = mmioFOURCC('D', 'I', 'B', ' ');
    si.dwScale = spec.scale;
    si.dwRate = spec.rate;
    si.rcFrame = {0, 0, kSrcW, kSrcH};
    ok = AVIFileCreateStream(file, &video, &si) == AVIERR_OK;
    BITMAPINFOHEADER bih = {};
    bih.biSize = sizeof bih;
    bih.biWidth = kSrcW;
    bih.biHeight = kSrcH;
    bih.biPlanes = 1;
    bih.biBitCount = 24;
    bih.biSizeImage = kSrcW * kSrcH * 3;
    ok = ok && AVIStreamSetFormat(video, 0, &bih, sizeof bih) == AVIERR_OK;
    std::vector<BYTE> pixels(bih.biSizeImage);
    for (int i = 0; ok && i < spec.frames; ++i) {
      std::fill(pixels.begin(), pixels.end(), Grey(i));
      ok = AVIStreamWrite(video, i, 1, pixels.data(), LONG(pixels.size()), AVIIF_KEYFRAME, nullptr, nullptr) ==
           AVIERR_OK;
    }
  }
  if (ok && spec.soundSamples) {
    AVISTREAMINFO si = {};
    si.fccType = streamtypeAUDIO;
    si.dwScale = 1;
    si.dwRate = 11025;
    si.dwSampleSize = 4;
    ok = AVIFileCreateStream(file, &sound, &si) == AVIERR_OK;
    PCMWAVEFORMAT wf = {};
    wf.wf.wFormatTag = WAVE_FORMAT_PCM;
    wf.wf.nChannels = 2;
    wf.wf.nSamplesPerSec = 11025;
    wf.wf.nAvgBytesPerSec = 11025 * 4;
    wf.wf.nBlockAlign = 4;
    wf.wBitsPerSample = 16;
    ok = ok && AVIStreamSetFormat(sound, 0, &wf, sizeof wf) == AVIERR_OK;
    std::vector<short> samples;
    for (LONG n = 0; n < spec.soundSamples; ++n) {
      samples.push_back(SoundValue(n, 0));
      samples.push_back(SoundValue(n, 1));
    }
    // In blocks of 5000 samples, so that positions pass 32767 on the way.
    for (LONG at = 0; ok && at < spec.soundSamples; at += 5000) {
      const LONG n = std::min<LONG>(5000, spec.soundSamples - at);
      ok = AVIStreamWrite(sound, at, n, &samples[size_t(at) * 2], n * 4, 0, nullptr, nullptr) == AVIERR_OK;
    }
  }
  if (sound) AVIStreamRelease(sound);
  if (video) AVIStreamRelease(video);
  if (file) AVIFileRelease(file);
  AVIFileExit();
  return ok;
}

struct StreamFacts {
  LONG frames = -1;
  DWORD handler = 0;
  LONG soundSamples = -1;
  std::vector<short> soundAt40000;  // both channels of sample 40000, when there
};

StreamFacts ReadFacts(const std::string& path) {
  StreamFacts f;
  AVIFileInit();
  PAVIFILE file = nullptr;
  if (AVIFileOpen(&file, path.c_str(), OF_READ, nullptr) == AVIERR_OK) {
    PAVISTREAM s = nullptr;
    if (AVIFileGetStream(file, &s, streamtypeVIDEO, 0) == AVIERR_OK) {
      f.frames = AVIStreamLength(s);
      AVISTREAMINFO si = {};
      AVIStreamInfo(s, &si, sizeof si);
      f.handler = si.fccHandler;
      AVIStreamRelease(s);
    }
    if (AVIFileGetStream(file, &s, streamtypeAUDIO, 0) == AVIERR_OK) {
      f.soundSamples = AVIStreamLength(s);
      short two[2] = {};
      LONG bytes = 0, got = 0;
      if (f.soundSamples > 40000 &&
          AVIStreamRead(s, 40000, 1, two, sizeof two, &bytes, &got) == AVIERR_OK && got == 1) {
        f.soundAt40000 = {two[0], two[1]};
      }
      AVIStreamRelease(s);
    }
    AVIFileRelease(file);
  }
  AVIFileExit();
  return f;
}

class MovieConvert : public cardtest::CardFolder {
 protected:
  void SetUp() override {
    CardFolder::SetUp();
    // The card palette: 256 greys, index i is grey i.
    std::vector<BYTE> lp(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    auto* pal = reinterpret_cast<LOGPALETTE*>(lp.data());
    pal->palVersion = 0x300;
    pal->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) pal->palPalEntry[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    owner_.m_hPalette = CreatePalette(pal);
    movie_.m_pPaletteOwner = &owner_;
    movie_.m_pEditor = &editor_;
    movie_.m_rect = kElement;
    background_.Create(kElement, 8, owner_.m_hPalette);
    std::fill(background_.pBits, background_.pBits + background_.PixelBytes(), BYTE(255));
    // The movie mask: the left half of the element.
    mask_.rect = kElement;
    ASSERT_TRUE(mask_.AllocateRows(kH));
    const CScanRun run = {0, kW / 2};
    for (int y = 0; y < kH; ++y) mask_.pScanSequences[y].SetRuns(&run, 1);
  }
  void TearDown() override {
    movie_.m_pszTempMovie.reset();
    CardFolder::TearDown();
  }
  std::string Path(const char* name) { return "C:\\CARDS\\" + std::string(name); }
  // Index of the pixel (x, y) of the element, counted from its top-left corner.
  static BYTE At(const CDib* p, int x, int y) { return p->Row(p->Height() - 1 - y)[x]; }

  CBaseData owner_;
  CCardEditState editor_;
  CMovieData movie_;
  CDib background_;
  CScanMask mask_;
};

TEST_F(MovieConvert, TransformKeepsAtMostTheFramesAskedForAndTheirFirstAndLastPictures) {
  struct Case {
    int frames;
    LONG expectFrames;
  } cases[] = {{1, 1}, {40, 40}, {100, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    ASSERT_TRUE(WriteSource(Path("src.avi"), {c.frames}));
    std::unique_ptr<CDib> first, last;
    EXPECT_TRUE(movie_.TransformVideo(Path("src.avi").c_str(), Path("temp.avi").c_str(), &background_, &mask_,
                                      &first, &last, 60));
    const StreamFacts f = ReadFacts(Path("temp.avi"));
    EXPECT_EQ(f.frames, c.expectFrames);
    EXPECT_EQ(f.handler, mmioFOURCC('C', 'V', 'I', 'D'));
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->BitCount(), 8);
    EXPECT_EQ(first->Width(), kW);
    EXPECT_EQ(first->Height(), kH);
    // Inside the frame and the mask: the frame; outside the mask, or past the smaller
    // frame's edge: the card.
    EXPECT_EQ(At(first.get(), 3, 3), Grey(0));
    EXPECT_EQ(At(last.get(), 3, 3), Grey(int(c.expectFrames) - 1));
    EXPECT_EQ(At(last.get(), kW / 2 + 2, 3), 255);
    EXPECT_EQ(At(last.get(), 3, kSrcH + 2), 255);
    EXPECT_EQ(At(first.get(), kSrcW - 1, kSrcH - 1), Grey(0));
  }
}

TEST_F(MovieConvert, TransformCopiesTheSoundSampleExactPastShortPositions) {
  ASSERT_TRUE(WriteSource(Path("src.avi"), {10, 66666, 1000000, 50000}));
  std::unique_ptr<CDib> first, last;
  movie_.TransformVideo(Path("src.avi").c_str(), Path("temp.avi").c_str(), &background_, nullptr, &first, &last,
                        60);
  StreamFacts f = ReadFacts(Path("temp.avi"));
  EXPECT_EQ(f.frames, 10);
  EXPECT_EQ(f.soundSamples, 50000);
  EXPECT_EQ(f.soundAt40000, (std::vector<short>{SoundValue(40000, 0), SoundValue(40000, 1)}));

  // Without sound the element takes none.
  movie_.m_bSound = 0;
  movie_.TransformVideo(Path("src.avi").c_str(), Path("temp2.avi").c_str(), &background_, nullptr, &first, &last,
                        60);
  EXPECT_EQ(ReadFacts(Path("temp2.avi")).soundSamples, -1);
}

// Appends the temporary movie to a file holding `prefix` and reads the QuickTime
// movie back from where PackMovie says it starts.
TEST_F(MovieConvert, PackMovieWritesTheFramePeriodOfTheTemporaryMovie) {
  struct Case {
    DWORD scale, rate;
    LONG microSecPerFrame;
  } cases[] = {{66666, 1000000, 66666}, {1001, 30000, 34482}, {1, 6, 166666}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    ASSERT_TRUE(WriteSource(Path("temp.avi"), {12, c.scale, c.rate, 40000}));
    const std::string card = Put("card.zna", Bytes(1000, 0x5A));
    movie_.m_pszTempMovie.reset(new char[64]);
    lstrcpy(movie_.m_pszTempMovie.get(), Path("temp.avi").c_str());
    editor_.m_pszCurrentFile = card.c_str();
    movie_.m_lMovieStart = 0;
    ASSERT_TRUE(movie_.PackMovie());
    const Bytes written = Get("card.zna");
    ASSERT_GT(movie_.m_lMovieStart, 1000u);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 1000), Bytes(1000, 0x5A));

    TQuickTimeMovie reader;
    ASSERT_TRUE(reader.Open(card.c_str(), LONG(movie_.m_lMovieStart), LONG(written.size() - movie_.m_lMovieStart), 0));
    // The movie's own time base rounds the period a little; 29.97 frames a second is
    // taken as 29 (34482), not as the true 33366.
    EXPECT_NEAR(reader.GetMicroSecPerFrame(), c.microSecPerFrame, 100);
    EXPECT_EQ(reader.GetFrameCount(), 12);
    EXPECT_EQ(reader.GetChannels(), 2);
    EXPECT_EQ(reader.GetSampleRate(), DWORD(11025) << 16);
    reader.Close();
  }
}

TEST_F(MovieConvert, PackMovieAppendsNothingWhenTheTemporaryMovieCannotBeRead) {
  const std::string card = Put("card.zna", Bytes(500, 0x11));
  editor_.m_pszCurrentFile = card.c_str();
  // No temporary movie, one that does not exist, one that is no AVI file.
  EXPECT_FALSE(movie_.PackMovie());
  movie_.m_pszTempMovie.reset(new char[64]);
  lstrcpy(movie_.m_pszTempMovie.get(), Path("missing.avi").c_str());
  EXPECT_FALSE(movie_.PackMovie());
  Put("junk.avi", Bytes(300, 0x33));
  lstrcpy(movie_.m_pszTempMovie.get(), Path("junk.avi").c_str());
  EXPECT_FALSE(movie_.PackMovie());
  EXPECT_EQ(Get("card.zna"), Bytes(500, 0x11));
  EXPECT_EQ(movie_.m_lMovieStart, 0u);
}

// The card's movie (a QuickTime movie appended to a card file) back into an AVI file:
// every frame with its key flag, the sound at its true positions.
TEST_F(MovieConvert, UnpackMovieCopiesFramesAndSoundIntoTheTemporaryMovie) {
  const std::string card = Put("card.zna", Bytes(700, 0x22));
  TNewQuickTimeMovie writer;
  writer.m_bAppend = TRUE;
  ASSERT_TRUE(writer.Create(card.c_str(), kSrcW, kSrcH, "cvid", 24, 100000, 2, 16, DWORD(11025) << 16, 0, FALSE));
  std::vector<BYTE> frame(300, 0x44);
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(writer.AddVideoFrame(frame.data(), LONG(frame.size()), TRUE, 0));
  std::vector<short> sound;
  for (LONG n = 0; n < 45000; ++n) {
    sound.push_back(SoundValue(n, 0));
    sound.push_back(SoundValue(n, 1));
  }
  ASSERT_TRUE(writer.AddSoundData(sound.data(), LONG(sound.size() * 2)));
  writer.Close();
  ASSERT_TRUE(writer.IsComplete());
  const DWORD start = DWORD(writer.m_lMovieEnd);
  const DWORD size = DWORD(Get("card.zna").size()) - start;

  editor_.m_pszCurrentFile = card.c_str();
  movie_.m_lMicroSecPerFrame = 0;
  ASSERT_TRUE(movie_.UnpackMovie(Path("temp.avi").c_str(), start, size));
  EXPECT_EQ(movie_.m_lMicroSecPerFrame, 100000);
  const StreamFacts f = ReadFacts(Path("temp.avi"));
  EXPECT_EQ(f.frames, 7);
  EXPECT_EQ(f.handler, mmioFOURCC('c', 'v', 'i', 'd'));
  EXPECT_EQ(f.soundSamples, 45000);
  EXPECT_EQ(f.soundAt40000, (std::vector<short>{SoundValue(40000, 0), SoundValue(40000, 1)}));

  // A range that holds no movie is refused.
  EXPECT_FALSE(movie_.UnpackMovie(Path("temp2.avi").c_str(), 0, 700));
}

}  // namespace
