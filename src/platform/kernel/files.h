// The file handles of _lopen, _lcreat and OpenFile: small numbers for host files.
#pragma once

#include <win16/kernel.h>

#include <string>
#include <string_view>

namespace platform::kernel {

// Opens the file a DOS path names. ofMode: OF_READ, OF_WRITE or OF_READWRITE, with
// OF_CREATE to create or truncate it (OF_WRITE: for writing only, else for reading
// and writing);
// share bits are accepted and ignored. attributes (ATTR_READONLY, ATTR_HIDDEN ...)
// apply to a created file. On failure returns HFILE_ERROR and sets dosError.
HFILE OpenDosFile(std::string_view dosPath, UINT ofMode, UINT attributes, UINT& dosError);

// The host descriptor behind a handle; -1 for a handle that is not open.
int HostDescriptor(HFILE hf);
// The host error (errno) of the first write through the handle that failed; 0 when
// every write so far went through, or for a handle that is not open.
int HandleWriteError(HFILE hf);
// Adds a descriptor opened elsewhere to the handle table; HFILE_ERROR when it is full.
HFILE AdoptDescriptor(int fd);

// A failure the file layer makes up, so that tests see a full disk on any machine.
// Counting starts when it is set; it holds for every handle.
struct FileFault {
  enum Kind {
    None,
    Write,  // writes stop after afterBytes bytes: the rest fails as on a full disk
    Close,  // once afterBytes bytes are written, closing a handle that wrote fails
  };
  Kind kind = None;
  long long afterBytes = 0;
};
// The environment variable that sets a fault at start: "write:N" or "close:N".
inline constexpr const char kFileFaultEnv[] = "MIRABEL_FILE_FAULT";
void SetFileFault(const FileFault& fault);
// Parses the environment variable's value; false when it is not one.
bool ParseFileFault(std::string_view text, FileFault& out);

// Applies the DOS attribute bits a file can have (read-only, hidden, system,
// archive) to an open descriptor: read-only through the write permission bits, the
// rest for real on FAT and accepted elsewhere.
bool ApplyAttributes(int fd, UINT attributes);
// The DOS attribute bits of an open descriptor.
UINT ReadAttributes(int fd);

}  // namespace platform::kernel
