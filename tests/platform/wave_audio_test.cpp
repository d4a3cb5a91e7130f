// Wave audio headless: formats, buffers done at their virtual times, the window and
// function callbacks, pause, reset, positions, and input that fills with silence.
#include "user_fixture.h"

#include "platform/user/timers.h"

#include <win16/mmsystem.h>

namespace usertest {
namespace {

// Plays and records wave buffers on the virtual clock and checks when and in what order they come
// back. A callback function stores its calls as Done entries in the list behind Calls(), while the
// window callback is read from the fixture's log. RunTo moves time in steps from one due event to
// the next and dispatches messages between them. A buffer has to be prepared before it is queued,
// and its length divided by the byte rate gives the time at which it is done.
struct Done {
  DWORD time;
  UINT msg;
  LPWAVEHDR header;
  bool operator==(const Done&) const = default;
};
// The callback is a free function, so the list has to be reachable without the test object. It
// outlives a test, which is why SetUp empties it.
std::vector<Done>& Calls() {
  static std::vector<Done> calls;
  return calls;
}
// The first parameter carries the header of a finished buffer; for the open message it is null.
void CALLBACK WaveProc(HANDLE, UINT msg, ULONG_PTR, ULONG_PTR p1, ULONG_PTR) {
  Calls().push_back({platform::clock::NowMs(), msg, reinterpret_cast<LPWAVEHDR>(p1)});
}

class WaveAudio : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    Calls().clear();
  }
  // Moves virtual time to `until`, running what falls due on the way.
  void RunTo(DWORD until) {
    MSG m;
    while (true) {
      while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
      const auto next = platform::user::NextTimerDue();
      const DWORD now = platform::clock::NowMs();
      if (now >= until) break;
      // Stops at the next due time if that comes first: from 1250 towards 3000 with something due
      // at 1500, the step is 250. The max keeps an overdue time from making the unsigned
      // difference wrap.
      const DWORD to = next && *next <= until ? std::max(*next, now) : until;
      platform::clock::Advance(to - now);
      if (to == now && !(next && *next <= now)) break;
    }
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  static PCMWAVEFORMAT Format(WORD channels, DWORD rate, WORD bits) {
    // Bytes per sample frame: two channels of 16 bits give 4, hence 176400 bytes a second at 44100
    // Hz.
    const WORD align = WORD(channels * bits / 8);
    return PCMWAVEFORMAT{{WAVE_FORMAT_PCM, channels, rate, rate * align, align}, bits};
  }
};

TEST_F(WaveAudio, RefusesFormatsItCannotPlay) {
  const PCMWAVEFORMAT bad[] = {
      {{2, 1, 11025, 11025, 1}, 8},  // not PCM
      Format(3, 11025, 8),
      Format(1, 11025, 12),
      Format(1, 10, 8),
      {{WAVE_FORMAT_PCM, 2, 11025, 44100, 1}, 16},  // block alignment does not fit
  };
  HWAVEOUT out = nullptr;
  for (const PCMWAVEFORMAT& f : bad) {
    EXPECT_EQ(waveOutOpen(&out, WAVE_MAPPER, &f.wf, 0, 0, 0), MMRESULT(WAVERR_BADFORMAT));
  }
  const PCMWAVEFORMAT good = Format(2, 44100, 16);
  // A query only asks whether the format is accepted, so it needs no place for a handle.
  EXPECT_EQ(waveOutOpen(nullptr, WAVE_MAPPER, &good.wf, 0, 0, WAVE_FORMAT_QUERY), MMRESULT(MMSYSERR_NOERROR));
  EXPECT_EQ(waveOutOpen(&out, 5, &good.wf, 0, 0, 0), MMRESULT(MMSYSERR_BADDEVICEID));
  EXPECT_EQ(waveOutWrite(nullptr, nullptr, 0), MMRESULT(MMSYSERR_INVALHANDLE));
}

TEST_F(WaveAudio, BuffersPlayInTurnAndAreDoneAtTheirEnd) {
  const PCMWAVEFORMAT f = Format(1, 11025, 8);
  HWAVEOUT out = nullptr;
  ASSERT_EQ(waveOutOpen(&out, 0, &f.wf, ULONG_PTR(&WaveProc), 0, CALLBACK_FUNCTION), MMRESULT(0));
  std::vector<char> sound(11025, 0x40);  // 1 s
  // At one byte per sample these are 5512 and 2756 bytes, just under 500 and 250 ms.
  WAVEHDR a = {sound.data(), 11025 / 2}, b = {sound.data(), 11025 / 4};
  EXPECT_EQ(waveOutWrite(out, &a, sizeof a), MMRESULT(WAVERR_UNPREPARED));
  waveOutPrepareHeader(out, &a, sizeof a);
  waveOutPrepareHeader(out, &b, sizeof b);
  ASSERT_EQ(waveOutWrite(out, &a, sizeof a), MMRESULT(0));
  ASSERT_EQ(waveOutWrite(out, &b, sizeof b), MMRESULT(0));
  // While the header is queued the device still uses it, so neither unpreparing nor closing is
  // allowed.
  EXPECT_EQ(waveOutUnprepareHeader(out, &a, sizeof a), MMRESULT(WAVERR_STILLPLAYING));
  EXPECT_EQ(waveOutClose(out), MMRESULT(WAVERR_STILLPLAYING));
  RunTo(250);
  MMTIME pos = {TIME_SAMPLES};
  waveOutGetPosition(out, &pos, sizeof pos);
  EXPECT_NEAR(double(pos.u.sample), 11025 / 4.0, 12);
  // Paused for 1 s: everything after it moves on by that.
  waveOutPause(out);
  RunTo(1250);
  waveOutRestart(out);
  RunTo(3000);
  // The first buffer ends at 500 plus the 1000 of the pause, the second 250 later.
  const std::vector<Done> want = {{0, WOM_OPEN, nullptr}, {1500, WOM_DONE, &a}, {1750, WOM_DONE, &b}};
  EXPECT_EQ(Calls(), want);
  EXPECT_TRUE(a.dwFlags & WHDR_DONE);
  EXPECT_FALSE(a.dwFlags & WHDR_INQUEUE);
  pos.wType = TIME_BYTES;
  waveOutGetPosition(out, &pos, sizeof pos);
  EXPECT_EQ(pos.u.cb, DWORD(11025 / 2 + 11025 / 4));
  EXPECT_EQ(waveOutClose(out), MMRESULT(0));
  EXPECT_EQ(Calls().back().msg, UINT(WOM_CLOSE));
}

TEST_F(WaveAudio, ResetHandsEveryBufferBackAtOnceToTheWindow) {
  HWND w = Top(WS_POPUP, 0, 0, 10, 10);
  const PCMWAVEFORMAT f = Format(2, 22050, 16);
  HWAVEOUT out = nullptr;
  ASSERT_EQ(waveOutOpen(&out, 0, &f.wf, ULONG_PTR(w), 0, CALLBACK_WINDOW), MMRESULT(0));
  // 22050 frames of 4 bytes: each buffer lasts one second.
  std::vector<char> sound(88200);
  WAVEHDR a = {sound.data(), 88200}, b = {sound.data(), 88200};
  waveOutPrepareHeader(out, &a, sizeof a);
  waveOutPrepareHeader(out, &b, sizeof b);
  waveOutWrite(out, &a, sizeof a);
  waveOutWrite(out, &b, sizeof b);
  RunTo(100);
  Log().clear();
  // Only 100 ms have passed, so the first buffer is cut off and the second never began; both still
  // come back, in the order they were queued.
  ASSERT_EQ(waveOutReset(out), MMRESULT(0));
  RunTo(200);
  std::vector<LPARAM> done;
  for (const Logged& l : Log()) {
    if (l.msg == MM_WOM_DONE) done.push_back(l.lParam);
  }
  EXPECT_EQ(done, (std::vector<LPARAM>{LPARAM(&a), LPARAM(&b)}));
  // Well past 1000 and 2000, where the buffers would have ended without the reset.
  RunTo(5000);  // nothing more comes
  int more = 0;
  for (const Logged& l : Log()) more += l.msg == MM_WOM_DONE;
  EXPECT_EQ(more, 2);
  EXPECT_EQ(waveOutClose(out), MMRESULT(0));
}

TEST_F(WaveAudio, InputFillsWithSilenceAsTimePasses) {
  const PCMWAVEFORMAT f = Format(1, 11025, 8);
  HWAVEIN in = nullptr;
  ASSERT_EQ(waveInOpen(&in, WAVE_MAPPER, &f.wf, ULONG_PTR(&WaveProc), 0, CALLBACK_FUNCTION), MMRESULT(0));
  std::vector<char> a(1103, 1), b(1103, 1);  // 100 ms each
  WAVEHDR ha = {a.data(), DWORD(a.size())}, hb = {b.data(), DWORD(b.size())};
  waveInPrepareHeader(in, &ha, sizeof ha);
  waveInPrepareHeader(in, &hb, sizeof hb);
  waveInAddBuffer(in, &ha, sizeof ha);
  waveInAddBuffer(in, &hb, sizeof hb);
  RunTo(500);
  EXPECT_EQ(Calls().size(), 1u);  // not started: only the open
  ASSERT_EQ(waveInStart(in), MMRESULT(0));
  RunTo(650);
  ASSERT_EQ(Calls().size(), 2u);
  // 1103 bytes last 100.05 ms, so the end falls in the millisecond after 600, counted from the
  // start at 500.
  EXPECT_EQ(Calls()[1], (Done{601, WIM_DATA, &ha}));
  EXPECT_EQ(ha.dwBytesRecorded, 1103u);
  // Samples of 8 bits are unsigned, with silence in the middle at 80 hex; the buffer was filled
  // with 1 to show the change.
  EXPECT_EQ(a[0], char(0x80));
  waveInStop(in);  // the second buffer comes back with 50 ms
  ASSERT_EQ(Calls().size(), 3u);
  // In 150 ms about 1654 bytes arrive; 1103 went into the first buffer, which leaves 551.
  EXPECT_NEAR(double(hb.dwBytesRecorded), 551, 12);
  EXPECT_EQ(waveInClose(in), MMRESULT(0));
}

}  // namespace
}  // namespace usertest
