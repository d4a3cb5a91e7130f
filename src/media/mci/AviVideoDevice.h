// The "avivideo" device of the media control interface. Opened alone ("open
// avivideo") it answers whether movies can be played; opened on an AVI file it plays
// it into a window:
//   window A handle H [state hide|show]     setvideo A palette handle to P
//   set A time format ms|frames             set A seek exactly on|off
//   set A audio all on|off                  seek A to start|end|N
//   put A destination [at X Y W H]          where A destination
//   status A length|position|mode|time format|window handle|ready
//   play A [from N] [to N] [notify]         pause A / resume A / stop A
// "play ... notify" posts MM_MCINOTIFY when the movie has played (MCI_NOTIFY_
// SUCCESSFUL), cannot go on (MCI_NOTIFY_FAILURE), or is stopped, played again or
// closed first (MCI_NOTIFY_ABORTED).
#pragma once

#include "media/mci/AviPlayback.h"
#include "platform/mci/mci_device.h"

#include <memory>

namespace media {

class CAviVideoDevice : public platform::mci::Device {
 public:
  ~CAviVideoDevice() override;
  DWORD Open(const std::string& element, const platform::mci::Command& command) override;
  DWORD Execute(const platform::mci::Command& command, platform::mci::Reply& reply) override;

 private:
  using Command = platform::mci::Command;
  using Reply = platform::mci::Reply;
  DWORD Window(const Command& c);
  DWORD SetVideo(const Command& c);
  DWORD Set(const Command& c);
  DWORD Seek(const Command& c);
  DWORD Put(const Command& c);
  DWORD Where(const Command& c, Reply& reply);
  DWORD Status(const Command& c, Reply& reply);
  DWORD Play(const Command& c, Reply& reply);
  DWORD Stop(const Command& c);
  DWORD Pause(const Command& c);

  // A position word in the current time format, as a frame.
  bool ToFrame(const std::string& word, LONG& frame) const;
  std::string FromFrame(LONG frame) const;
  // Ends a pending "play ... notify" with this flag.
  void EndNotify(UINT flag);

  std::unique_ptr<CAviPlayback> m_pMovie;  // null when opened without a file
  UINT m_nDeviceId = 0;
  bool m_bTimeMs = false;  // time format ms, else frames
  bool m_bSeekExactly = true;
  bool m_bPaused = false;
  HWND m_hwndNotify = nullptr;  // the window of a pending "play ... notify"
};

// Whether the video decoder the device depends on can be had.
bool AviVideoDecoderPresent();

}  // namespace media
