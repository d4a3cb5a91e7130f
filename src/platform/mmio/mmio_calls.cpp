// The mmio calls: open streams behind small handles, the table of installed I/O
// procedures, and four-character codes.
#include "mmio_stream.h"

#include "../kernel/dos_path.h"

#include <win16/kernel.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace platform::mmio {
namespace {

// Also the highest handle value, since a handle is the index of its slot and slot 0 stays empty.
constexpr size_t kMaxStreams = 0xFFFF;  // handles travel in 16-bit fields
// 268,435,456 bytes, the most that MMIO_ALLOCBUF may ask for.
constexpr LONG kMaxAllocBuffer = 256 << 20;

// The lock guards the table, not the streams. A pointer from Get is used after the lock is
// released and stays good until Take removes that handle; growth of the vector moves only the
// owning pointers.
class StreamTable {
 public:
  StreamTable() { slots_.resize(1); }  // handle value 0 is NULL

  // Takes a stream in and gives its handle (NULL when the table is full).
  // Handles are reused only after every other value was given out, so a stale handle
  // does not reach a newer stream for a long time.
  HMMIO Add(std::unique_ptr<MmioStream> stream) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Until the table has reached full size, each stream gets a new slot even if older ones are
    // free.
    if (slots_.size() <= kMaxStreams) {
      slots_.push_back(std::move(stream));
      return ToHandle(slots_.size() - 1);
    }
    for (size_t n = 0; n < kMaxStreams; ++n) {
      // Steps through 1 to 0xFFFF and back to 1: 5 becomes 6, and 0xFFFF % 0xFFFF + 1 is 1. Slot 0
      // is therefore not handed out.
      cursor_ = cursor_ % kMaxStreams + 1;
      if (!slots_[cursor_]) {
        slots_[cursor_] = std::move(stream);
        return ToHandle(cursor_);
      }
    }
    return nullptr;
  }
  MmioStream* Get(HMMIO h) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t i = reinterpret_cast<uintptr_t>(h);
    return (i > 0 && i < slots_.size()) ? slots_[i].get() : nullptr;
  }
  // Moving the pointer out leaves the slot null, which marks it free and makes a second Take
  // return null. The slot is not erased, because that would shift the other handles.
  std::unique_ptr<MmioStream> Take(HMMIO h) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t i = reinterpret_cast<uintptr_t>(h);
    if (i == 0 || i >= slots_.size()) return nullptr;
    return std::move(slots_[i]);
  }

 private:
  static HMMIO ToHandle(size_t i) { return reinterpret_cast<HMMIO>(i); }
  std::mutex mutex_;
  std::vector<std::unique_ptr<MmioStream>> slots_;
  size_t cursor_ = 0;
};

StreamTable& Streams() {
  static StreamTable table;
  return table;
}

// Guards the map below. It is not recursive, so FindProc, which locks it, must not be called while
// it is held.
std::mutex g_procMutex;
std::map<FOURCC, LPMMIOPROC>& InstalledProcs() {
  static std::map<FOURCC, LPMMIOPROC> procs;
  return procs;
}

// The map is searched first, so a procedure installed under FOURCC_DOS takes the place of the
// built-in DosIOProc.
LPMMIOPROC FindProc(FOURCC fcc) {
  std::lock_guard<std::mutex> lock(g_procMutex);
  auto& procs = InstalledProcs();
  if (auto it = procs.find(fcc); it != procs.end()) return it->second;
  return fcc == FOURCC_DOS ? DosIOProc : nullptr;
}

// A non-null answer for requests that open nothing. It does not come from the stream table and
// must not be used or closed as a handle.
HMMIO Success() { return reinterpret_cast<HMMIO>(uintptr_t(1)); }

// Lets callers store the error and return NULL in one step; the info block is optional.
HMMIO Fail(LPMMIOINFO info, UINT error) {
  if (info) info->wErrorRet = error;
  return nullptr;
}

// The name requests of DOS files: parse, exist, delete. Nothing stays open.
HMMIO NameRequest(LPSTR name, LPMMIOINFO info, DWORD flags) {
  if (!name) return Fail(info, MMIOERR_FILENOTFOUND);
  if (flags & MMIO_PARSE) {
    std::string full;
    // The caller's buffer holds 128 characters.
    if (!dos::FullDosPath(name, full) || full.size() >= 128) return Fail(info, MMIOERR_FILENOTFOUND);
    // Overwrites the caller's name with the full path, terminator included, so the longest path
    // that fits is 127 characters.
    std::memcpy(name, full.c_str(), full.size() + 1);
    return Success();
  }
  if (flags & MMIO_EXIST) {
    dos::HostFile file;
    // A folder of that name counts as not found.
    if (dos::DosToHost(name, file) != dos::PathError::None || !file.exists || file.isFolder)
      return Fail(info, MMIOERR_FILENOTFOUND);
    return Success();
  }
  return DosDelete(name) == 0 ? Success() : Fail(info, MMIOERR_FILENOTFOUND);
}

}  // namespace
}  // namespace platform::mmio

