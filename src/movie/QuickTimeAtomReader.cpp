// The atom walk of TQuickTimeMovie: one reader per atom type, chosen from the table of
// the level being walked. Every number in an atom is big-endian.
#include "movie/QuickTimeMovie.h"

#include <util/endian.h>

#include <algorithm>
#include <cctype>
#include <string>

using endian::ReadBE16;
using endian::ReadBE32;

namespace {

// An atom type as it can be printed: other bytes than letters, digits and blanks as '?'.
std::string Printable(const char* name) {
  std::string out(name);
  for (char& c : out)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ') c = '?';
  return out;
}

// 64-bit fields of the version-1 headers that this reader keeps as 32-bit values.
bool ReadBE64As32(const BYTE* p, DWORD& out) {
  if (ReadBE32(p) != 0) return false;
  out = ReadBE32(p + 4);
  return true;
}

}  // namespace

// The atoms each level knows; any other atom is skipped.
struct QuickTimeAtomTables {
  static constexpr TQuickTimeMovie::AtomEntry kTopLevel[] = {
      {BigFourcc("moov"), &TQuickTimeMovie::ReadMoov},
  };
  static constexpr TQuickTimeMovie::AtomEntry kMovieAtoms[] = {
      {BigFourcc("mvhd"), &TQuickTimeMovie::ReadMvhd},
      {BigFourcc("trak"), &TQuickTimeMovie::ReadTrak},
  };
  static constexpr TQuickTimeMovie::AtomEntry kTrackAtoms[] = {
      {BigFourcc("tkhd"), &TQuickTimeMovie::ReadTkhd},
      {BigFourcc("edts"), &TQuickTimeMovie::ReadEdts},
      {BigFourcc("mdia"), &TQuickTimeMovie::ReadMdia},
  };
  static constexpr TQuickTimeMovie::AtomEntry kEditAtoms[] = {
      {BigFourcc("elst"), &TQuickTimeMovie::ReadElst},
  };
  static constexpr TQuickTimeMovie::AtomEntry kMediaAtoms[] = {
      {BigFourcc("mdhd"), &TQuickTimeMovie::ReadMdhd},
      {BigFourcc("hdlr"), &TQuickTimeMovie::ReadHdlr},
      {BigFourcc("minf"), &TQuickTimeMovie::ReadMinf},
  };
  static constexpr TQuickTimeMovie::AtomEntry kMediaInfoAtoms[] = {
      {BigFourcc("stbl"), &TQuickTimeMovie::ReadStbl},
  };
  static constexpr TQuickTimeMovie::AtomEntry kSampleTableAtoms[] = {
      {BigFourcc("stsd"), &TQuickTimeMovie::ReadStsd},
      {BigFourcc("stts"), &TQuickTimeMovie::ReadStts},
      {BigFourcc("stss"), &TQuickTimeMovie::ReadStss},
      {BigFourcc("stsc"), &TQuickTimeMovie::ReadStsc},
      {BigFourcc("stsz"), &TQuickTimeMovie::ReadStsz},
      {BigFourcc("stco"), &TQuickTimeMovie::ReadStco},
  };
};

BOOL TQuickTimeMovie::ParseRange() {
  return WalkAtoms(DWORD(m_lMovieStart), DWORD(m_lMovieSize), QuickTimeAtomTables::kTopLevel);
}

BOOL TQuickTimeMovie::WalkAtoms(DWORD lStart, DWORD lLength,
                                std::span<const AtomEntry> handlers) {
  uint64_t pos = lStart;
  const uint64_t end = uint64_t(lStart) + lLength;
  const int64_t base = m_lBase;
  while (pos < end) {
    if (end - pos < 8)
      return Fail("%u bytes at %lld are too few for an atom", unsigned(end - pos),
                  static_cast<long long>(base + int64_t(pos)));
    BYTE header[8];
    if (!ReadHeaderAt(base + int64_t(pos), header, 8))
      return Fail("the atom header at %lld cannot be read", static_cast<long long>(base + int64_t(pos)));
    const DWORD size = ReadBE32(header);      // atom size, header included
    const DWORD type = ReadBE32(header + 4);  // four characters in file order
    const char name[5] = {char(header[4]), char(header[5]), char(header[6]), char(header[7]), 0};
    // An atom must fit in what is left of its parent; one that does not could never
    // make the atoms fill the range.
    if (size < 8 || size > end - pos)
      return Fail("atom '%s' at %lld: its size %u does not fit the %llu bytes left of its parent",
                  Printable(name).c_str(), static_cast<long long>(base + int64_t(pos)), unsigned(size),
                  static_cast<unsigned long long>(end - pos));
    for (const AtomEntry& h : handlers) {
      if (h.type == type) {
        // The innermost atom that fails names itself first; the first reason is kept.
        if (!(this->*h.read)(DWORD(pos + 8), size - 8))
          return Fail("atom '%s' at %lld is damaged (a field or table is out of range)", Printable(name).c_str(),
                      static_cast<long long>(base + int64_t(pos)));
        break;
      }
    }
    pos += size;
  }
  return TRUE;
}

