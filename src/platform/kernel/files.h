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

// Applies the DOS attribute bits a file can have (read-only, hidden, system,
// archive) to an open descriptor: read-only through the write permission bits, the
// rest for real on FAT and accepted elsewhere.
bool ApplyAttributes(int fd, UINT attributes);
// The DOS attribute bits of an open descriptor.
UINT ReadAttributes(int fd);

}  // namespace platform::kernel
