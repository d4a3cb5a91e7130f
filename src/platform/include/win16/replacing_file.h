// Writing a file so that it is never lost or left half-written: the data goes into a new
// file in the target's folder, which takes the target's name only once it is whole and
// on the disk. Until then the old file (if any) stands untouched; on any failure, and
// when the owner goes away without committing, the new file is removed.
#pragma once

#include <win16/types.h>

#include <string>
#include <string_view>

namespace platform {

// Why a file could not be written. Reason() gives the words for a message.
enum class FileFailure {
  None,
  BadName,      // the path cannot name a file (a character DOS names cannot hold)
  NoDrive,      // the drive letter is not mapped
  NoFolder,     // the folder the file would go into does not exist
  IsFolder,     // the target is a folder
  NotAFile,     // the target is a device, a pipe or a socket
  ReadOnly,     // the target is read-only, or the folder cannot be written
  DiskFull,     // no room left on the disk
  WriteFailed,  // any other failure to write, flush, close or rename
  Unfinished,   // the caller gave up before committing (see Abandon)
};
const char* Describe(FileFailure failure);

class ReplacingFile {
 public:
  // Flags for Begin.
  static constexpr unsigned kExecutable = 1;  // the file may be run (x where r is allowed)

  ReplacingFile() = default;
  ~ReplacingFile();  // Abandon() unless committed
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the new file beside the target (which need not exist yet), open for reading
  // and writing at position 0. An existing target's permission bits carry over;
  // attributes (ATTR_READONLY, ATTR_HIDDEN ...) apply to the new file as _lcreat applies
  // them. False (and Failure() says why) when the target cannot be replaced at all.
  bool Begin(std::string_view dosTarget, unsigned flags = 0, UINT attributes = 0);

  // The kernel handle of the new file: _lwrite, _hwrite, _llseek and _lread work on it,
  // and mmioOpen takes it (no name, adwInfo[0] = handle; close the stream with
  // MMIO_FHOPEN). HFILE_ERROR before Begin and after Commit or Abandon.
  HFILE Handle() const { return handle_; }
  // The DOS path of the new file, for code that must open it again by name (the handle
  // is closed first with CloseHandle). The host path of the target, for messages.
  const std::string& NewDosPath() const { return newDosPath_; }
  const std::string& TargetHostPath() const { return targetHost_; }

  // Closes the handle without committing (for code that reopens the file by name).
  // Its write errors are kept for Commit. False when the close itself failed.
  bool CloseHandle();
  // Flushes the new file to the disk, closes it and renames it over the target. False
  // when anything written to the handle failed or any of these steps fails: the new
  // file is then removed and the target is as it was.
  bool Commit();
  // Removes the new file; the target is as it was.
  void Abandon();

  // The failure a write through the handle has met so far; None while all went through.
  FileFailure WriteFailure() const;

  bool IsOpen() const { return !newHost_.empty(); }
  bool Committed() const { return committed_; }
  FileFailure Failure() const { return failure_; }
  // Describe(Failure()).
  const char* Reason() const { return Describe(failure_); }

 private:
  bool Fail(FileFailure failure);

  HFILE handle_ = HFILE_ERROR;
  std::string newHost_;     // host path of the new file; empty when there is none
  std::string newDosPath_;  // its DOS path
  std::string targetHost_;  // host path of the target
  int slot_ = -1;           // its entry in the list removed on a fatal signal
  int writeErrno_ = 0;      // the first failure the handle saw (CloseHandle keeps it)
  bool committed_ = false;
  FileFailure failure_ = FileFailure::None;
};

// True when both DOS paths name the same existing file (through any path or link).
bool SameFile(std::string_view dosA, std::string_view dosB);

}  // namespace platform
