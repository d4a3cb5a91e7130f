// The editor's camera over the test capture driver, headless on virtual time: capture
// sizes for areas, the preview's frames, recording with its time limit in whole
// seconds, the sound format the dialog makes, and a camera that is not there.
#include "app_fixture.h"

#include "card/Capture.h"
#include "card/MovieData.h"
#include "media/avicap/CaptureDriver.h"
#include "platform/user/timers.h"

#include <win16/vfw.h>

#include <gtest/gtest.h>

namespace apptest {
namespace {

TEST(CaptureSize, FollowsTheAreaInStepsOf80Columns) {
  struct Case {
    LONG w, h, cw, ch;
  } cases[] = {
      {100, 100, 160, 120},  // 133 wide for 4:3, rounded up to 160
      {200, 150, 240, 180},  // 200 rounded up to 240
      {150, 200, 320, 240},  // 266 wide for 4:3, rounded up to 320
      {241, 10, 320, 240},   // wider than 240
      {800, 600, 320, 240},  // at most 320
      {10, 10, 160, 120},    // at least 160
      {160, 120, 160, 120},
  };
  for (const Case& c : cases) {
    const SIZE s = CaptureSizeForArea(c.w, c.h);
    EXPECT_EQ(s.cx, c.cw) << c.w << "x" << c.h;
    EXPECT_EQ(s.cy, c.ch) << c.w << "x" << c.h;
  }
}

TEST(CaptureSize, TheSoundDialogsFormatHasItsAlignmentAndRate) {
  WAVEFORMATEX wf = {};
  FillPcmFormat(&wf, 2, 16, 44100);
  EXPECT_EQ(wf.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(wf.nBlockAlign, 4);
  EXPECT_EQ(wf.nAvgBytesPerSec, 176400u);
  FillPcmFormat(&wf, 1, 8, 11025);
  EXPECT_EQ(wf.nBlockAlign, 1);
  EXPECT_EQ(wf.nAvgBytesPerSec, 11025u);
}

TEST(MovieFrames, TheFrameCountFollowsTheRecordLength) {
  struct Case {
    LONG lengthMs, usPerFrame, frames;
  } cases[] = {{10000, 166666, 60}, {9999, 166666, 59}, {5000, 66666, 75}, {0, 166666, 0}};
  for (const Case& c : cases) {
    CMovieData movie;
    movie.m_lRecordLength = c.lengthMs;
    movie.m_lMicroSecPerFrame = c.usPerFrame;
    EXPECT_EQ(movie.RecordFrameCount(), c.frames) << c.lengthMs;
  }
}

class Camera : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    StartWindowing();
    parent_ = CreateWindow("BlankWindowClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                           Instance(), nullptr);
  }
  void TearDown() override {
    DestroyWindow(parent_);
    media::capture::UseCamera("");
    AppTest::TearDown();
  }
  // Lets ms of virtual time pass with the timers firing.
  static void Run(DWORD ms) {
    const DWORD start = platform::clock::NowMs();
    while (platform::clock::NowMs() < start + ms) {
      Pump();
      const DWORD now = platform::clock::NowMs();
      const auto next = platform::user::NextTimerDue();
      platform::clock::Advance(std::min(next && *next > now ? *next : now + 10, start + ms) - now);
    }
    Pump();
  }
  HWND parent_ = nullptr;
};

TEST_F(Camera, WithoutADriverTheCameraIsUnavailable) {
  media::capture::UseCamera("none");
  CCapture capture(parent_, nullptr, Instance());
  EXPECT_EQ(capture.m_bAvailable, 0);
  EXPECT_EQ(capture.m_hwndCapture, nullptr);
  EXPECT_EQ(capture.m_nDriverIndex, -1);
}

TEST_F(Camera, ThePreviewCoversTheAreaAndHandsOverFramesAtTheCaptureSize) {
  media::capture::UseCamera("test");
  CCapture capture(parent_, nullptr, Instance());
  ASSERT_EQ(capture.m_bAvailable, 1);
  EXPECT_EQ(capture.m_nDriverIndex, 0);
  EXPECT_TRUE(IsRectEmpty(&capture.m_rcPreview));
  EXPECT_EQ(capture.GetFrame(), nullptr);  // no frame yet

  const RECT area = {20, 30, 20 + 200, 30 + 150};
  capture.StartPreview(area);
  EXPECT_TRUE(capture.m_bPreviewing);
  EXPECT_TRUE(IsWindowVisible(capture.m_hwndCapture));
  RECT rc;
  GetWindowRect(capture.m_hwndCapture, &rc);
  EXPECT_EQ(rc.right - rc.left, 200);
  EXPECT_EQ(rc.bottom - rc.top, 150);
  Run(350);
  CDib* frame = capture.GetFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Width(), 240);
  EXPECT_EQ(frame->Height(), 180);
  EXPECT_EQ(frame->pHeader->biCompression, DWORD(BI_RGB));
  // The test camera's picture is not blank.
  bool varied = false;
  for (DWORD i = 1; i < frame->PixelBytes() && !varied; ++i) varied = frame->pBits[i] != frame->pBits[0];
  EXPECT_TRUE(varied);

  capture.StopPreview();
  EXPECT_FALSE(capture.m_bPreviewing);
  EXPECT_FALSE(IsWindowVisible(capture.m_hwndCapture));
}

TEST_F(Camera, RecordingStopsAtTheLimitInWholeSeconds) {
  media::capture::UseCamera("test");
  CCapture capture(parent_, nullptr, Instance());
  ASSERT_EQ(capture.m_bAvailable, 1);
  capture.StartPreview({0, 0, 160, 120});
  const DWORD start = platform::clock::NowMs();
  EXPECT_TRUE(capture.Record("C:\\REC.AVI", 2999, 166666));
  EXPECT_EQ(platform::clock::NowMs() - start, 2000u);  // 2999 ms: a limit of 2 s
  EXPECT_EQ(capture.m_parms.wTimeLimit, 2u);
  EXPECT_EQ(capture.m_lRecordLength, 2999);
  capture.StopRecording();
  capture.StopPreview();

  AVIFileInit();
  PAVIFILE file = nullptr;
  ASSERT_EQ(AVIFileOpen(&file, "C:\\REC.AVI", OF_READ, nullptr), AVIERR_OK);
  PAVISTREAM video = nullptr;
  ASSERT_EQ(AVIFileGetStream(file, &video, streamtypeVIDEO, 0), AVIERR_OK);
  EXPECT_EQ(AVIStreamLength(video), 12);  // 2 s at 6 frames a second
  AVIStreamRelease(video);
  AVIFileRelease(file);
  AVIFileExit();
}

}  // namespace
}  // namespace apptest
