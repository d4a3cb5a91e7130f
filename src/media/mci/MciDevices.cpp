/*
 * Registers the avivideo device type for avi, with a factory making a new CAviVideoDevice per
 * call.
 */
#include "media/mci/MciDevices.h"

#include "media/mci/AviVideoDevice.h"

namespace media {

void RegisterMciDevices() {
  platform::mci::RegisterDeviceType(platform::mci::DeviceType{
      "avivideo", {"avi"}, [] { return std::make_unique<CAviVideoDevice>(); }});
}

}  // namespace media
