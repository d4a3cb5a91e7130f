// The DOS drives of the process: which host folder each drive letter stands for.
//
// Defaults: Z: = "/", C: = $HOME, A: = $XDG_DATA_HOME/mirabel/floppy (removable) and
// T: = a private folder (mode 0700) made for this process and removed when it ends.
// A parent hands its map to the programs it starts (kDrivesEnv), so both see the same
// files under the same names; a child never removes the T: folder it was handed. The
// T: folder of a process that was killed is removed by the next process that makes one.
// --drive options replace single letters on top of that.
#pragma once

#include <win16/platform.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dos {

struct Drive {
  char letter = 0;
  std::string root;      // absolute host folder, lexically normal ("/" or "/a/b")
  std::string realRoot;  // root with symbolic links worked out (== root when it cannot be)
  bool removable = false;
  bool temporary = false;  // the temporary drive (GetTempDrive)
};

class DriveMap {
 public:
  static constexpr char kTempLetter = 'T';

  // Builds the map from the defaults, the inherited environment and the options.
  // Fails (with a one-line reason) on an option that names no usable folder.
  bool Build(const std::vector<DriveMapping>& options, std::string& error);
  // Removes the T: folder when this process made it, and forgets the map.
  void Clear();

  // A copy of the drive (letter in either case); false when the letter is not mapped.
  // The temporary folder is made on first use.
  bool Get(char letter, Drive& out);
  // Every mapped drive, in letter order (the temporary folder made if needed).
  std::vector<Drive> All();
  // The map as the environment variable carries it.
  std::string Encode();
  // Reads what Encode wrote; entries that do not parse are dropped.
  static std::vector<Drive> Decode(std::string_view text);

  // The host folder of T: when this process owns it (empty otherwise); for tests.
  std::string OwnedTempFolder();

 private:
  bool EnsureTempFolder();  // lock held
  void RemoveOwnedTemp();   // lock held

  std::mutex mutex_;
  std::vector<Drive> drives_;  // sorted by letter
  bool built_ = false;
  std::string ownedTemp_;     // host folder of T: made here
  int ownerPid_ = 0;          // the process that made it
  int tempLock_ = -1;         // held on the lock file inside it while this process lives
  int tempSignalSlot_ = -1;   // its entry in the list removed on a fatal signal
};

DriveMap& Drives();

// Lexical clean-up of an absolute host path: no "." or "..", no doubled or trailing
// slashes. A relative path is taken relative to the host working directory.
std::string NormalHostPath(std::string_view path);

}  // namespace platform::dos
