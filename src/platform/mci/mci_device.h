// The devices behind mciSendString. A device type (for example "avivideo") registers a
// factory; each "open" makes one device object, which receives the commands sent to
// its name or alias until "close" deletes it.
//
// The platform parses the command string, keeps the table of open devices, handles
// open, close and "close all", and posts the notification of a command that finished
// at once. Every other verb goes to the device.
#pragma once

#include <win16/mmsystem.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::mci {

// One command string, split into words.
struct Command {
  std::string verb;                // lower case: "open", "play", "status" ...
  std::string device;              // the device word as written (quotes removed)
  std::vector<std::string> words;  // the words after it, without "notify" and "wait"
  bool notify = false;
  bool wait = false;
  HWND callback = nullptr;
  UINT deviceId = 0;  // the device the command is for (0 while opening)

  // Whether a word equals the keyword (case-insensitively).
  bool Has(std::string_view keyword) const;
  // The word after the keyword; nullopt when the keyword is absent or last.
  std::optional<std::string> ValueOf(std::string_view keyword) const;
};

struct Reply {
  std::string text;          // the return string
  bool notifyLater = false;  // the device posts MM_MCINOTIFY itself when it is done
};

class Device {
 public:
  virtual ~Device() = default;
  // Opens the device on a file (element empty: the device alone). command holds the
  // open command's words (type, alias and the device's own options).
  virtual DWORD Open(const std::string& element, const Command& command) = 0;
  // Any verb other than open and close.
  virtual DWORD Execute(const Command& command, Reply& reply) = 0;
};

struct DeviceType {
  std::string name;                     // "avivideo"
  std::vector<std::string> extensions;  // file extensions that choose it, lower case ("avi")
  std::function<std::unique_ptr<Device>()> make;
};

// Registers a device type; one of the same name is replaced.
void RegisterDeviceType(DeviceType type);
void UnregisterDeviceType(const std::string& name);
// Closes every open device (program end, tests).
void CloseAllDevices();

// Posts MM_MCINOTIFY (flag: MCI_NOTIFY_...) for a device to a callback window.
void PostNotify(HWND callback, UINT flag, UINT deviceId);

}  // namespace platform::mci
