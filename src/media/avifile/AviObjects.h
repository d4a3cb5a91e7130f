// The objects behind PAVIFILE and PAVISTREAM. A file is opened for reading (parsed at
// once) or created for writing; its streams hold a reference to it, and the file is
// written when the last reference to it goes.
#pragma once

#include "media/avifile/AviLayout.h"
#include "media/avifile/AviWriter.h"

#include <memory>
#include <string>

struct AviStreamObject {
  virtual ~AviStreamObject() = default;
  ULONG_PTR refs = 1;

  virtual HRESULT Info(AVISTREAMINFO& info) = 0;
  virtual HRESULT ReadFormat(LONG pos, void* buffer, LONG* size) = 0;
  virtual HRESULT SetFormat(LONG pos, const void* format, LONG size) = 0;
  virtual HRESULT Read(LONG start, LONG samples, void* buffer, LONG size, LONG* bytes,
                       LONG* samplesRead) = 0;
  virtual HRESULT Write(LONG start, LONG samples, const void* buffer, LONG size, DWORD flags,
                        LONG* samplesWritten, LONG* bytesWritten) = 0;
  virtual bool IsKeyFrame(LONG pos) = 0;
  // Called once, before the last reference goes (a compressed stream finishes here).
  virtual void Finish() {}
};

struct AviFileObject {
  ULONG_PTR refs = 1;
  bool writing = false;
  std::string hostPath;
  std::FILE* in = nullptr;  // reading
  media::avi::FileLayout layout;
  std::unique_ptr<media::avi::AviWriter> writer;
  HRESULT finishResult = AVIERR_OK;

  ~AviFileObject();
};

namespace media::avi {

// A stream of a file: reads its chunks, or (file being written) appends to them.
class FileStream : public AviStreamObject {
 public:
  FileStream(AviFileObject* file, int index);  // takes a reference to the file
  ~FileStream() override;

  HRESULT Info(AVISTREAMINFO& info) override;
  HRESULT ReadFormat(LONG pos, void* buffer, LONG* size) override;
  HRESULT SetFormat(LONG pos, const void* format, LONG size) override;
  HRESULT Read(LONG start, LONG samples, void* buffer, LONG size, LONG* bytes,
               LONG* samplesRead) override;
  HRESULT Write(LONG start, LONG samples, const void* buffer, LONG size, DWORD flags,
                LONG* samplesWritten, LONG* bytesWritten) override;
  bool IsKeyFrame(LONG pos) override;

  StreamLayout& Layout() { return file_->layout.streams[size_t(index_)]; }
  AviFileObject* File() { return file_; }

 private:
  AviFileObject* file_;
  int index_;
};

// Drops a reference to a stream; the last one finishes and deletes it.
ULONG_PTR ReleaseStream(AviStreamObject* stream);
// Drops a reference to a file; the last one writes it (when it is being written).
void ReleaseFile(AviFileObject* file);

}  // namespace media::avi
