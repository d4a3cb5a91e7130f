// The capture window with the test camera, headless on virtual time: drivers, the
// set-up records, preview frames, and sequence capture to an AVI file with sound,
// ended by its time limit or by a click.
#include "app_fixture.h"

#include "media/avicap/CaptureDialogs.h"
#include "media/avicap/CaptureDriver.h"
#include "platform/user/host.h"
#include "platform/user/timers.h"

#include <win16/vfw.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace apptest {
namespace {

// What the callbacks saw. They get no context pointer, so they share the one static instance in
// S(), which SetUp clears for each test.
struct Seen {
  std::vector<DWORD> videoTimes;
  std::vector<int> status;
  int frames = 0;
  DWORD waveBytes = 0;
  int clickAt = -1;  // post a click when this many frames are in
  HWND clickTo = nullptr;
};
Seen& S() {
  static Seen s;
  return s;
}
LRESULT CALLBACK OnVideo(HWND, LPVIDEOHDR vh) {
  S().videoTimes.push_back(vh->dwTimeCaptured);
  // The default -1 equals no size, so no click is posted unless a test asks. Posting only queues
  // it, so it is not handled inside this callback.
  if (int(S().videoTimes.size()) == S().clickAt) PostMessage(S().clickTo, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  return TRUE;
}
LRESULT CALLBACK OnFrame(HWND, LPVIDEOHDR) {
  ++S().frames;
  return TRUE;
}
LRESULT CALLBACK OnWave(HWND, LPWAVEHDR wh) {
  S().waveBytes += wh->dwBytesRecorded;
  return TRUE;
}
LRESULT CALLBACK OnStatus(HWND, int id, LPCSTR) {
  S().status.push_back(id);
  return TRUE;
}

// A parent window with a capture window inside, on the test camera; Cap sends a message to the
// capture window and returns its answer.
class Capture : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    StartWindowing();
    S() = Seen{};
    media::capture::UseCamera("test");
    parent_ = CreateWindow("BlankWindowClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                           Instance(), nullptr);
    cap_ = capCreateCaptureWindow("Capture Window", WS_CHILD, 0, 0, 160, 120, parent_, 0);
    ASSERT_NE(cap_, nullptr);
  }
  void TearDown() override {
    // Takes the child cap_ with it, and has to run while windowing is still up: AppTest::TearDown
    // shuts it down.
    DestroyWindow(parent_);
    media::capture::UseCamera("");
    AppTest::TearDown();
  }
  LRESULT Cap(UINT msg, WPARAM w = 0, const void* l = nullptr) {
    return SendMessage(cap_, msg, w, reinterpret_cast<LPARAM>(l));
  }
  // Connects and sets up a capture of `seconds` at 15 frames per second.
  void SetUpSequence(UINT seconds, const char* file) {
    ASSERT_TRUE(Cap(WM_CAP_DRIVER_CONNECT, 0));
    Cap(WM_CAP_SET_CALLBACK_VIDEOSTREAM, 0, reinterpret_cast<const void*>(&OnVideo));
    Cap(WM_CAP_SET_CALLBACK_WAVESTREAM, 0, reinterpret_cast<const void*>(&OnWave));
    Cap(WM_CAP_SET_CALLBACK_STATUS, 0, reinterpret_cast<const void*>(&OnStatus));
    CAPTUREPARMS p;
    // Read first, so that fields not set below keep the driver's values. The two checks pin
    // defaults the tests lean on: sound is recorded and a left click ends a capture.
    ASSERT_TRUE(Cap(WM_CAP_GET_SEQUENCE_SETUP, sizeof p, &p));
    EXPECT_TRUE(p.fCaptureAudio);
    EXPECT_TRUE(p.fAbortLeftMouse);
    // Without yielding, WM_CAP_SEQUENCE returns only when the capture is over.
    p.fYield = FALSE;
    p.fMCIControl = FALSE;
    p.fStepMCIDevice = FALSE;
    p.wPercentDropForError = 100;
    p.fLimitEnabled = TRUE;
    p.wTimeLimit = seconds;
    p.dwRequestMicroSecPerFrame = 66666;
    ASSERT_TRUE(Cap(WM_CAP_SET_SEQUENCE_SETUP, sizeof p, &p));
    ASSERT_TRUE(Cap(WM_CAP_FILE_SET_CAPTURE_FILE, 0, file));
  }
  HWND parent_ = nullptr, cap_ = nullptr;
};

TEST_F(Capture, DriversFollowTheCameraChoice) {
  char name[80], version[100];
  EXPECT_TRUE(capGetDriverDescription(0, name, sizeof name, version, sizeof version));
  EXPECT_STREQ(name, "Mirabel test camera");
  EXPECT_FALSE(capGetDriverDescription(1, name, sizeof name, version, sizeof version));
  media::capture::UseCamera("none");
  for (UINT i = 0; i < 10; ++i) EXPECT_FALSE(capGetDriverDescription(i, name, sizeof name, version, sizeof version));
  // No driver connects, so the messages after it that need one fail as well.
  EXPECT_FALSE(Cap(WM_CAP_DRIVER_CONNECT, 0));
  CAPDRIVERCAPS caps;
  EXPECT_FALSE(Cap(WM_CAP_DRIVER_GET_CAPS, sizeof caps, &caps));
  EXPECT_FALSE(Cap(WM_CAP_SEQUENCE));
}

TEST_F(Capture, FormatsPreviewAndPalette) {
  ASSERT_TRUE(Cap(WM_CAP_DRIVER_CONNECT, 0));
  CAPDRIVERCAPS caps = {};
  ASSERT_TRUE(Cap(WM_CAP_DRIVER_GET_CAPS, sizeof caps, &caps));
  EXPECT_TRUE(caps.fHasDlgVideoFormat);
  EXPECT_TRUE(caps.fHasDlgVideoSource);
  // Without a buffer the message returns the size needed: 40 bytes are a header alone, with no
  // colour table.
  const LRESULT size = Cap(WM_CAP_GET_VIDEOFORMAT);
  ASSERT_EQ(size, 40);
  BITMAPINFOHEADER bi;
  Cap(WM_CAP_GET_VIDEOFORMAT, sizeof bi, &bi);
  EXPECT_EQ(bi.biWidth, 160);
  bi.biWidth = 240;
  bi.biHeight = 180;
  bi.biBitCount = 8;
  ASSERT_TRUE(Cap(WM_CAP_SET_VIDEOFORMAT, sizeof bi, &bi));
  std::vector<BYTE> f(size_t(Cap(WM_CAP_GET_VIDEOFORMAT)));
  // An 8-bit format adds 256 colours of 4 bytes: 40 + 1024 = 1064.
  ASSERT_EQ(f.size(), 40u + 1024u);
  Cap(WM_CAP_GET_VIDEOFORMAT, f.size(), f.data());
  std::memcpy(&bi, f.data(), 40);
  EXPECT_EQ(bi.biWidth, 240);
  EXPECT_EQ(bi.biBitCount, 8);
  bi.biWidth = 4000;
  // Refused as a whole: the status below still reports 240 x 180.
  EXPECT_FALSE(Cap(WM_CAP_SET_VIDEOFORMAT, sizeof bi, &bi));
  CAPSTATUS st;
  ASSERT_TRUE(Cap(WM_CAP_GET_STATUS, sizeof st, &st));
  EXPECT_EQ(st.uiImageWidth, 240u);
  EXPECT_EQ(st.uiImageHeight, 180u);

  // A pasted palette is what the 8-bit pictures use.
  struct {
    WORD version, count;
    PALETTEENTRY e[256];
  } lp = {0x300, 256, {}};
  for (auto& e : lp.e) e = PALETTEENTRY{200, 10, 10, 0};
  HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
  ASSERT_TRUE(OpenClipboard(parent_));
  EmptyClipboard();
  // The clipboard owns the palette from here on, so the test does not delete it.
  SetClipboardData(CF_PALETTE, pal);
  CloseClipboard();
  EXPECT_TRUE(Cap(WM_CAP_PAL_PASTE));
  Cap(WM_CAP_GET_VIDEOFORMAT, f.size(), f.data());
  // Colours follow the 40-byte header in the order blue, green, red.
  EXPECT_EQ(f[40 + 2], 200);  // red of entry 0

  // Preview: a picture every 100 ms, handed to the frame callback and shown.
  Cap(WM_CAP_SET_CALLBACK_FRAME, 0, reinterpret_cast<const void*>(&OnFrame));
  Cap(WM_CAP_SET_PREVIEWRATE, 100);
  MoveWindow(cap_, 10, 10, 240, 180, FALSE);
  ASSERT_TRUE(Cap(WM_CAP_SET_PREVIEW, TRUE));
  ShowWindow(cap_, SW_SHOW);
  const DWORD start = platform::clock::NowMs();
  // Each turn jumps the virtual clock to the next timer, or 10 ms on if none lies ahead, and never
  // past the end. Pictures fall due at 100, 200, 300, 400 and 500 ms; stopping at 550 keeps clear
  // of the sixth.
  while (platform::clock::NowMs() < start + 550) {
    Pump();
    const DWORD now = platform::clock::NowMs();
    const auto next = platform::user::NextTimerDue();
    platform::clock::Advance(std::min(next && *next > now ? *next : now + 10, start + 550) - now);
  }
  Pump();
  EXPECT_EQ(S().frames, 5);
  // 200, 10, 10 is C8 0A 0A in hex. The point lies 2 pixels inside the top right corner of the
  // moved window.
  EXPECT_EQ(Pixel(10 + 240 - 2, 10 + 2), 0xC80A0Au);  // the pasted colour everywhere
  Cap(WM_CAP_SET_PREVIEW, FALSE);
}

TEST_F(Capture, SequenceCaptureWritesTheRequestedFramesAndSound) {
  SetUpSequence(2, "C:\\REC.AVI");
  const DWORD start = platform::clock::NowMs();
  ASSERT_TRUE(Cap(WM_CAP_SEQUENCE));
  EXPECT_EQ(platform::clock::NowMs() - start, 2000u);  // on virtual time
  EXPECT_EQ(S().status, (std::vector<int>{IDS_CAP_BEGIN, IDS_CAP_END}));
  ASSERT_EQ(S().videoTimes.size(), 30u);
  for (size_t i = 0; i < 30; ++i) EXPECT_NEAR(double(S().videoTimes[i]), i * 66.666, 1.0) << i;
  // One byte a sample at 11025 samples per second, for 2 seconds.
  EXPECT_EQ(S().waveBytes, 22050u);
  CAPSTATUS st;
  Cap(WM_CAP_GET_STATUS, sizeof st, &st);
  EXPECT_EQ(st.dwCurrentVideoFrame, 30u);
  EXPECT_EQ(st.dwCurrentWaveSamples, 22050u);
  EXPECT_FALSE(st.fCapturingNow);

  PAVIFILE file = nullptr;
  ASSERT_EQ(AVIFileOpen(&file, "C:\\REC.AVI", OF_READ, nullptr), AVIERR_OK);
  PAVISTREAM video = nullptr, sound = nullptr;
  ASSERT_EQ(AVIFileGetStream(file, &video, streamtypeVIDEO, 0), AVIERR_OK);
  ASSERT_EQ(AVIFileGetStream(file, &sound, streamtypeAUDIO, 0), AVIERR_OK);
  EXPECT_EQ(AVIStreamLength(video), 30);
  EXPECT_EQ(AVIStreamLength(sound), 22050);
  AVISTREAMINFO info;
  AVIStreamInfo(video, &info, sizeof info);
  // Rate over scale is the frame rate: 1000000 / 66666 is about 15.
  EXPECT_EQ(info.dwScale, 66666u);
  EXPECT_EQ(info.dwRate, 1000000u);
  PGETFRAME reader = AVIStreamGetFrameOpen(video, nullptr);
  ASSERT_NE(reader, nullptr);
  // The pictures move: no two frames alike; the counter's white box is top left.
  std::vector<std::string> frames;
  for (int i = 0; i < 30; ++i) {
    const auto* dib = static_cast<const BITMAPINFOHEADER*>(AVIStreamGetFrame(reader, i));
    ASSERT_NE(dib, nullptr);
    ASSERT_EQ(dib->biWidth, 160);
    const BYTE* bits = reinterpret_cast<const BYTE*>(dib) + 40;
    frames.emplace_back(reinterpret_cast<const char*>(bits), dib->biSizeImage);
    // Rows are bottom-up, so row 3 from the top is stored row 116; a row is 160 x 3 = 480 bytes.
    // With column 3 the offset is 116 x 480 + 9 = 55689.
    const BYTE* topLeft = bits + size_t(119 - 3) * 480 + 3 * 3;
    EXPECT_EQ(topLeft[0] + topLeft[1] + topLeft[2], 3 * 255) << i;
  }
  for (int i = 1; i < 30; ++i) EXPECT_NE(frames[size_t(i)], frames[size_t(i - 1)]) << i;
  std::vector<BYTE> tone(22050);
  LONG bytes = 0;
  AVIStreamRead(sound, 0, 22050, tone.data(), LONG(tone.size()), &bytes, nullptr);
  // 8-bit sound is unsigned with silence at 128, so a quarter of 128 puts the peak at 160.
  EXPECT_EQ(*std::max_element(tone.begin(), tone.end()), 128 + 32);  // a quarter of full scale
  AVIStreamGetFrameClose(reader);
  AVIStreamRelease(video);
  AVIStreamRelease(sound);
  AVIFileRelease(file);
}

TEST_F(Capture, AClickEndsTheCaptureEarly) {
  SetUpSequence(10, "C:\\SHORT.AVI");
  // The limit is 10 seconds, so ending below one second shows that the click, posted with the
  // tenth frame, did it.
  S().clickAt = 10;
  S().clickTo = parent_;
  const DWORD start = platform::clock::NowMs();
  ASSERT_TRUE(Cap(WM_CAP_SEQUENCE));
  const DWORD took = platform::clock::NowMs() - start;
  EXPECT_LT(took, 1000u);
  PAVIFILE file = nullptr;
  ASSERT_EQ(AVIFileOpen(&file, "C:\\SHORT.AVI", OF_READ, nullptr), AVIERR_OK);
  PAVISTREAM video = nullptr, sound = nullptr;
  ASSERT_EQ(AVIFileGetStream(file, &video, streamtypeVIDEO, 0), AVIERR_OK);
  ASSERT_EQ(AVIFileGetStream(file, &sound, streamtypeAUDIO, 0), AVIERR_OK);
  EXPECT_EQ(AVIStreamLength(video), 10);
  // Sound runs for the time that passed, not for the frames: 600 ms would give 6615 samples.
  EXPECT_EQ(AVIStreamLength(sound), LONG(took * 11025 / 1000));
  AVIStreamRelease(video);
  AVIStreamRelease(sound);
  AVIFileRelease(file);
}

TEST_F(Capture, AYieldingCaptureGoesOnFromTheMessageLoopUntilStopped) {
  SetUpSequence(10, "C:\\YIELD.AVI");
  CAPTUREPARMS p;
  Cap(WM_CAP_GET_SEQUENCE_SETUP, sizeof p, &p);
  // Only this field changes; time limit and rate stay as SetUpSequence left them.
  p.fYield = TRUE;
  Cap(WM_CAP_SET_SEQUENCE_SETUP, sizeof p, &p);
  const DWORD start = platform::clock::NowMs();
  ASSERT_TRUE(Cap(WM_CAP_SEQUENCE));
  EXPECT_EQ(platform::clock::NowMs(), start);  // returned at once
  CAPSTATUS st;
  Cap(WM_CAP_GET_STATUS, sizeof st, &st);
  EXPECT_TRUE(st.fCapturingNow);
  while (platform::clock::NowMs() < start + 1000) {
    Pump();
    const DWORD now = platform::clock::NowMs();
    const auto next = platform::user::NextTimerDue();
    platform::clock::Advance(std::min(next && *next > now ? *next : now + 10, start + 1000) - now);
  }
  Pump();
  ASSERT_TRUE(Cap(WM_CAP_STOP));
  Cap(WM_CAP_GET_STATUS, sizeof st, &st);
  EXPECT_FALSE(st.fCapturingNow);
  // Both ends count: frame 15 is due at 15 x 66.666 = 999.99 ms, and with frame 0 that makes 16.
  EXPECT_EQ(st.dwCurrentVideoFrame, 16u);  // 0 ms to 1000 ms at 15 frames per second
  EXPECT_EQ(st.dwCurrentWaveSamples, 11025u);
  EXPECT_EQ(S().status, (std::vector<int>{IDS_CAP_BEGIN, IDS_CAP_END}));
}

// A backend that, each time the program waits, runs the next of its steps.
class StepHost : public platform::user::Host {
 public:
  std::vector<std::function<void()>> steps;
  void Idle(std::optional<DWORD>, bool) override {
    // next_ moves on before the step runs, so a step that leads back into Idle gets the following
    // one. Past the last step nothing happens.
    if (next_ < steps.size()) steps[next_++]();
  }
  void Poll() override {}
  void CursorChanged(int, bool) override {}

