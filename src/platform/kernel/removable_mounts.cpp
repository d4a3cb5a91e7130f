/*
 * Answers whether a host path sits on a disk the Linux kernel marks as removable. The mount
 * table's text becomes a list of entries, the entry covering the path is picked, and its device
 * number leads to flag files in sysfs. The steps share no state and pass everything through
 * arguments and results; only the last function ties them to the real /proc and /sys. A file that
 * cannot be read counts as "not removable".
 */
#include "removable_mounts.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace platform::kernel {
namespace {

// The table writes a blank, tab, newline and backslash in a path as \ooo (octal).
std::string Unescape(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // An escape needs three characters after the backslash. "\040" gives 4 << 3 = 32, a blank; a
    // backslash without three octal digits is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size()) {
      std::string_view code = field.substr(i + 1, 3);
      bool octal = true;
      for (char c : code) octal = octal && c >= '0' && c <= '7';
      if (octal) {
        out += char(((code[0] - '0') << 6) | ((code[1] - '0') << 3) | (code[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// "1" (with or without a line end) in a sysfs attribute file.
bool FlagSet(const std::string& path) {
  std::string text;
  return ReadFile(path, text) && !text.empty() && text[0] == '1';
}

bool Exists(const std::string& path) {
  std::ifstream in(path);
  return bool(in);
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> out;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // mount id, parent id, major:minor, root, mount point, ...
    std::vector<std::string_view> fields;
    while (!line.empty() && fields.size() < 5) {
      size_t blank = line.find(' ');
      std::string_view f = line.substr(0, blank);
      if (!f.empty()) fields.push_back(f);
      line = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    }
    if (fields.size() < 5) continue;
    MountEntry m;
    std::string device(fields[2]);
    char rest = 0;
    // The trailing %c catches leftovers: "8:1" converts two items and passes, "8:1x" converts
    // three and is skipped.
    if (std::sscanf(device.c_str(), "%u:%u%c", &m.major, &m.minor, &rest) != 2) continue;
    m.mountPoint = Unescape(fields[4]);
    if (m.mountPoint.empty() || m.mountPoint[0] != '/') continue;
    out.push_back(std::move(m));
  }
  return out;
}

// The result points into mounts, so it is valid only while that vector lives unchanged.
const MountEntry* MountHolding(const std::vector<MountEntry>& mounts, std::string_view hostPath) {
  const MountEntry* best = nullptr;
  for (const MountEntry& m : mounts) {
    std::string_view p = m.mountPoint;
    // The '/' check keeps "/mnt/usb" from claiming "/mnt/usb2/a". The root needs its own case,
    // since its only slash is already part of the prefix.
    bool holds = p == "/" || hostPath == p ||
                 (hostPath.size() > p.size() && hostPath.substr(0, p.size()) == p && hostPath[p.size()] == '/');
    if (!holds) continue;
    if (!best || p.size() >= best->mountPoint.size()) best = &m;
  }
  return best;
}

bool BlockDeviceRemovable(const std::string& sysRoot, unsigned major, unsigned minor) {
  if (major == 0) return false;  // no block device behind the mount
  // This sysfs entry is a link to the device's own folder, so the "/.." used below climbs from the
  // link's target, not from dev/block.
  std::string dev = sysRoot + "/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
  if (FlagSet(dev + "/removable")) return true;
  // A partition keeps the flag in its disk's folder, the one above it.
  return Exists(dev + "/partition") && FlagSet(dev + "/../removable");
}

bool OnRemovableDisk(std::string_view hostPath) {
  std::string table;
  if (!ReadFile("/proc/self/mountinfo", table)) return false;
  std::vector<MountEntry> mounts = ParseMountInfo(table);
  const MountEntry* m = MountHolding(mounts, hostPath);
  return m && BlockDeviceRemovable("/sys", m->major, m->minor);
}

}  // namespace platform::kernel
