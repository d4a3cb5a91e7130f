// zinnia extract CARD --block OFFSET:SIZE --kind image|mask|bytes -o OUT
//
// Takes one data block out of a card: an image block becomes an 8-bit BMP file (a
// 24-bit block stays 24-bit, as no palette belongs to it), a mask block a mask file,
// and bytes are copied as they stand. Offsets are absolute in the file that holds the
// card, as the card's block references give them.
#include "zinnia/commands.h"
#include "zinnia/text_output.h"

#include <util/endian.h>
#include <win16/kernel.h>
#include <win16/replacing_file.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "card/CardFile.h"
#include "card/CardFormatError.h"
#include "common/Dib.h"
#include "common/ScanMask.h"

#include <win16/dos_paths.h>

namespace zinnia {
namespace {

const char kUsage[] = "usage: zinnia extract CARD --block OFFSET:SIZE --kind image|mask|bytes -o OUT\n";

int Usage(const char* why, const std::string& what = "") {
  std::fprintf(stderr, "zinnia extract: %s%s\n%s", why, what.c_str(), kUsage);
  return 2;
}

int Refuse(const std::string& why) {
  std::fprintf(stderr, "zinnia extract: %s\n", why.c_str());
  return 1;
}

// A decimal number, or hexadecimal after "0x", that fits in 32 bits.
bool ParseNumber(const std::string& s, DWORD* out) {
  int64_t v = 0;
  if (!zinnia::ParseNumber(s, 0, 0xFFFFFFFFll, v)) return false;
  *out = DWORD(v);
  return true;
}

// The output file: written under a new name beside OUT and put in its place only when
// whole, so that a failure leaves whatever stood at OUT.
class Output {
 public:
  bool Begin(const std::string& dosPath) { return m_file.Begin(dosPath); }
  bool Write(const void* p, size_t n) {
    return m_ok = m_ok && _hwrite(m_file.Handle(), static_cast<const BYTE*>(p), long(n)) == long(n);
  }
  // Puts the file in place; true when everything was written (a failed write fails
  // the commit and the new file is removed).
  bool Finish() { return m_file.Commit(); }
  const char* Reason() const { return m_file.Reason(); }

