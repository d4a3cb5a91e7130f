/*
 * Builds the pictures, scan masks and image blocks that the imaging tests feed in, and reads
 * pixels and runs back as plain values to compare. PixelAt and RunsOf undo the packing of MakeDib
 * and MakeMask, so a test can state its contents without knowing the bit layout. ScratchDir gives
 * each test a host folder that lives as long as the object, and its methods turn a bare file name
 * into a path inside it.
 */
#include "imaging_fixtures.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/kernel/dos_path.h"
#include "support/temp_files.h"

namespace imaging_test {

// Returns null when Create fails, so callers assert on the result before use. A depth other than
// 1, 4, 8 or 24 matches no case and leaves the pixels as Create left them.
std::unique_ptr<CDib> MakeDib(int width, int height, WORD bits,
                              const std::function<uint32_t(int, int)>& fill, int left, int top) {
  auto dib = std::make_unique<CDib>();
  if (!dib->Create(Rect(left, top, left + width, top + height), bits, nullptr)) return nullptr;
  for (int y = 0; y < height; ++y) {
    BYTE* row = dib->Row(y);
    for (int x = 0; x < width; ++x) {
      const uint32_t v = fill(x, y);
      switch (bits) {
        case 1:
          // The leftmost pixel is the high bit: x = 10 is mask 0x20 of byte 1. Zero clears the
          // bit, so earlier contents do not matter.
          if (v) row[x / 8] |= BYTE(0x80 >> (x % 8));
          else row[x / 8] &= BYTE(~(0x80 >> (x % 8)));
          break;
        case 4:
          // Even columns take the high nibble and odd ones the low; the neighbour's nibble is
          // kept.
          row[x / 2] = (x % 2) ? BYTE((row[x / 2] & 0xF0) | (v & 15))
                               : BYTE((row[x / 2] & 0x0F) | ((v & 15) << 4));
          break;
        case 8:
          row[x] = BYTE(v);
          break;
        case 24:
          // Memory order is blue, green, red, so the low byte of 0xRRGGBB goes first.
          row[3 * x] = BYTE(v);
          row[3 * x + 1] = BYTE(v >> 8);
          row[3 * x + 2] = BYTE(v >> 16);
          break;
      }
    }
  }
  return dib;
}

uint32_t PixelAt(const CDib& dib, int x, int y) {
  const BYTE* row = dib.Row(y);
  switch (dib.BitCount()) {
    case 1:
      return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
      return (x % 2) ? (row[x / 2] & 15) : (row[x / 2] >> 4);
    case 8:
      return row[x];
    case 24:
      return row[3 * x] | (row[3 * x + 1] << 8) | (uint32_t(row[3 * x + 2]) << 16);
  }
  return 0;
}

std::unique_ptr<CScanMask> MakeMask(const RECT& rc, const std::vector<std::vector<CScanRun>>& rows) {
  auto mask = std::make_unique<CScanMask>();
  mask->rect = rc;
  // Counts are narrowed to WORD, so rows and runs per row must stay within 65535.
  EXPECT_TRUE(mask->AllocateRows(WORD(rows.size())));
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_TRUE(mask->pScanSequences[i].SetRuns(rows[i].data(), WORD(rows[i].size())));
  }
  return mask;
}

std::vector<std::vector<CScanRun>> RunsOf(const CScanMask& mask) {
  std::vector<std::vector<CScanRun>> rows(mask.nSequences);
  for (int i = 0; i < mask.nSequences; ++i) {
    const CScanSequence& s = mask.pScanSequences[i];
    rows[i].assign(s.pRuns.get(), s.pRuns.get() + s.nRuns);
  }
  return rows;
}

namespace {
// Most significant byte first; the buffer must already reach at + 4.
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = BYTE(v >> (24 - 8 * i));
}
void Put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = BYTE(v >> 8);
  b[at + 1] = BYTE(v);
}
}  // namespace

Bytes BuildBlock(LONG width, LONG height, WORD bits, DWORD compression, DWORD colors,
                 const Bytes& data, DWORD sizeImage) {
  // Zero-filled, so header fields not set below read as 0.
  Bytes b(40 + 4 * size_t(colors));
  Put32(b, 0, 40);                 // biSize
  Put32(b, 4, DWORD(width));       // biWidth
  Put32(b, 8, DWORD(height));      // biHeight
  Put16(b, 12, 1);                 // biPlanes
  Put16(b, 14, bits);              // biBitCount
  Put32(b, 16, compression);       // biCompression
  // The default DWORD(-1) stores the real data size; another value is stored as given, even if it
  // disagrees with the data.
  Put32(b, 20, sizeImage == DWORD(-1) ? DWORD(data.size()) : sizeImage);  // biSizeImage
  Put32(b, 32, colors);            // biClrUsed
  for (DWORD i = 0; i < colors; ++i) {
    // The channels differ so that a swap shows: entry 100 is blue 100, green 44 (300 modulo 256),
    // red 155.
    b[40 + 4 * i] = BYTE(i);       // blue
    b[41 + 4 * i] = BYTE(i * 3);   // green
    b[42 + 4 * i] = BYTE(255 - i); // red
  }
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

ScratchDir::ScratchDir() : m_dir(testfiles::MakeTempDir("mirabel-imaging")) {}

ScratchDir::~ScratchDir() { testfiles::RemoveTree(m_dir); }

std::string ScratchDir::Dos(const std::string& name) const {
  std::string dos;
  EXPECT_TRUE(platform::dos::HostToDos(Host(name), dos)) << Host(name);
  return dos;
}

void ScratchDir::Write(const std::string& name, const Bytes& bytes) const {
  std::ofstream f(Host(name), std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that cannot be opened reads as empty, the same as a file of no bytes.
Bytes ScratchDir::Read(const std::string& name) const {
  std::ifstream f(Host(name), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::vector<std::string> ScratchDir::Names() const {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception. Directory order is unspecified, hence the sort.
  for (const auto& e : std::filesystem::directory_iterator(m_dir, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool HaveTool(const char* name) {
  return RunCommand(std::string("command -v ") + name + " >/dev/null 2>&1");
}

bool RunCommand(const std::string& command) { return std::system(command.c_str()) == 0; }

}  // namespace imaging_test
