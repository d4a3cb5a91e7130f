// The "avivideo" device of the media control interface.
//
// So far it answers opening the device alone ("open avivideo"), which succeeds when
// the decoder the cards' movies need (Cinepak) is there, and closing it. Opening a
// file and the playback commands are not built yet: they answer
// MCIERR_UNSUPPORTED_FUNCTION.
#pragma once

#include "platform/mci/mci_device.h"

namespace media {

class CAviVideoDevice : public platform::mci::Device {
 public:
  DWORD Open(const std::string& element, const platform::mci::Command& command) override;
  DWORD Execute(const platform::mci::Command& command, platform::mci::Reply& reply) override;
};

// Whether the video decoder the device depends on can be had.
bool AviVideoDecoderPresent();

}  // namespace media
