// Whether a host folder lies on a removable disk, as the kernel reports it: the mount
// that holds the folder (from the mount table of the process) names a block device, and
// that device, or the disk it is a partition of, has "removable" set to 1 in sysfs.
//
// The readers take the mount table's text and the sysfs folder so that tests can hand
// in their own; OnRemovableDisk uses the running system's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::kernel {

struct MountEntry {
  unsigned major = 0;      // the device the mount comes from; 0 for memory and
  unsigned minor = 0;      // network file systems
  std::string mountPoint;  // absolute host path, with the table's escapes undone
};

// The entries of /proc/self/mountinfo text, in table order; lines that do not parse
// are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// The mount that holds hostPath (absolute, lexically normal): the one with the longest
// mount point that is the path or one of its parents; of equal ones the last (a mount
// made over another hides it). Null when none does.
const MountEntry* MountHolding(const std::vector<MountEntry>& mounts, std::string_view hostPath);

// True when sysfs (sysRoot, normally "/sys") reports the block device major:minor, or
// the whole disk of a partition, as removable.
bool BlockDeviceRemovable(const std::string& sysRoot, unsigned major, unsigned minor);

// The three together for the running system. False when anything cannot be read.
bool OnRemovableDisk(std::string_view hostPath);

}  // namespace platform::kernel
