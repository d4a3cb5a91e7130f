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

// Where the NE header's table offsets are, to be patched as the tables follow it.
struct NeHeaderFields {
  size_t header = 0;             // the header itself: table offsets count from here
  size_t entryTable = 0;
  size_t nonResidentLength = 0;
  size_t segmentTable = 0;
  size_t resourceTable = 0;
  size_t residentNames = 0;
  size_t moduleReferences = 0;
  size_t importedNames = 0;
  size_t nonResidentNames = 0;   // 32 bits, from the start of the file
};

NeHeaderFields AppendNeHeader(LeBytes& out, size_t resourceCount) {
  NeHeaderFields f;
  f.header = out.size();
  out.U16(0x454E);  // "NE"
  out.U8(5);        // linker version
  out.U8(1);        // linker revision
  f.entryTable = out.size();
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
  f.nonResidentLength = out.size();
  out.U16(0);       // length of the non-resident name table
  f.segmentTable = out.size();
  out.U16(0);       // segment table offset
  f.resourceTable = out.size();
  out.U16(0);       // resource table offset
  f.residentNames = out.size();
  out.U16(0);       // resident name table offset
  f.moduleReferences = out.size();
  out.U16(0);       // module reference table offset
  f.importedNames = out.size();
  out.U16(0);       // imported names table offset
  f.nonResidentNames = out.size();
  out.U32(0);       // non-resident name table, from the start of the file
  out.U16(0);       // moveable entry points
  out.U16(kAlignShift);  // segment alignment shift
  out.U16(unsigned(resourceCount));  // resources
  out.U8(2);        // target system: Windows
  out.U8(0);        // other flags
  out.U16(0);       // gangload area offset
  out.U16(0);       // gangload area length
  out.U16(0);       // minimum code swap area
  out.U16(0x030A);  // expected Windows version 3.10 (minor byte first)
  return f;
}

// The entries of the resource table, to be patched when their data is placed.
struct ResourceEntries {
  size_t fontDirectory = 0;
  std::vector<size_t> fonts;
};

// The alignment shift, one record per type with its entries, a zero type, then the
// resource names: the font directory is named "FONTDIR", the fonts have ordinals.
ResourceEntries AppendResourceTable(LeBytes& out, size_t fontCount) {
  ResourceEntries e;
  const size_t table = out.size();
  out.U16(kAlignShift);
  out.U16(kTypeFontDir);
  out.U16(1);  // resources of the type
  out.U32(0);  // reserved
  e.fontDirectory = AppendResourceEntry(out, kFlagsFontDir, 0);
  out.U16(kTypeFont);
  out.U16(unsigned(fontCount));
  out.U32(0);
  for (size_t i = 0; i < fontCount; ++i) e.fonts.push_back(AppendResourceEntry(out, kFlagsFont, 0x8000u | unsigned(i + 1)));
  out.U16(0);  // end of the types
  out.PatchU16(e.fontDirectory + 6, unsigned(out.size() - table));  // the directory's name
  out.CountedString("FONTDIR");
  out.U8(0);  // end of the names
  return e;
}

// The tables between the resources and the data: resident names (the module name),
// no module references, the imported-names table with only its leading empty name, an
// entry table that an empty bundle ends at once, and the non-resident names (the
// description). The resident names must follow the resource table: readers take the
// resource table to end where they begin.
void AppendNameTables(LeBytes& out, const NeHeaderFields& f, const FontResourceFile& file) {
  out.PatchU16(f.residentNames, unsigned(out.size() - f.header));
  out.CountedString(file.moduleName);
  out.U16(0);  // ordinal 0
  out.U8(0);   // end of the table
  out.PatchU16(f.moduleReferences, unsigned(out.size() - f.header));
  out.PatchU16(f.importedNames, unsigned(out.size() - f.header));
  out.U8(0);
  out.PatchU16(f.entryTable, unsigned(out.size() - f.header));
  out.U8(0);
  const size_t nonResident = out.size();
  out.PatchU32(f.nonResidentNames, uint32_t(nonResident));
  out.CountedString(file.description);
  out.U16(0);  // ordinal 0
  out.U8(0);   // end of the table
  out.PatchU16(f.nonResidentLength, unsigned(out.size() - nonResident));
}

// Appends a resource's data on an alignment boundary, padded to whole units, and
// patches its entry; false when the 16-bit offset or length cannot hold it.
bool PlaceResource(LeBytes& out, size_t entry, const std::vector<uint8_t>& data) {
  const size_t unit = size_t(1) << kAlignShift;
  out.AlignTo(unit);
  const size_t at = out.size();
  out.Bytes(data.data(), data.size());
  out.AlignTo(unit);
  const size_t units = (data.size() + unit - 1) >> kAlignShift;
  if ((at >> kAlignShift) > 0xFFFF || units > 0xFFFF) return false;
  out.PatchU16(entry, unsigned(at >> kAlignShift));
  out.PatchU16(entry + 2, unsigned(units));
  return true;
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
  const NeHeaderFields header = AppendNeHeader(out, file.fonts.size() + 1);
  out.PatchU16(header.segmentTable, unsigned(out.size() - header.header));  // empty
  out.PatchU16(header.resourceTable, unsigned(out.size() - header.header));
  const ResourceEntries entries = AppendResourceTable(out, file.fonts.size());
  AppendNameTables(out, header, file);
  bool placed = PlaceResource(out, entries.fontDirectory, FontDirectory(file.fonts));
  for (size_t i = 0; i < file.fonts.size() && placed; ++i) placed = PlaceResource(out, entries.fonts[i], file.fonts[i]);
  if (!placed) {
    error = "font file too large for 16-bit resource offsets";
    return {};
  }
  return out.Take();
}

}  // namespace content::fonts