BOOL TQuickTimeMovie::ReadBody(DWORD lBody, DWORD lLength, std::vector<BYTE>& out) {
  // Checked against the file before anything is allocated for it.
  const int64_t at = int64_t(m_lBase) + lBody;
  if (at < 0 || at + int64_t(lLength) > m_lFileLength) return FALSE;
  out.resize(lLength);
  return ReadHeaderAt(at, out.data(), LONG(lLength));
}

BOOL TQuickTimeMovie::ReadTable(DWORD lBody, DWORD lLength, DWORD lHeader, DWORD lEntrySize,
                                SampleTable& table) {
  std::vector<BYTE> body;
  if (lLength < lHeader || !ReadBody(lBody, lLength, body)) return FALSE;
  const DWORD count = ReadBE32(body.data() + lHeader - 4);  // entry count
  // The entries must lie inside the atom.
  if (uint64_t(count) * lEntrySize > lLength - lHeader) return FALSE;
  table.lCount = count;
  table.entries.assign(body.begin() + lHeader, body.begin() + lHeader + count * lEntrySize);
  return TRUE;
}

BOOL TQuickTimeMovie::ReadMoov(DWORD lBody, DWORD lLength) {
  m_bSawMoov = true;
  return WalkAtoms(lBody, lLength, QuickTimeAtomTables::kMovieAtoms);
}

BOOL TQuickTimeMovie::ReadMvhd(DWORD lBody, DWORD lLength) {
  std::vector<BYTE> b;
  if (lLength < 20 || !ReadBody(lBody, lLength, b)) return FALSE;
  if (b[0] == 1) {
    // version 1: creation and modification times, then the duration, are 64-bit
    if (lLength < 32) return FALSE;
    m_lMovieTimeScale = ReadBE32(&b[20]);
    return ReadBE64As32(&b[24], m_lMovieDuration);
  }
  // 0 version and flags, 4 creation time, 8 modification time
  m_lMovieTimeScale = ReadBE32(&b[12]);  // 12 time scale
  m_lMovieDuration = ReadBE32(&b[16]);   // 16 duration
  return TRUE;
}

BOOL TQuickTimeMovie::ReadTrak(DWORD lBody, DWORD lLength) {
  m_track = TrackScratch();
  BOOL ok = WalkAtoms(lBody, lLength, QuickTimeAtomTables::kTrackAtoms) && ProcessTrack();
  m_track = TrackScratch();  // the scratch tables live only while their track is parsed
  return ok;
}

BOOL TQuickTimeMovie::ReadTkhd(DWORD lBody, DWORD lLength) {
  std::vector<BYTE> b;
  if (lLength < 84 || !ReadBody(lBody, lLength, b)) return FALSE;
  // 0 version and flags; version 1 has 64-bit times and duration (12 bytes more)
  DWORD at = 76;
  if (b[0] == 1) {
    if (lLength < 96) return FALSE;
    at = 88;
  }
  // width and height are 16.16; the integer parts are kept when they are not 0
  if (DWORD w = ReadBE32(&b[at]) >> 16) m_track.lWidth = w;
  if (DWORD h = ReadBE32(&b[at + 4]) >> 16) m_track.lHeight = h;
  return TRUE;
}

BOOL TQuickTimeMovie::ReadEdts(DWORD lBody, DWORD lLength) {
  return WalkAtoms(lBody, lLength, QuickTimeAtomTables::kEditAtoms);
}

BOOL TQuickTimeMovie::ReadElst(DWORD lBody, DWORD lLength) {
  // 0 version and flags, 4 entry count, 8 entries: duration, media time, rate (12 bytes;
  // version 1: 64-bit duration and media time, 20 bytes)
  BYTE version = 0;
  if (lLength < 1 || !ReadHeaderAt(int64_t(m_lBase) + lBody, &version, 1)) return FALSE;
  m_track.lEditVersion = version == 1 ? 1 : 0;
  return ReadTable(lBody, lLength, 8, version == 1 ? 20 : 12, m_track.elst);
}

BOOL TQuickTimeMovie::ReadMdia(DWORD lBody, DWORD lLength) {
  return WalkAtoms(lBody, lLength, QuickTimeAtomTables::kMediaAtoms);
}