 private:
  size_t next_ = 0;
};

TEST_F(Capture, SettingsDialogsChangeTheDriversFormatAndPicture) {
  ASSERT_TRUE(Cap(WM_CAP_DRIVER_CONNECT, 0));
  StepHost host;
  platform::user::SetHost(&host);
  // Builds a step that runs later, while the dialog waits for input: it finds the dialog by
  // caption, sets one button in each group of four consecutive ids, and posts the closing button.
  auto choose = [](const char* caption, std::vector<std::pair<int, int>> radios, int button) {
    return [=] {
      HWND dlg = FindWindow(nullptr, caption);
      ASSERT_NE(dlg, nullptr) << caption;
      for (auto [first, id] : radios) CheckRadioButton(dlg, first, first + 3, id);
      PostMessage(dlg, WM_COMMAND, WPARAM(button), 0);
    };
  };
  using namespace media::capture;
  // One step for each dialog opened below, in that order.
  host.steps = {choose("Video Format", {{kIdSize160, kIdSize320}, {kIdBits8, kIdBits16}}, IDOK),
                choose("Video Format", {{kIdSize160, kIdSize640}}, IDCANCEL),
                choose("Video Source", {{kIdDarker, kIdDarker}}, IDOK)};
  EXPECT_TRUE(Cap(WM_CAP_DLG_VIDEOFORMAT));
  BITMAPINFOHEADER bi;
  Cap(WM_CAP_GET_VIDEOFORMAT, sizeof bi, &bi);
  EXPECT_EQ(bi.biWidth, 320);
  EXPECT_EQ(bi.biHeight, 240);
  EXPECT_EQ(bi.biBitCount, 16);
  CAPSTATUS st;
  Cap(WM_CAP_GET_STATUS, sizeof st, &st);
  EXPECT_EQ(st.uiImageWidth, 320u);
  EXPECT_FALSE(Cap(WM_CAP_DLG_VIDEOFORMAT));  // cancelled: nothing changes
  Cap(WM_CAP_GET_VIDEOFORMAT, sizeof bi, &bi);
  EXPECT_EQ(bi.biWidth, 320);
  // Darker: the white of the counter's box is grey in the next picture.
  bi.biBitCount = 24;
  // 24 bits, so that the grabbed bytes are colours and not palette indices.
  Cap(WM_CAP_SET_VIDEOFORMAT, sizeof bi, &bi);
  EXPECT_TRUE(Cap(WM_CAP_DLG_VIDEOSOURCE));
  // host lives on this test's stack, so it must be unhooked before the test ends.
  platform::user::SetHost(nullptr);
  std::vector<BYTE> seen;
  // The callback has to be a plain function and can capture nothing; a static pointer lets it
  // reach seen.
  static std::vector<BYTE>* sink;
  sink = &seen;
  Cap(WM_CAP_SET_CALLBACK_FRAME, 0, reinterpret_cast<const void*>(+[](HWND, LPVIDEOHDR vh) -> LRESULT {
        sink->assign(vh->lpData, vh->lpData + vh->dwBytesUsed);
        return TRUE;
      }));
  ASSERT_TRUE(Cap(WM_CAP_GRAB_FRAME));
  ASSERT_EQ(seen.size(), size_t(320 * 240 * 3));
  // Stored row 239 - 3 = 236 of 320 x 3 = 960 bytes, column 3. White 255 halved and rounded down
  // is 127.
  EXPECT_EQ(seen[size_t(239 - 3) * 960 + 3 * 3], 127);
}

}  // namespace
}  // namespace apptest
