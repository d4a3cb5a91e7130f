// Kept apart from the Win16 headers: the FAT ioctl numbers are defined here from the
// kernel interface so its attribute names do not meet ours.
#include "fat_attributes.h"

#include <linux/ioctl.h>
#include <linux/types.h>
#include <sys/ioctl.h>

namespace platform::kernel {
namespace {

constexpr unsigned long kGetAttributes = _IOR('r', 0x10, __u32);
constexpr unsigned long kSetAttributes = _IOW('r', 0x11, __u32);

}  // namespace

bool GetFatAttributes(int fd, uint32_t& attributes) {
  __u32 a = 0;
  if (ioctl(fd, kGetAttributes, &a) != 0) return false;
  attributes = a;
  return true;
}

bool SetFatAttributes(int fd, uint32_t attributes) {
  __u32 a = attributes;
  return ioctl(fd, kSetAttributes, &a) == 0;
}

}  // namespace platform::kernel