BOOL TQuickTimeMovie::ReadMdhd(DWORD lBody, DWORD lLength) {
  std::vector<BYTE> b;
  if (lLength < 24 || !ReadBody(lBody, lLength, b)) return FALSE;
  if (b[0] == 1) {
    // version 1: 8 creation, 16 modification (64-bit), 20 time scale, 24 duration
    // (64-bit), 32 language and quality
    if (lLength < 36) return FALSE;
    m_track.lTimeScale = ReadBE32(&b[20]);
    m_track.lLanguageQuality = ReadBE32(&b[32]);
    return ReadBE64As32(&b[24], m_track.lDuration);
  }
  // 0 version and flags, 4 creation time, 8 modification time
  m_track.lTimeScale = ReadBE32(&b[12]);        // 12 time scale
  m_track.lDuration = ReadBE32(&b[16]);         // 16 duration
  m_track.lLanguageQuality = ReadBE32(&b[20]);  // 20 language (16 bits), quality (16 bits)
  return TRUE;
}

BOOL TQuickTimeMovie::ReadHdlr(DWORD lBody, DWORD lLength) {
  BYTE b[12];
  if (lLength < 12 || !ReadHeaderAt(int64_t(m_lBase) + lBody, b, 12)) return FALSE;
  // 0 version and flags, 4 component type ("mhlr"), 8 component subtype
  m_track.fccSubtype = ReadBE32(b + 8);
  return TRUE;
}

BOOL TQuickTimeMovie::ReadMinf(DWORD lBody, DWORD lLength) {
  return WalkAtoms(lBody, lLength, QuickTimeAtomTables::kMediaInfoAtoms);
}

BOOL TQuickTimeMovie::ReadStbl(DWORD lBody, DWORD lLength) {
  return WalkAtoms(lBody, lLength, QuickTimeAtomTables::kSampleTableAtoms);
}

BOOL TQuickTimeMovie::ReadStsd(DWORD lBody, DWORD lLength) {
  std::vector<BYTE> b;
  if (lLength < 8 || !ReadBody(lBody, lLength, b)) return FALSE;
  // 0 version and flags, 4 number of descriptions, 8 the descriptions
  m_track.lDescriptions = ReadBE32(&b[4]);
  if (lLength < 16) return TRUE;
  const BYTE* desc = &b[8];
  DWORD descSize = std::min<DWORD>(ReadBE32(desc), lLength - 8);  // 0 description size
  // Fields past the end of the first description are taken as 0: a sound description
  // has no depth, and the shortest video descriptions end before it.
  auto field16 = [&](DWORD at) -> short { return at + 2 <= descSize ? short(ReadBE16(desc + at)) : 0; };
  auto field32 = [&](DWORD at) -> DWORD { return at + 4 <= descSize ? ReadBE32(desc + at) : 0; };
  m_track.fccFormat = field32(4);     // 4 data format
  m_track.nChannels = field16(24);    // sound: 24 channels
  m_track.nSampleSize = field16(26);  // sound: 26 sample size in bits
  m_track.lSampleRate = field32(32);  // sound: 32 sample rate, 16.16
  m_track.nDescWidth = field16(32);   // video: 32 width, 34 height
  m_track.nDescHeight = field16(34);
  m_track.nDepth = field16(82);       // video: 82 depth
  return TRUE;
}

BOOL TQuickTimeMovie::ReadStts(DWORD lBody, DWORD lLength) {
  // entries: sample count, sample duration
  return ReadTable(lBody, lLength, 8, 8, m_track.stts);
}

BOOL TQuickTimeMovie::ReadStss(DWORD lBody, DWORD lLength) {
  // entries: 1-based numbers of the key frames
  return ReadTable(lBody, lLength, 8, 4, m_track.stss);
}

BOOL TQuickTimeMovie::ReadStsc(DWORD lBody, DWORD lLength) {
  // entries: first chunk (1-based), samples per chunk, sample description
  return ReadTable(lBody, lLength, 8, 12, m_track.stsc);
}

BOOL TQuickTimeMovie::ReadStsz(DWORD lBody, DWORD lLength) {
  // 0 version and flags, 4 constant sample size (0: a table follows), 8 sample count,
  // 12 the sizes
  BYTE head[12];
  if (lLength < 12 || !ReadHeaderAt(int64_t(m_lBase) + lBody, head, 12)) return FALSE;
  m_track.lConstantSampleSize = ReadBE32(head + 4);
  if (m_track.lConstantSampleSize != 0) {
    m_track.stsz.lCount = ReadBE32(head + 8);
    m_track.stsz.entries.clear();
    return TRUE;
  }
  return ReadTable(lBody, lLength, 12, 4, m_track.stsz);
}

BOOL TQuickTimeMovie::ReadStco(DWORD lBody, DWORD lLength) {
  // entries: chunk offsets from the start of the file
  return ReadTable(lBody, lLength, 8, 4, m_track.stco);
}
