#include "media/mci/AviVideoDevice.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace media {

bool AviVideoDecoderPresent() { return avcodec_find_decoder(AV_CODEC_ID_CINEPAK) != nullptr; }

DWORD CAviVideoDevice::Open(const std::string& element, const platform::mci::Command&) {
  if (!AviVideoDecoderPresent()) return MCIERR_CANNOT_LOAD_DRIVER;
  if (!element.empty()) return MCIERR_UNSUPPORTED_FUNCTION;
  return 0;
}

DWORD CAviVideoDevice::Execute(const platform::mci::Command&, platform::mci::Reply&) {
  return MCIERR_UNSUPPORTED_FUNCTION;
}

}  // namespace media
