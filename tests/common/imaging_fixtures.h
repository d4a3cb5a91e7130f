// Small builders for the imaging tests: pictures filled by a function, masks from
// run lists, image blocks in the card's byte order, and a scratch folder on the host
// with the DOS names the kernel calls take.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/Dib.h"
#include "common/ScanMask.h"

namespace imaging_test {

using Bytes = std::vector<BYTE>;

// A DIB of the given size at (left, top); fill(x, y) gives the pixel value of column x
// of memory row y (row 0 at the bottom). 8-bit values for 8-bit DIBs, 0/1 for 1-bit,
// 0..15 for 4-bit, 0xRRGGBB for 24-bit.
std::unique_ptr<CDib> MakeDib(int width, int height, WORD bits,
                              const std::function<uint32_t(int, int)>& fill, int left = 0,
                              int top = 0);
uint32_t PixelAt(const CDib& dib, int x, int y);

// A mask whose row i has the runs rows[i].
std::unique_ptr<CScanMask> MakeMask(const RECT& rc, const std::vector<std::vector<CScanRun>>& rows);
std::vector<std::vector<CScanRun>> RunsOf(const CScanMask& mask);

// The card-file image block of a DIB whose pixel data is given: header fields
// big-endian, then the colour table and the data.
Bytes BuildBlock(LONG width, LONG height, WORD bits, DWORD compression, DWORD colors,
                 const Bytes& data, DWORD sizeImage = DWORD(-1));

// A folder for this test's files, removed afterwards.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  std::string Host(const std::string& name) const { return m_dir + "/" + name; }
  // The same file as a DOS path for the kernel calls.
  std::string Dos(const std::string& name) const;
  void Write(const std::string& name, const Bytes& bytes) const;
  Bytes Read(const std::string& name) const;
  // The names in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string m_dir;
};

bool HaveTool(const char* name);
// Runs a shell command; true on exit status 0.
bool RunCommand(const std::string& command);

inline RECT Rect(int l, int t, int r, int b) { return RECT{l, t, r, b}; }

}  // namespace imaging_test

inline bool operator==(const CScanRun& a, const CScanRun& b) {
  return a.nStart == b.nStart && a.nLength == b.nLength;
}
inline std::ostream& operator<<(std::ostream& os, const CScanRun& r) {
  return os << "(" << r.nStart << "," << r.nLength << ")";
}
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& os, const RECT& r) {
  return os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
