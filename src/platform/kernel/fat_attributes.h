// DOS attribute bits stored for real on a FAT file system (vfat or msdos mounts).
#pragma once

#include <cstdint>

namespace platform::kernel {

// False when the file system keeps no DOS attributes (anything but FAT).
bool GetFatAttributes(int fd, uint32_t& attributes);
bool SetFatAttributes(int fd, uint32_t attributes);

}  // namespace platform::kernel