using platform::mmio::MmioStream;
using platform::mmio::Streams;

// Picks the I/O procedure, registers a stream, opens it and then attaches a buffer. Each later
// step that fails undoes the earlier ones and stores its error in wErrorRet.
HMMIO WINAPI mmioOpen(LPSTR szFileName, LPMMIOINFO lpmmioinfo, DWORD dwOpenFlags) {
  using namespace platform::mmio;
  MMIOINFO given{};
  if (lpmmioinfo) {
    given = *lpmmioinfo;
    lpmmioinfo->wErrorRet = 0;
  }
  // A procedure given directly wins over a four-character code, and with neither the DOS procedure
  // is used.
  LPMMIOPROC proc = given.pIOProc;
  if (!proc) proc = FindProc(given.fccIOProc ? given.fccIOProc : FOURCC_DOS);
  if (!proc) return Fail(lpmmioinfo, MMIOERR_CANNOTOPEN);
  // Only the DOS procedure has its name requests answered here; any other one receives these flags
  // with its open message.
  if ((dwOpenFlags & (MMIO_PARSE | MMIO_EXIST | MMIO_DELETE)) && proc == DosIOProc)
    return NameRequest(szFileName, lpmmioinfo, dwOpenFlags);
  if (dwOpenFlags & MMIO_GETTEMP) return Fail(lpmmioinfo, MMIOERR_CANNOTOPEN);  // not offered

  // The sizes are checked before the stream exists, so that a bad one fails with nothing to undo.
  LONG bufferSize = 0;
  if (dwOpenFlags & MMIO_ALLOCBUF) {
    bufferSize = given.cchBuffer ? given.cchBuffer : MMIO_DEFAULTBUFFER;
    if (bufferSize < 0 || bufferSize > kMaxAllocBuffer) return Fail(lpmmioinfo, MMIOERR_OUTOFMEMORY);
  } else if (given.pchBuffer && given.cchBuffer < 0) {
    return Fail(lpmmioinfo, MMIOERR_OUTOFMEMORY);
  }

  auto owned = std::make_unique<MmioStream>(given, proc);
  MmioStream* stream = owned.get();
  // The handle is made before the open message is sent, so that the procedure already finds it in
  // hmmio. The raw pointer is kept because ownership passes to the table.
  HMMIO h = Streams().Add(std::move(owned));
  if (!h) return Fail(lpmmioinfo, MMIOERR_OUTOFMEMORY);
  stream->Info().hmmio = h;
  if (MMRESULT r = stream->Open(szFileName, dwOpenFlags); r != MMSYSERR_NOERROR) {
    // The pointer returned by Take is dropped at once, which deletes the stream and frees the
    // handle.
    Streams().Take(h);
    return Fail(lpmmioinfo, r);
  }
  MMRESULT b = MMSYSERR_NOERROR;
  // The buffer comes after Open because it has to start at the position the open left behind.
  if (dwOpenFlags & MMIO_ALLOCBUF) b = stream->SetBuffer(nullptr, bufferSize);
  else if (given.pchBuffer && given.cchBuffer > 0) b = stream->SetBuffer(given.pchBuffer, given.cchBuffer);
  if (b != MMSYSERR_NOERROR) {
    // The procedure has opened its file by now, so it must get a close message before the stream
    // is deleted.
    stream->Close(0);
    Streams().Take(h);
    return Fail(lpmmioinfo, b);
  }
  if (lpmmioinfo) lpmmioinfo->hmmio = h;
  return h;
}

// The handle is gone afterwards even when Close reports an error, so a close cannot be tried
// again.
MMRESULT WINAPI mmioClose(HMMIO hmmio, UINT uFlags) {
  MmioStream* stream = Streams().Get(hmmio);
  if (!stream) return MMSYSERR_INVALHANDLE;
  MMRESULT r = stream->Close(uFlags);  // the procedure may still use the handle meanwhile
  Streams().Take(hmmio);
  return r;
}

LONG WINAPI mmioRead(HMMIO hmmio, HPSTR pch, LONG cch) {
  MmioStream* s = Streams().Get(hmmio);
  return s ? s->Read(pch, cch) : -1;
}

LONG WINAPI mmioWrite(HMMIO hmmio, const char _huge* pch, LONG cch) {
  MmioStream* s = Streams().Get(hmmio);
  return s ? s->Write(pch, cch) : -1;
}

