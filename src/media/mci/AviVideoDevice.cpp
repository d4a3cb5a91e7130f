/*
 * Turns the text commands of an avivideo device into calls on one CAviPlayback. Execute finds the
 * verb in a table and runs its handler, which checks its words and returns 0 or an MCIERR_ code.
 * Positions pass through ToFrame and FromFrame, so the time format matters only at the edge and
 * the movie itself counts in frames. At most one notify request is pending, and what ends or
 * replaces a play must answer it through EndNotify.
 */
#include "media/mci/AviVideoDevice.h"

#include "media/codecs/VideoCodec.h"

#include <win16/user.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <cstdlib>

namespace media {
namespace {

// Only a is folded to lower case, so b must be given in lower case.
bool Same(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

// The whole word must be a number: "12" passes, "12x" and an empty word do not.
bool ToNumber(const std::string& word, long& out) {
  if (word.empty()) return false;
  char* end = nullptr;
  out = std::strtol(word.c_str(), &end, 10);
  return end && *end == '\0';
}

}  // namespace

bool AviVideoDecoderPresent() { return codecs::CanDecode(mmioFOURCC('c', 'v', 'i', 'd')); }

// Stopping the movie drops its callback, which holds this object's address, before the pending
// request is answered.
CAviVideoDevice::~CAviVideoDevice() {
  if (m_pMovie) m_pMovie->Stop();
  EndNotify(MCI_NOTIFY_ABORTED);
}

// The movie is kept only once its file has opened, so after a failure m_pMovie is still null. An
// empty element succeeds without a movie.
DWORD CAviVideoDevice::Open(const std::string& element, const Command& command) {
  if (!AviVideoDecoderPresent()) return MCIERR_CANNOT_LOAD_DRIVER;
  m_nDeviceId = command.deviceId;
  if (element.empty()) return 0;
  auto movie = std::make_unique<CAviPlayback>();
  if (DWORD err = movie->Open(element)) return err;
  m_pMovie = std::move(movie);
  return 0;
}

// The window is cleared before posting, so a request is answered once and a further call does
// nothing.
void CAviVideoDevice::EndNotify(UINT flag) {
  if (!m_hwndNotify) return;
  HWND hwnd = m_hwndNotify;
  m_hwndNotify = nullptr;
  platform::mci::PostNotify(hwnd, flag, m_nDeviceId);
}

// Needs a movie. Milliseconds are cut down to the frame showing then: at 40 ms a frame, 100
// becomes frame 2. Negative numbers are refused.
bool CAviVideoDevice::ToFrame(const std::string& word, LONG& frame) const {
  long n = 0;
  if (!ToNumber(word, n) || n < 0) return false;
  frame = m_bTimeMs ? LONG(double(n) / m_pMovie->FrameMs()) : LONG(n);
  return true;
}

std::string CAviVideoDevice::FromFrame(LONG frame) const {
  if (m_bTimeMs) return std::to_string(std::llround(frame * m_pMovie->FrameMs()));
  return std::to_string(frame);
}

// Handlers use m_pMovie unchecked, so the test for null must stay ahead of the table. Each row
// sets exactly one of its two pointers. "resume" shares Play, which without "from" starts where
// the movie was stopped.
DWORD CAviVideoDevice::Execute(const Command& c, Reply& reply) {
  if (!m_pMovie) {
    // Opened alone: it can tell about itself and no more.
    if (c.verb == "status" && c.Has("ready")) {
      reply.text = "true";
      return 0;
    }
    return MCIERR_UNSUPPORTED_FUNCTION;
  }
  struct Verb {
    const char* name;
    DWORD (CAviVideoDevice::*plain)(const Command&);
    DWORD (CAviVideoDevice::*withReply)(const Command&, Reply&);
  };
  static constexpr Verb kVerbs[] = {
      {"window", &CAviVideoDevice::Window, nullptr},
      {"setvideo", &CAviVideoDevice::SetVideo, nullptr},
      {"set", &CAviVideoDevice::Set, nullptr},
      {"seek", &CAviVideoDevice::Seek, nullptr},
      {"put", &CAviVideoDevice::Put, nullptr},
      {"stop", &CAviVideoDevice::Stop, nullptr},
      {"pause", &CAviVideoDevice::Pause, nullptr},
      {"where", nullptr, &CAviVideoDevice::Where},
      {"status", nullptr, &CAviVideoDevice::Status},
      {"play", nullptr, &CAviVideoDevice::Play},
      {"resume", nullptr, &CAviVideoDevice::Play},
  };
  for (const Verb& v : kVerbs) {
    if (c.verb != v.name) continue;
    return v.plain ? (this->*v.plain)(c) : (this->*v.withReply)(c, reply);
  }
  if (c.verb == "realize" || c.verb == "update") {
    m_pMovie->DrawCurrent();
    return 0;
  }
  return MCIERR_UNRECOGNIZED_COMMAND;
}

// The handle is taken before the state, so one command can set a window and show it. A bad state
// leaves the new window set.
DWORD CAviVideoDevice::Window(const Command& c) {
  bool any = false;
  if (auto h = c.ValueOf("handle")) {
    any = true;
    if (Same(*h, "default")) {
      m_pMovie->SetWindow(nullptr);
    } else {
      long n = 0;
      if (!ToNumber(*h, n)) return MCIERR_BAD_INTEGER;
      HWND hwnd = reinterpret_cast<HWND>(intptr_t(n));
      if (!IsWindow(hwnd)) return MCIERR_NO_WINDOW;
      m_pMovie->SetWindow(hwnd);
    }
  }
  if (auto s = c.ValueOf("state")) {
    any = true;
    const int show = Same(*s, "hide") ? SW_HIDE : Same(*s, "show") ? SW_SHOW : -1;
    if (show < 0) return MCIERR_BAD_CONSTANT;
    if (m_pMovie->Window()) ShowWindow(m_pMovie->Window(), show);
  }
  return any ? 0 : MCIERR_MISSING_PARAMETER;
}

// The palette is used from the next drawing on; 0 makes the movie draw without one.
DWORD CAviVideoDevice::SetVideo(const Command& c) {
  if (!c.Has("palette")) return MCIERR_UNRECOGNIZED_KEYWORD;
  auto to = c.ValueOf("to");
  long n = 0;
  if (!to || !ToNumber(*to, n)) return MCIERR_BAD_INTEGER;
  m_pMovie->SetPalette(reinterpret_cast<HPALETTE>(intptr_t(n)));
  return 0;
}

DWORD CAviVideoDevice::Set(const Command& c) {
  if (c.Has("time")) {
    auto f = c.ValueOf("format");
    if (!f) return MCIERR_MISSING_PARAMETER;
    if (Same(*f, "ms") || Same(*f, "milliseconds")) m_bTimeMs = true;
    else if (Same(*f, "frames")) m_bTimeMs = false;
    else return MCIERR_BAD_TIME_FORMAT;
    return 0;
  }
  if (c.Has("seek")) {
    auto v = c.ValueOf("exactly");
    if (!v || !(Same(*v, "on") || Same(*v, "off"))) return MCIERR_MISSING_PARAMETER;
    m_bSeekExactly = Same(*v, "on");
    return 0;
  }
  if (c.Has("audio")) {
    const bool on = c.Has("on"), off = c.Has("off");
    if (on == off) return MCIERR_MISSING_PARAMETER;
    // The flag is read when a play starts its sound; sound already queued goes on.
    m_pMovie->SetSoundOn(on);
    return 0;
  }
  return MCIERR_UNRECOGNIZED_KEYWORD;
}

// Every check comes before EndNotify, so a refused seek leaves a running play and its request
// alone. "end" is one past the last frame, which draws the last one.
DWORD CAviVideoDevice::Seek(const Command& c) {
  auto to = c.ValueOf("to");
  LONG frame = 0;
  if (c.Has("start") || (to && Same(*to, "start"))) frame = 0;
  else if (c.Has("end") || (to && Same(*to, "end"))) frame = m_pMovie->Frames();
  else if (!to) return MCIERR_MISSING_PARAMETER;
  else if (!ToFrame(*to, frame)) return MCIERR_BAD_INTEGER;
  if (frame > m_pMovie->Frames()) return MCIERR_OUTOFRANGE;
  EndNotify(MCI_NOTIFY_ABORTED);
  m_bPaused = false;
  m_pMovie->Seek(frame);
  return 0;
}

DWORD CAviVideoDevice::Put(const Command& c) {
  if (!c.Has("destination")) return MCIERR_UNRECOGNIZED_KEYWORD;
  if (!c.Has("at")) {
    m_pMovie->SetDestination(RECT{0, 0, m_pMovie->Width(), m_pMovie->Height()});
    return 0;
  }
  // "at X Y W H": the four words after "at".
  size_t i = 0;
  while (i < c.words.size() && !Same(c.words[i], "at")) ++i;
  long v[4];
  for (int k = 0; k < 4; ++k) {
    if (i + 1 + size_t(k) >= c.words.size()) return MCIERR_MISSING_PARAMETER;
    if (!ToNumber(c.words[i + 1 + size_t(k)], v[k])) return MCIERR_BAD_INTEGER;
  }
  if (v[2] <= 0 || v[3] <= 0) return MCIERR_OUTOFRANGE;
  // Width and height become edges: "at 10 20 160 120" gives left 10, top 20, right 170, bottom
  // 140.
  m_pMovie->SetDestination(RECT{int(v[0]), int(v[1]), int(v[0] + v[2]), int(v[1] + v[3])});
  return 0;
}

DWORD CAviVideoDevice::Where(const Command& c, Reply& reply) {
  RECT r = m_pMovie->Destination();
  if (c.Has("source")) r = RECT{0, 0, m_pMovie->Width(), m_pMovie->Height()};
  else if (!c.Has("destination")) return MCIERR_MISSING_PARAMETER;
  reply.text = std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) +
               " " + std::to_string(r.bottom - r.top);
  return 0;
}

// Only the first word is looked at, so "time format" is matched by "time". "frame" answers in
// frames per thousand seconds: 40 ms a frame gives 25000.
DWORD CAviVideoDevice::Status(const Command& c, Reply& reply) {
  if (c.words.empty()) return MCIERR_MISSING_PARAMETER;
  const std::string& item = c.words[0];
  if (Same(item, "length")) reply.text = FromFrame(m_pMovie->Frames());
  else if (Same(item, "position")) reply.text = FromFrame(m_pMovie->Position());
  else if (Same(item, "mode")) reply.text = m_pMovie->Playing() ? "playing" : m_bPaused ? "paused" : "stopped";
  else if (Same(item, "ready")) reply.text = "true";
  else if (Same(item, "time")) reply.text = m_bTimeMs ? "milliseconds" : "frames";
  else if (Same(item, "window")) reply.text = std::to_string(intptr_t(m_pMovie->Window()));
  else if (Same(item, "frame")) reply.text = std::to_string(std::llround(1000000.0 / m_pMovie->FrameMs()));
  else return MCIERR_UNRECOGNIZED_KEYWORD;
  return 0;
}

DWORD CAviVideoDevice::Play(const Command& c, Reply& reply) {
  LONG from = m_pMovie->Position(), to = m_pMovie->Frames();
  if (auto f = c.ValueOf("from")) {
    if (!ToFrame(*f, from)) return MCIERR_BAD_INTEGER;
  }
  if (auto t = c.ValueOf("to")) {
    if (!ToFrame(*t, to)) return MCIERR_BAD_INTEGER;
  }
  if (from > m_pMovie->Frames() || to > m_pMovie->Frames() || to < from) return MCIERR_OUTOFRANGE;
  if (from >= m_pMovie->Frames()) from = 0;  // played to its end before: from the start
  // The old request must be answered before m_hwndNotify takes the new window, or the new one
  // would get the old play's message.
  EndNotify(MCI_NOTIFY_SUPERSEDED);
  m_bPaused = false;
  if (c.notify) {
    m_hwndNotify = c.callback;
    reply.notifyLater = true;
  }
  // The movie's Stop drops this callback uncalled, so the handlers that stop a play call EndNotify
  // themselves.
  m_pMovie->Play(from, to, [this](bool ok) { EndNotify(ok ? MCI_NOTIFY_SUCCESSFUL : MCI_NOTIFY_FAILURE); });
  return 0;
}

DWORD CAviVideoDevice::Stop(const Command&) {
  m_pMovie->Stop();
  m_bPaused = false;
  EndNotify(MCI_NOTIFY_ABORTED);
  return 0;
}

// Playing is read before Stop clears it. A second pause keeps the paused mode, while pausing a
// stopped movie leaves it stopped.
DWORD CAviVideoDevice::Pause(const Command&) {
  const bool was = m_pMovie->Playing();
  m_pMovie->Stop();
  m_bPaused = was || m_bPaused;
  EndNotify(MCI_NOTIFY_ABORTED);
  return 0;
}

}  // namespace media
