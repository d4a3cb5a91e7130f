#include "fonts/FontResourceFile.h"

#include "fonts/LeBytes.h"

#include <util/endian.h>

#include <cstring>

namespace content::fonts {
namespace {

constexpr size_t kNeHeaderAt = 0x80;      // where the DOS stub ends and the NE header begins
constexpr unsigned kAlignShift = 4;       // resources start on 16-byte boundaries
constexpr unsigned kTypeFontDir = 0x8007; // RT_FONTDIR, as an integer type
constexpr unsigned kTypeFont = 0x8008;    // RT_FONT
constexpr unsigned kFlagsFontDir = 0x0070;  // moveable, pure, preloaded
constexpr unsigned kFlagsFont = 0x1030;     // moveable, pure, discardable
constexpr size_t kFntDirEntryHead = 0x6D;   // FNT header bytes dfVersion..dfFace that the directory repeats
constexpr size_t kFntFaceField = 0x69;      // dfFace: offset of the face name in the FNT

// The DOS header and a program that says the file needs Windows and exits with code 1.
void AppendDosStub(LeBytes& out) {
  out.U16(0x5A4D);  // "MZ"
  out.U16(kNeHeaderAt % 512);  // bytes in the last page of the DOS image
  out.U16((kNeHeaderAt + 511) / 512);  // pages of the DOS image
  out.U16(0);       // relocations
  out.U16(4);       // header size in 16-byte paragraphs
  out.U16(0);       // minimum extra paragraphs
  out.U16(0xFFFF);  // maximum extra paragraphs
  out.U16(0);       // initial SS, relative
  out.U16(0xB8);    // initial SP
  out.U16(0);       // checksum
  out.U16(0);       // initial IP
  out.U16(0);       // initial CS, relative
  out.U16(0x40);    // relocation table offset: 0x40 marks a new-style executable
  out.U16(0);       // overlay number
  out.Zeros(0x3C - out.size());
  out.U32(uint32_t(kNeHeaderAt));  // offset of the NE header
  static const uint8_t kCode[] = {
      0x0E,              // push cs
      0x1F,              // pop ds
      0xBA, 0x0E, 0x00,  // mov dx, message (right after this code)
      0xB4, 0x09,        // mov ah, 9: print the string up to '$'
      0xCD, 0x21,        // int 21h
      0xB8, 0x01, 0x4C,  // mov ax, 4C01h: exit with code 1
      0xCD, 0x21,        // int 21h
  };
  out.Bytes(kCode, sizeof kCode);
  const char kMessage[] = "This is a Windows font file.\r\n$";
  out.Bytes(kMessage, sizeof kMessage - 1);
  out.Zeros(kNeHeaderAt - out.size());
}

// The font directory: the count, then per font its ordinal, the head of its FNT header,
// a reserved word, and the device and face names.
std::vector<uint8_t> FontDirectory(const std::vector<std::vector<uint8_t>>& fonts) {
  LeBytes dir;
  dir.U16(unsigned(fonts.size()));
  for (size_t i = 0; i < fonts.size(); ++i) {
    const std::vector<uint8_t>& fnt = fonts[i];
    dir.U16(unsigned(i + 1));                    // ordinal of the RT_FONT resource
    dir.Bytes(fnt.data(), kFntDirEntryHead);     // dfVersion .. dfFace
    dir.U32(0);                                  // dfReserved
    dir.CString("");                             // device name: none
    const uint32_t face = endian::ReadLE32(&fnt[kFntFaceField]);
    dir.CString(reinterpret_cast<const char*>(&fnt[face]));  // face name
  }
  return dir.Take();
}

bool IsFnt(const std::vector<uint8_t>& fnt) {
  if (fnt.size() < 118) return false;
  const unsigned version = endian::ReadLE16(fnt.data());
  if (version != 0x200 && version != 0x300) return false;
  if (endian::ReadLE32(&fnt[2]) != fnt.size()) return false;
  const uint32_t face = endian::ReadLE32(&fnt[kFntFaceField]);
  return face < fnt.size() && std::memchr(&fnt[face], 0, fnt.size() - face) != nullptr;
}

// One NAMEINFO record; offset and length are patched when the data is placed.
size_t AppendResourceEntry(LeBytes& out, unsigned flags, unsigned id) {
  const size_t at = out.size();
  out.U16(0);      // offset of the data in alignment units
  out.U16(0);      // length of the data in alignment units
  out.U16(flags);  // flags
  out.U16(id);     // 0x8000 | ordinal, or the offset of the name from the table start
  out.U32(0);      // reserved for the loader
  return at;
}

}  // namespace

std::string FontResDescription(int dpiX, int dpiY, std::string_view text) {
  const int aspect = dpiY ? 100 * dpiX / dpiY : 100;
  return "FONTRES " + std::to_string(aspect) + "," + std::to_string(dpiX) + "," + std::to_string(dpiY) +
         " : " + std::string(text);
}

std::vector<uint8_t> WriteFontResourceFile(const FontResourceFile& file, std::string& error) {
  error.clear();
  if (file.fonts.empty()) {
    error = "no fonts";
    return {};
  }
  for (const std::vector<uint8_t>& fnt : file.fonts) {
    if (!IsFnt(fnt)) {
      error = "not an FNT resource";
      return {};
    }
  }
  if (file.moduleName.empty() || file.moduleName.size() > 255 || file.description.size() > 255) {
    error = "module name or description of the wrong length";
    return {};
  }

  LeBytes out;
  AppendDosStub(out);

  // NE header; the table offsets (from the header) are patched as the tables follow.
  const size_t ne = out.size();
  out.U16(0x454E);  // "NE"
  out.U8(5);        // linker version
  out.U8(1);        // linker revision
  const size_t entryTableField = out.size();
  out.U16(0);       // entry table offset
  out.U16(1);       // entry table length
  out.U32(0);       // file CRC: not kept
  out.U16(0x8300);  // flags: a library module without data segments, for the Windows API
  out.U16(0);       // automatic data segment: none
  out.U16(0);       // initial heap
  out.U16(0);       // initial stack
  out.U32(0);       // CS:IP: no entry point
  out.U32(0);       // SS:SP
  out.U16(0);       // segments: none, a font file holds only resources
  out.U16(0);       // module references: none
  const size_t nonResidentLengthField = out.size();
  out.U16(0);       // length of the non-resident name table
  const size_t segmentTableField = out.size();
  out.U16(0);       // segment table offset
  const size_t resourceTableField = out.size();
  out.U16(0);       // resource table offset
  const size_t residentTableField = out.size();
  out.U16(0);       // resident name table offset
  const size_t moduleRefField = out.size();
  out.U16(0);       // module reference table offset
  const size_t importedNamesField = out.size();
  out.U16(0);       // imported names table offset
  const size_t nonResidentField = out.size();
  out.U32(0);       // non-resident name table, from the start of the file
  out.U16(0);       // moveable entry points
  out.U16(kAlignShift);  // segment alignment shift
  out.U16(unsigned(file.fonts.size() + 1));  // resources
  out.U8(2);        // target system: Windows
  out.U8(0);        // other flags
  out.U16(0);       // gangload area offset
  out.U16(0);       // gangload area length
  out.U16(0);       // minimum code swap area
  out.U16(0x030A);  // expected Windows version 3.10 (minor byte first)

  out.PatchU16(segmentTableField, unsigned(out.size() - ne));  // empty segment table

  // Resource table: the alignment shift, one record per type with its entries, a zero
  // type, then the resource names.
  const size_t resources = out.size();
  out.PatchU16(resourceTableField, unsigned(resources - ne));
  out.U16(kAlignShift);
  out.U16(kTypeFontDir);
  out.U16(1);  // resources of the type
  out.U32(0);  // reserved
  const size_t fontDirNameField = out.size() + 6;
  const size_t fontDirEntry = AppendResourceEntry(out, kFlagsFontDir, 0);
  out.U16(kTypeFont);
  out.U16(unsigned(file.fonts.size()));
  out.U32(0);
  std::vector<size_t> fontEntries;
  for (size_t i = 0; i < file.fonts.size(); ++i) {
    fontEntries.push_back(AppendResourceEntry(out, kFlagsFont, 0x8000u | unsigned(i + 1)));
  }
  out.U16(0);  // end of the types
  out.PatchU16(fontDirNameField, unsigned(out.size() - resources));
  out.CountedString("FONTDIR");
  out.U8(0);  // end of the names

  // Resident names: the module name (ordinal 0).
  out.PatchU16(residentTableField, unsigned(out.size() - ne));
  out.CountedString(file.moduleName);
  out.U16(0);
  out.U8(0);
  // No module references; the imported-names table holds only its leading empty name.
  out.PatchU16(moduleRefField, unsigned(out.size() - ne));
  out.PatchU16(importedNamesField, unsigned(out.size() - ne));
  out.U8(0);
  // Entry table: an empty bundle ends it at once.
  out.PatchU16(entryTableField, unsigned(out.size() - ne));
  out.U8(0);
  // Non-resident names: the description (ordinal 0).
  const size_t nonResident = out.size();
  out.PatchU32(nonResidentField, uint32_t(nonResident));
  out.CountedString(file.description);
  out.U16(0);
  out.U8(0);
  out.PatchU16(nonResidentLengthField, unsigned(out.size() - nonResident));

  // The resource data, each block aligned and its size rounded up to whole units.
  const size_t unit = size_t(1) << kAlignShift;
  auto place = [&](size_t entry, const std::vector<uint8_t>& data) {
    out.AlignTo(unit);
    const size_t at = out.size();
    out.Bytes(data.data(), data.size());
    out.AlignTo(unit);
    if ((at >> kAlignShift) > 0xFFFF || ((data.size() + unit - 1) >> kAlignShift) > 0xFFFF) return false;
    out.PatchU16(entry, unsigned(at >> kAlignShift));
    out.PatchU16(entry + 2, unsigned((data.size() + unit - 1) >> kAlignShift));
    return true;
  };
  bool placed = place(fontDirEntry, FontDirectory(file.fonts));
  for (size_t i = 0; i < file.fonts.size() && placed; ++i) placed = place(fontEntries[i], file.fonts[i]);
  if (!placed) {
    error = "font file too large for 16-bit resource offsets";
    return {};
  }
  return out.Take();
}

}  // namespace content::fonts