 private:
  platform::ReplacingFile m_file;
  bool m_ok = true;
};

// An 8-bit copy of a 1-bit picture (index 0 or 1, the same two colours).
std::unique_ptr<CDib> Expand1To8(const CDib& src) {
  auto out = std::make_unique<CDib>();
  if (!out->Create(src.rect, 8, nullptr)) return nullptr;
  out->pColors[0] = src.pColors[0];
  out->pColors[1] = src.pColors[1];
  for (LONG y = 0; y < src.Height(); ++y) {
    const BYTE* s = src.Row(y);
    BYTE* d = out->Row(y);
    for (LONG x = 0; x < src.Width(); ++x) d[x] = (s[x >> 3] >> (7 - (x & 7))) & 1;
  }
  return out;
}

// The BMP file of an 8- or 24-bit DIB: file header, 40-byte info header, the whole
// colour table (256 entries for 8 bits), bottom-up rows.
bool WriteBmp(const CDib& dib, Output& out) {
  const DWORD colors = dib.BitCount() == 8 ? 256 : 0;
  const DWORD pixels = dib.PixelBytes();
  const DWORD offBits = 14 + 40 + 4 * colors;
  BYTE fh[14] = {'B', 'M'};
  endian::WriteLE32(fh + 2, offBits + pixels);  // bfSize
  endian::WriteLE32(fh + 10, offBits);          // bfOffBits
  BYTE ih[40] = {};
  endian::WriteLE32(ih + 0, 40);                          // biSize
  endian::WriteLE32(ih + 4, DWORD(dib.Width()));          // biWidth
  endian::WriteLE32(ih + 8, DWORD(dib.Height()));         // biHeight: bottom-up
  endian::WriteLE16(ih + 12, 1);                          // biPlanes
  endian::WriteLE16(ih + 14, dib.BitCount());             // biBitCount
  endian::WriteLE32(ih + 20, pixels);                     // biSizeImage
  endian::WriteLE32(ih + 24, 2835);                       // 72 dpi, both ways
  endian::WriteLE32(ih + 28, 2835);
  endian::WriteLE32(ih + 32, colors);                     // biClrUsed
  out.Write(fh, sizeof fh);
  out.Write(ih, sizeof ih);
  if (colors) out.Write(dib.pColors, 4 * colors);
  out.Write(dib.pBits, pixels);
  return out.Finish();
}

int ExtractImage(const CCardFile& card, DWORD offset, DWORD size, Output& out) {
  std::unique_ptr<CDib> dib = ReadDibFromCard(card.GetFile(), offset, size, card.GetSwap(), FALSE);
  if (!dib) return Refuse("the block is not an image block this program can read");
  switch (dib->BitCount()) {
    case 1:
      dib = Expand1To8(*dib);
      break;
    case 4:
      dib = dib->Expand4To8();
      break;
  }
  if (!dib) return Refuse("out of memory");
  return WriteBmp(*dib, out) ? 0 : Refuse(std::string("the output file could not be written: ") + out.Reason());
}

int ExtractBytes(const CCardFile& card, DWORD offset, DWORD size, Output& out) {
  const HFILE h = card.GetFile();
  const LONG end = _llseek(h, 0, 2);
  if (end < 0 || uint64_t(offset) + size > uint64_t(end)) return Refuse("the block lies beyond the end of the file");
  if (_llseek(h, LONG(offset), 0) != LONG(offset)) return Refuse("the card file could not be read");
  std::vector<BYTE> buf(1 << 16);
  for (DWORD left = size; left > 0;) {
    const UINT part = UINT(left < buf.size() ? left : buf.size());
    if (_lread(h, buf.data(), part) != part) return Refuse("the card file could not be read");
    out.Write(buf.data(), part);
    left -= part;
  }
  return out.Finish() ? 0 : Refuse(std::string("the output file could not be written: ") + out.Reason());
}

}  // namespace

int RunExtractCommand(const std::vector<std::string>& args) {
  std::string cardArg, blockArg, kind, outArg;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string* value = nullptr;
    if (a == "--block") value = &blockArg;
    else if (a == "--kind") value = &kind;
    else if (a == "-o") value = &outArg;
    if (value) {
      if (i + 1 >= args.size()) return Usage("missing value after ", a);
      *value = args[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option ", a);
    } else if (cardArg.empty()) {
      cardArg = a;
    } else {
      return Usage("one CARD only");
    }
  }
  if (cardArg.empty() || blockArg.empty() || kind.empty() || outArg.empty()) {
    return Usage("CARD, --block, --kind and -o are all needed");
  }
  if (kind != "image" && kind != "mask" && kind != "bytes") return Usage("unknown kind ", kind);
  const size_t colon = blockArg.find(':');
  DWORD offset = 0, size = 0;
  if (colon == std::string::npos || !ParseNumber(blockArg.substr(0, colon), &offset) ||
      !ParseNumber(blockArg.substr(colon + 1), &size)) {
    return Usage("--block wants OFFSET:SIZE, got ", blockArg);
  }

  std::string cardPath, outPath;
  if (!platform::ArgumentToDosPath(cardArg, cardPath)) return Refuse(NoDosPath(cardArg));
  if (!platform::ArgumentToDosPath(outArg, outPath)) return Refuse(NoDosPath(outArg));
  CCardFile card;
  if (!card.Load(cardPath.c_str(), 0, FALSE)) {
    // The message box text on one line.
    std::string message;
    for (const char* p = kCardFormatErrorText; *p; ++p) {
      if (*p == '\n') continue;
      message += *p;
    }
    return Refuse(message + " (" + card.GetFailureReason() + ")");
  }
  if (size == 0) return Refuse("the block is empty (size 0)");
  // The output replaces what stands at its name: it must not be the card being read.
  if (platform::SameFile(cardPath, outPath)) return Refuse(outArg + ": is the card itself");

  if (kind == "mask") {
    std::unique_ptr<CScanMask> mask = ReadMaskFromCard(card.GetFile(), offset, size, card.GetSwap());
    if (!mask) {
      std::unique_ptr<CDib> dib = ReadDibFromCard(card.GetFile(), offset, size, card.GetSwap(), FALSE);
      if (dib && dib->BitCount() != 1)
        return Refuse("the block is an image of " + std::to_string(dib->BitCount()) +
                      " bits per pixel, not a mask (a mask block is a 1-bit picture)");
      return Refuse("the block is not a mask block this program can read");
    }
    platform::ReplacingFile check;
    if (!check.Begin(outPath)) return Refuse("cannot create " + outArg + ": " + check.Reason());
    check.Abandon();
    if (!mask->SaveMaskFile(outPath.c_str())) return Refuse("the output file could not be written");
    return 0;
  }
  Output out;
  if (!out.Begin(outPath)) return Refuse("cannot create " + outArg + ": " + out.Reason());
  return kind == "image" ? ExtractImage(card, offset, size, out) : ExtractBytes(card, offset, size, out);
}

}  // namespace zinnia
