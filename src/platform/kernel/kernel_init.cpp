// Kernel set-up and tear-down, the hand-over to child processes, and the drive and
// module queries.
#include "../platform_internal.h"
#include "clock.h"
#include "dos_path.h"
#include "drive_map.h"
#include "removable_mounts.h"
#include "kernel_state.h"
#include "process_children.h"

#include <win16/kernel.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

extern char** environ;

namespace platform::kernel {
namespace {

std::recursive_mutex g_initMutex;
bool g_initialized = false;
Settings g_settings;

std::string HomeFolder() {
  const char* h = std::getenv("HOME");
  return (h && *h == '/') ? std::string(h) : std::string();
}

std::string DefaultProfilePath() {
  std::string base;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') base = x;
  else if (std::string home = HomeFolder(); !home.empty()) base = home + "/.config";
  else base = "/etc";
  return base + "/mirabel/win.ini";
}

std::string DefaultFloppyFolder() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/')
    return dos::NormalHostPath(std::string(x) + "/mirabel/floppy");
  std::string home = HomeFolder();
  return home.empty() ? std::string() : dos::NormalHostPath(home + "/.local/share/mirabel/floppy");
}

void MakeFolders(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
  }
}

bool Setup(const Options& options, std::string& error) {
  std::lock_guard<std::recursive_mutex> lock(g_initMutex);
  Settings s;
  s.headless = options.headless;
  s.profilePath = options.profilePath.empty() ? DefaultProfilePath()
                                              : dos::NormalHostPath(options.profilePath);
  if (!dos::Drives().Build(options.drives, error)) return false;
  g_settings = s;
  g_initialized = true;
  return true;
}

}  // namespace

void EnsureInitialized() {
  std::lock_guard<std::recursive_mutex> lock(g_initMutex);
  if (g_initialized) return;
  Options defaults;
  ApplyInheritedOptions(defaults);
  std::string error;
  if (!Setup(defaults, error)) {
    // The defaults name no option folders, so this cannot fail on a folder; keep an
    // empty but usable state rather than trying again on every call.
    g_initialized = true;
  }
}

const Settings& CurrentSettings() {
  EnsureInitialized();
  return g_settings;
}

void ApplyInheritedOptions(Options& options) {
  if (const char* h = std::getenv(kHeadlessEnv); h && std::strcmp(h, "1") == 0) options.headless = true;
  if (options.profilePath.empty()) {
    if (const char* p = std::getenv(kProfileEnv); p && *p) options.profilePath = p;
  }
}

std::vector<std::string> ChildEnvironment() {
  const Settings& s = CurrentSettings();
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string_view v = *e;
    bool ours = false;
    for (const char* name : {kDrivesEnv, kHeadlessEnv, kProfileEnv}) {
      size_t n = std::strlen(name);
      if (v.size() > n && v.compare(0, n, name) == 0 && v[n] == '=') ours = true;
    }
    if (!ours) env.emplace_back(v);
  }
  env.push_back(std::string(kDrivesEnv) + "=" + dos::Drives().Encode());
  if (s.headless) env.push_back(std::string(kHeadlessEnv) + "=1");
  env.push_back(std::string(kProfileEnv) + "=" + s.profilePath);
  return env;
}

}  // namespace platform::kernel

namespace platform {

bool InitializeKernel(const Options& options, std::string& error) {
  if (!kernel::Setup(options, error)) return false;
  // Only a program's own start sets the clock; the set-up on first use leaves it alone.
  clock::UseVirtualTime(options.headless);
  // A program run makes its folders at once: T: for the files it keeps there, and the
  // default floppy folder so that drive A: has a disk in it.
  dos::Drives().All();
  dos::Drive a;
  std::string floppy = kernel::DefaultFloppyFolder();
  if (!floppy.empty() && dos::Drives().Get('A', a) && a.root == floppy) kernel::MakeFolders(floppy);
  return true;
}

void ShutdownKernel() {
  kernel::ReleaseInstanceLock();
  kernel::ReapChildren();
  dos::Drives().Clear();
  std::lock_guard<std::recursive_mutex> lock(kernel::g_initMutex);
  kernel::g_initialized = false;
}

}  // namespace platform

BYTE WINAPI GetTempDrive(char) { return BYTE(platform::dos::DriveMap::kTempLetter); }

UINT WINAPI GetDriveType(int nDrive) {
  if (nDrive < 0 || nDrive >= 26) return 0;
  platform::dos::Drive d;
  if (!platform::dos::Drives().Get(char('A' + nDrive), d)) return 0;
  // Marked removable by its mapping, or a folder on a disk the kernel calls removable
  // (a floppy, a memory card, most USB sticks).
  if (d.removable || platform::kernel::OnRemovableDisk(d.realRoot)) return DRIVE_REMOVABLE;
  return DRIVE_FIXED;
}

int WINAPI GetModuleFileName(HINSTANCE, LPSTR lpszFileName, int cbFileName) {
  if (!lpszFileName || cbFileName <= 0) return 0;
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string dos;
  if (n <= 0) return 0;
  buf[n] = '\0';
  if (!platform::dos::HostToDos(buf, dos)) return 0;
  size_t len = std::min(dos.size(), size_t(cbFileName - 1));
  std::memcpy(lpszFileName, dos.data(), len);
  lpszFileName[len] = '\0';
  return int(len);
}