LONG WINAPI mmioSeek(HMMIO hmmio, LONG lOffset, int iOrigin) {
  MmioStream* s = Streams().Get(hmmio);
  return s ? s->Seek(lOffset, iOrigin) : -1;
}

// Hands out the whole block, buffer pointers included. A caller may move pchNext in its copy and
// give it back through mmioSetInfo or mmioAdvance.
MMRESULT WINAPI mmioGetInfo(HMMIO hmmio, LPMMIOINFO lpmmioinfo, UINT) {
  MmioStream* s = Streams().Get(hmmio);
  if (!s) return MMSYSERR_INVALHANDLE;
  if (!lpmmioinfo) return MMSYSERR_INVALPARAM;
  *lpmmioinfo = s->Info();
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mmioSetInfo(HMMIO hmmio, const MMIOINFO FAR* lpmmioinfo, UINT) {
  MmioStream* s = Streams().Get(hmmio);
  if (!s) return MMSYSERR_INVALHANDLE;
  if (!lpmmioinfo) return MMSYSERR_INVALPARAM;
  return s->SetInfo(*lpmmioinfo);
}

MMRESULT WINAPI mmioSetBuffer(HMMIO hmmio, LPSTR pchBuffer, LONG cchBuffer, UINT) {
  MmioStream* s = Streams().Get(hmmio);
  if (!s) return MMSYSERR_INVALHANDLE;
  return s->SetBuffer(pchBuffer, cchBuffer);
}

MMRESULT WINAPI mmioFlush(HMMIO hmmio, UINT uFlags) {
  MmioStream* s = Streams().Get(hmmio);
  if (!s) return MMSYSERR_INVALHANDLE;
  return s->Flush(uFlags);
}

MMRESULT WINAPI mmioAdvance(HMMIO hmmio, LPMMIOINFO lpmmioinfo, UINT uFlags) {
  MmioStream* s = Streams().Get(hmmio);
  if (!s) return MMSYSERR_INVALHANDLE;
  if (lpmmioinfo) {
    // The caller's pchNext and dirty flag go in first, so that bytes it put into the buffer are
    // written before the buffer moves.
    if (MMRESULT r = s->SetInfo(*lpmmioinfo); r != MMSYSERR_NOERROR) return r;
  }
  MMRESULT r = s->Advance(uFlags);
  // Copied back even if Advance failed, so the caller sees the state the stream is really in.
  if (lpmmioinfo) *lpmmioinfo = s->Info();
  return r;
}

// Short strings are filled with blanks and long ones cut at four: "wav" with MMIO_TOUPPER gives
// 'W', 'A', 'V', ' '. A null string gives four blanks.
FOURCC WINAPI mmioStringToFOURCC(LPCSTR sz, UINT uFlags) {
  char c[4] = {' ', ' ', ' ', ' '};
  for (int i = 0; sz && i < 4 && sz[i]; ++i) {
    c[i] = sz[i];
    if ((uFlags & MMIO_TOUPPER) && c[i] >= 'a' && c[i] <= 'z') c[i] = char(c[i] - 'a' + 'A');
  }
  return mmioFOURCC(c[0], c[1], c[2], c[3]);
}

// Installs, removes or finds, tested in that order. Installing over an existing code replaces its
// procedure.
LPMMIOPROC WINAPI mmioInstallIOProc(FOURCC fccIOProc, LPMMIOPROC pIOProc, DWORD dwFlags) {
  using namespace platform::mmio;
  if (dwFlags & MMIO_INSTALLPROC) {
    if (!pIOProc || !fccIOProc) return nullptr;
    std::lock_guard<std::mutex> lock(g_procMutex);
    InstalledProcs()[fccIOProc] = pIOProc;
    return pIOProc;
  }
  if (dwFlags & MMIO_REMOVEPROC) {
    std::lock_guard<std::mutex> lock(g_procMutex);
    auto& procs = InstalledProcs();
    auto it = procs.find(fccIOProc);
    // A null pIOProc removes whatever is installed under the code; otherwise the entry must match,
    // so one user does not remove another's procedure.
    if (it == procs.end() || (pIOProc && it->second != pIOProc)) return nullptr;
    LPMMIOPROC removed = it->second;
    procs.erase(it);
    return removed;
  }
  if (dwFlags & MMIO_FINDPROC) return FindProc(fccIOProc);
  return nullptr;
}

// Only messages of the procedure's own (MMIOM_USER and up) pass: the standard ones
// would move the procedure behind the buffer's back.
LRESULT WINAPI mmioSendMessage(HMMIO hmmio, UINT uMessage, LPARAM lParam1, LPARAM lParam2) {
  MmioStream* s = Streams().Get(hmmio);
  if (!s || uMessage < MMIOM_USER) return -1;
  return s->Send(uMessage, lParam1, lParam2);
}
