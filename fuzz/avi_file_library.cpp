// Fuzz target: AVI files from outside through the AVI file library. The input is
// written to a file and opened; every stream's information, format and samples are
// read, and every video frame is decoded (the decoders see damaged frames as they come).
#include "platform/kernel/dos_path.h"

#include <win16/vfw.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string host = "/tmp/fuzz_avi_" + std::to_string(getpid()) + ".avi";
  std::FILE* f = std::fopen(host.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::string dos;
  if (!platform::dos::HostToDos(host, dos)) return 0;
  PAVIFILE file = nullptr;
  if (AVIFileOpen(&file, dos.c_str(), OF_READ, nullptr) != AVIERR_OK) return 0;
  std::vector<BYTE> buffer(1 << 16);
  for (DWORD type : {streamtypeVIDEO, streamtypeAUDIO}) {
    PAVISTREAM s = nullptr;
    if (AVIFileGetStream(file, &s, type, 0) != AVIERR_OK) continue;
    AVISTREAMINFO info;
    AVIStreamInfo(s, &info, sizeof info);
    LONG n = LONG(buffer.size());
    AVIStreamReadFormat(s, 0, buffer.data(), &n);
    const LONG start = AVIStreamStart(s), length = AVIStreamLength(s);
    for (LONG i = start; i < start + length && i < start + 64; ++i) {
      LONG bytes = 0, samples = 0;
      AVIStreamRead(s, i, 1, buffer.data(), LONG(buffer.size()), &bytes, &samples);
    }
    if (type == streamtypeVIDEO) {
      if (PGETFRAME g = AVIStreamGetFrameOpen(s, nullptr)) {
        for (LONG i = start; i < start + length && i < start + 16; ++i) AVIStreamGetFrame(g, i);
        AVIStreamGetFrame(g, start);
        AVIStreamGetFrameClose(g);
      }
    }
    AVIStreamRelease(s);
  }
  AVIFileRelease(file);
  return 0;
}
