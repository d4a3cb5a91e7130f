// Where the readers of outside input (bitmap files, mask files, card blocks) get their
// bytes: an open file or a buffer in memory. Every read says whether it got all bytes.
#pragma once

#include <win16/kernel.h>

#include <cstddef>
#include <cstdint>

namespace dibio {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() = 0;
  // False unless all n bytes at offset were read.
  virtual bool ReadAt(uint64_t offset, void* dst, uint64_t n) = 0;
};

class FileSource : public ByteSource {
 public:
  explicit FileSource(HFILE hFile) : m_hFile(hFile) {}
  uint64_t Size() override;
  bool ReadAt(uint64_t offset, void* dst, uint64_t n) override;

 private:
  HFILE m_hFile;
  int64_t m_lSize = -1;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const BYTE* data, size_t size) : m_pData(data), m_nSize(size) {}
  uint64_t Size() override { return m_nSize; }
  bool ReadAt(uint64_t offset, void* dst, uint64_t n) override;

 private:
  const BYTE* m_pData;
  size_t m_nSize;
};

// Writes all n bytes at the file's current position; false on a short write.
bool WriteAll(HFILE hFile, const void* src, uint64_t n);

}  // namespace dibio
