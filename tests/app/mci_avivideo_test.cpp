// The avivideo device playing a movie into a window on virtual time: frames on screen
// at their times, the end notification, stopping, closing, and files it cannot play.
#include "app_fixture.h"

#include "media/mci/MciDevices.h"
#include "platform/mci/mci_device.h"
#include "platform/user/timers.h"

#include <win16/vfw.h>

namespace apptest {
namespace {

constexpr int kFrames = 10;  // at 15 frames per second: 667 ms
// A row of 32 pixels at 3 bytes is 96 bytes, already a multiple of four, so a frame of kW * kH * 3
// bytes needs no row padding. Another width may need it.
constexpr int kW = 32, kH = 24;

// Red climbs by 20 a frame while green falls by 20, so neighbouring frames differ clearly. Frame 4
// is red 80, green 175, blue 100. The bytes stay in range up to i = 12; a longer movie would spill
// from one colour into the next.
uint32_t FrameColour(int i) { return uint32_t(i * 20) << 16 | uint32_t(255 - i * 20) << 8 | 100; }

struct Notice {
  DWORD time;
  WPARAM flag;
  LPARAM device;
};
// The window procedure has no access to the fixture, so both sides share this list. It outlives a
// single test, which is why SetUp empties it.
std::vector<Notice>& Notices() {
  static std::vector<Notice> n;
  return n;
}
LRESULT CALLBACK NotifyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The time is read from the virtual clock when the window handles the message, so it is exact
  // only if messages are pumped at the moment they fall due, as RunTo does.
  if (msg == MM_MCINOTIFY) Notices().push_back({platform::clock::NowMs(), wParam, lParam});
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class AviVideo : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    StartWindowing();
    media::RegisterMciDevices();
    Notices().clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = NotifyProc;
    wc.hInstance = Instance();
    wc.lpszClassName = "MovieTestClass";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RegisterClass(&wc);
    // The window is twice the frame size in both directions, so a movie that fills it must have
    // been stretched.
    hwnd_ = CreateWindow("MovieTestClass", "", WS_POPUP, 100, 100, 2 * kW, 2 * kH, nullptr, nullptr,
                         Instance(), nullptr);
  }
  void TearDown() override {
    // Devices are closed before their type goes away and before the fixture ends, also when a
    // failed assertion left one open.
    platform::mci::CloseAllDevices();
    platform::mci::UnregisterDeviceType("avivideo");
    AppTest::TearDown();
  }
  // A movie of solid frames (or of frames no decoder takes), with a second of sound.
  void WriteMovie(const char* dosName, bool garbage = false) {
    // A failed assertion in here ends this helper alone, not the test that called it.
    PAVIFILE file = nullptr;
    ASSERT_EQ(AVIFileOpen(&file, dosName, OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
    AVISTREAMINFO vi = {};
    vi.fccType = streamtypeVIDEO;
    vi.dwScale = 1;
    // Rate over scale gives frames per second: 15 / 1, so ten frames last 666.7 ms.
    vi.dwRate = 15;
    PAVISTREAM video = nullptr, sound = nullptr;
    ASSERT_EQ(AVIFileCreateStream(file, &video, &vi), AVIERR_OK);
    // The broken variant claims Cinepak compression for data that is not Cinepak. The height is
    // positive, meaning rows run bottom up, which makes no difference for frames of one colour.
    BITMAPINFOHEADER bi = {40, kW, kH, 1, 24, garbage ? mmioFOURCC('c', 'v', 'i', 'd') : 0, kW * kH * 3, 0, 0, 0, 0};
    ASSERT_EQ(AVIStreamSetFormat(video, 0, &bi, 40), AVIERR_OK);
    for (int i = 0; i < kFrames; ++i) {
      std::vector<BYTE> f(kW * kH * 3);
      const uint32_t c = FrameColour(i);
      for (size_t p = 0; p < f.size(); p += 3) {
        // A 24-bit pixel is stored blue, green, red, so the low byte of the colour goes first.
        f[p] = BYTE(garbage ? 0xEE : c);
        f[p + 1] = BYTE(c >> 8);
        f[p + 2] = BYTE(c >> 16);
      }
      ASSERT_EQ(AVIStreamWrite(video, i, 1, f.data(), LONG(f.size()), AVIIF_KEYFRAME, nullptr, nullptr), AVIERR_OK);
    }
    AVISTREAMINFO si = {};
    si.fccType = streamtypeAUDIO;
    si.dwScale = 1;
    si.dwRate = 11025;
    // One sample is one byte, so the 11025 samples written below last a full second. The sound
    // thus outlasts the pictures, and the tests expect the play to end with the pictures at 667
    // ms.
    si.dwSampleSize = 1;
    ASSERT_EQ(AVIFileCreateStream(file, &sound, &si), AVIERR_OK);
    PCMWAVEFORMAT wf = {{WAVE_FORMAT_PCM, 1, 11025, 11025, 1}, 8};
    ASSERT_EQ(AVIStreamSetFormat(sound, 0, &wf, 16), AVIERR_OK);
    // 0x80 is the midpoint of unsigned 8-bit sound, that is, silence.
    std::vector<BYTE> tone(11025, 0x80);
    ASSERT_EQ(AVIStreamWrite(sound, 0, 11025, tone.data(), 11025, 0, nullptr, nullptr), AVIERR_OK);
    AVIStreamRelease(video);
    AVIStreamRelease(sound);
    AVIFileRelease(file);
  }
  static DWORD Send(const std::string& command, std::string* result = nullptr, HWND callback = nullptr) {
    char buffer[64] = "";
    const DWORD err = mciSendString(command.c_str(), buffer, sizeof buffer, callback);
    // The buffer is handed back on failure too, so callers must check the error before they use
    // the text.
    if (result) *result = buffer;
    return err;
  }
  // Moves virtual time on to `t`, running what falls due.
  static void RunTo(DWORD t) {
    // Time moves in hops from one timer to the next, with messages pumped at every stop. With the
    // clock at 0, a timer due at 66 and t = 76, it advances 66, pumps, then advances 10. A single
    // jump to t would run the timer late. The guard ends the loop if the clock stops making
    // progress.
    for (int guard = 0; guard < 100000; ++guard) {
      Pump();
      const DWORD now = platform::clock::NowMs();
      if (now >= t) break;
      const auto next = platform::user::NextTimerDue();
      // A timer that is still due at or before the present gives no distance to advance, so the
      // hop then goes straight to t.
      const DWORD to = next && *next > now && *next < t ? *next : t;
      platform::clock::Advance(to - now);
    }
    Pump();
  }
  // This point lies three pixels in from the lower right corner of the doubled picture. A movie
  // drawn at its own 32 x 24 would not reach it.
  uint32_t MoviePixel() const { return Pixel(100 + 2 * kW - 3, 100 + 2 * kH - 3); }
  std::string Handle() const { return std::to_string(intptr_t(hwnd_)); }
  HWND hwnd_ = nullptr;
};

TEST_F(AviVideo, PlaysIntoTheWindowAtTheMoviesRateAndNotifiesAtTheEnd) {
  WriteMovie("C:\\MOVIE.AVI");
  std::string r;
  ASSERT_EQ(Send("open C:\\MOVIE.AVI type AVIVideo alias Dummy", &r), 0u);
  // The open command answers with the device's id in decimal; the notification must carry the same
  // id.
  const LPARAM id = std::atol(r.c_str());
  ASSERT_EQ(Send("window Dummy handle " + Handle() + " state hide"), 0u);
  EXPECT_FALSE(IsWindowVisible(hwnd_));
  EXPECT_EQ(Send("stop Dummy"), 0u);
  EXPECT_EQ(Send("setvideo Dummy palette handle to 0"), 0u);
  EXPECT_EQ(Send("set Dummy seek exactly on"), 0u);
  EXPECT_EQ(Send("status Dummy length", &r), 0u);
  // Until a time format is set, lengths count frames. In milliseconds the same movie is 10 * 1000
  // / 15, rounded to 667.
  EXPECT_EQ(r, "10");
  EXPECT_EQ(Send("set Dummy time format ms"), 0u);
  EXPECT_EQ(Send("seek Dummy to start"), 0u);
  EXPECT_EQ(Send("put Dummy destination at 0 0 64 48"), 0u);
  EXPECT_EQ(Send("status Dummy length", &r), 0u);
  EXPECT_EQ(r, "667");
  EXPECT_EQ(Send("seek Dummy to start"), 0u);
  const DWORD start = platform::clock::NowMs();
  ASSERT_EQ(Send("play Dummy notify", nullptr, hwnd_), 0u);
  ShowWindow(hwnd_, SW_SHOW);
  EXPECT_EQ(Send("status Dummy mode", &r), 0u);
  EXPECT_EQ(r, "playing");
  // Frame i is on screen from i x 66.7 ms on; scaled to the destination's size.
  for (int i : {0, 1, 4, 9}) {
    // The extra 10 ms makes up for the rounded division and lands inside the frame's time: frame 4
    // is sampled at 276 ms, between 266.7 and 333.3.
    RunTo(start + DWORD(i * 1000 / 15 + 10));
    EXPECT_EQ(MoviePixel(), FrameColour(i)) << "frame " << i;
  }
  EXPECT_TRUE(Notices().empty());
  RunTo(start + 700);
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_EQ(Notices()[0].flag, WPARAM(MCI_NOTIFY_SUCCESSFUL));
  EXPECT_EQ(Notices()[0].device, id);
  EXPECT_NEAR(double(Notices()[0].time - start), 667, 2);
  EXPECT_EQ(Send("status Dummy mode", &r), 0u);
  EXPECT_EQ(r, "stopped");
  EXPECT_EQ(Send("status Dummy position", &r), 0u);
  EXPECT_EQ(r, "667");
  EXPECT_EQ(Send("close Dummy"), 0u);
  EXPECT_EQ(Send("status Dummy mode"), DWORD(MCIERR_INVALID_DEVICE_NAME));
  // Running well past the end shows that neither the close nor a leftover timer sends a second
  // notice.
  RunTo(start + 2000);
  EXPECT_EQ(Notices().size(), 1u);
}

TEST_F(AviVideo, StoppingOrClosingAbortsThePendingNotification) {
  WriteMovie("C:\\MOVIE.AVI");
  ASSERT_EQ(Send("open C:\\MOVIE.AVI type AVIVideo alias Dummy"), 0u);
  ASSERT_EQ(Send("window Dummy handle " + Handle()), 0u);
  ShowWindow(hwnd_, SW_SHOW);
  ASSERT_EQ(Send("play Dummy notify", nullptr, hwnd_), 0u);
  // RunTo takes a reading of the clock, not a distance from the play command.
  RunTo(200);
  ASSERT_EQ(Send("stop Dummy"), 0u);
  const uint32_t shown = MoviePixel();
  RunTo(1000);
  EXPECT_EQ(MoviePixel(), shown);  // no frame after the stop
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_EQ(Notices()[0].flag, WPARAM(MCI_NOTIFY_ABORTED));
  ASSERT_EQ(Send("play Dummy from 0 notify", nullptr, hwnd_), 0u);
  // The close follows the play with no time in between, so the notification is still pending and
  // has to be answered as aborted.
  ASSERT_EQ(Send("close Dummy"), 0u);
  RunTo(3000);
  ASSERT_EQ(Notices().size(), 2u);
  EXPECT_EQ(Notices()[1].flag, WPARAM(MCI_NOTIFY_ABORTED));
}

TEST_F(AviVideo, FilesItCannotPlayAndBadCommands) {
  EXPECT_EQ(Send("open C:\\NONE.AVI type AVIVideo alias Dummy"), DWORD(MCIERR_FILE_NOT_FOUND));
  WriteFile(root_ + "/c/TEXT.AVI", "not a movie");
  EXPECT_EQ(Send("open C:\\TEXT.AVI type AVIVideo alias Dummy"), DWORD(MCIERR_INVALID_FILE));
  // Frames that do not decode: the play fails with a failure notification.
  WriteMovie("C:\\BROKEN.AVI", true);
  ASSERT_EQ(Send("open C:\\BROKEN.AVI type AVIVideo alias Dummy"), 0u);
  ASSERT_EQ(Send("window Dummy handle " + Handle()), 0u);
  struct Case {
    const char* command;
    DWORD error;
  };
  // These run against the open device, so the errors concern the words, not the name. Position 99
  // is out of range because the movie has ten frames and the format is still frames.
  const Case cases[] = {
      {"window Dummy handle 12345", MCIERR_NO_WINDOW},
      {"window Dummy state sideways", MCIERR_BAD_CONSTANT},
      {"set Dummy time format furlongs", MCIERR_BAD_TIME_FORMAT},
      {"seek Dummy to 99", MCIERR_OUTOFRANGE},
      {"seek Dummy to soon", MCIERR_BAD_INTEGER},
      {"put Dummy destination at 0 0", MCIERR_MISSING_PARAMETER},
      {"status Dummy colour", MCIERR_UNRECOGNIZED_KEYWORD},
      {"dance Dummy", MCIERR_UNRECOGNIZED_COMMAND},
  };
  for (const Case& c : cases) EXPECT_EQ(Send(c.command), c.error) << c.command;
  ASSERT_EQ(Send("play Dummy notify", nullptr, hwnd_), 0u);
  // The play command itself succeeded; the decoding error can reach the caller through the
  // notification once time moves on.
  RunTo(500);
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_EQ(Notices()[0].flag, WPARAM(MCI_NOTIFY_FAILURE));
  EXPECT_EQ(Send("close Dummy"), 0u);
}

}  // namespace
}  // namespace apptest
