/*
 * Decides which cameras can be used and creates the driver object for one of them. A name set
 * through UseCamera takes precedence over the platform option; Drivers turns it into entries, and
 * MakeDriver goes by an entry's device string.
 */
#include "media/avicap/CaptureDriver.h"

#include <win16/platform.h>

#include <optional>

namespace media::capture {
namespace {

std::optional<std::string>& ChosenCamera() {
  static std::optional<std::string> chosen;
  return chosen;
}

}  // namespace

void UseCamera(const std::string& name) { ChosenCamera() = name; }

std::vector<DriverEntry> Drivers() {
  const std::string camera = ChosenCamera().value_or(platform::CurrentOptions().camera);
  std::vector<DriverEntry> out;
  if (camera == "none") return out;
  if (camera == "test") {
    out.push_back({"Mirabel test camera", "Version 1.0", "test"});
    return out;
  }
  auto add = [&](const std::string& device) {
    std::string card;
    if (ProbeV4l2(device, card)) out.push_back({card + " (V4L2)", device, device});
  };
  if (camera.rfind("v4l2:", 0) == 0) {
    // "v4l2:/dev/video2" leaves "/dev/video2"; if the probe fails, the list stays empty.
    add(camera.substr(5));
    return out;
  }
  for (int i = 0; i < 10 && out.size() < 10; ++i) add("/dev/video" + std::to_string(i));
  return out;
}

std::unique_ptr<CaptureDriver> MakeDriver(const DriverEntry& entry) {
  if (entry.device == "test") return MakeTestDriver();
  return MakeV4l2Driver(entry.device);
}

}  // namespace media::capture
