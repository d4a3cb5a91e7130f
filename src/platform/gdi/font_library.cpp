/*
 * Turns LOGFONT requests into realized fonts with text metrics and glyph coverage, using FreeType.
 * Font files are registered under a key and read into face records; a request looks for its family
 * name among these first, then in a table of substitutes loaded from the system font directories.
 * The best face is opened anew for each realized font, sized and measured, and its glyphs are
 * rendered when first asked for. One process-wide registry holds the files, the substitutes and a
 * cache of realized fonts, which is emptied whenever the set of registered files changes.
 */
#include "platform/gdi/font_library.h"

#include "platform/kernel/ansi_charset.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_WINFONTS_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#ifndef MIRABEL_SYSTEM_FONT_DIRS
// A colon-separated list, searched in order; the build can define its own.
#define MIRABEL_SYSTEM_FONT_DIRS "/usr/share/fonts/truetype:/usr/share/wine/fonts:/usr/share/fonts"
#endif

namespace platform::gdi {

namespace {

using Bytes = std::shared_ptr<const std::vector<uint8_t>>;
using Library = std::shared_ptr<FT_LibraryRec_>;

// On reaching this count the whole cache is dropped, not just its oldest entry.
constexpr size_t kMaxCachedFonts = 64;
constexpr size_t kMaxFontFileBytes = size_t(64) << 20;
constexpr int kMaxPixelSize = 400;  // largest em; glyph caches stay bounded

// One FreeType library for the process; every face keeps a reference, so the library
// outlives the last face whatever order static objects go in.
Library FreeType() {
  static Library library = [] {
    FT_Library lib = nullptr;
    // A failed start is remembered as an empty pointer; OpenFace then returns null every time, so
    // no face can be read.
    if (FT_Init_FreeType(&lib) != 0) return Library();
    return Library(lib, [](FT_Library l) { FT_Done_FreeType(l); });
  }();
  return library;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters: std::tolower is undefined for negative values, which a plain char above 127
  // can be.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// One face of a registered file.
struct Face {
  std::string family;  // the name requests match (lower case)
  std::string reportedName;
  // Shared with every realized font made from this face, so the data stays in memory after the
  // file is unregistered.
  Bytes bytes;
  int index = 0;
  bool raster = false;
  int weight = FW_NORMAL;
  bool italic = false;
  int charset = ANSI_CHARSET;
  FT_WinFNT_HeaderRec fnt{};  // raster faces
};

// FreeType does not copy the data it is given, so the bytes must outlive the face. The caller
// closes the face with FT_Done_Face, before letting go of the library.
FT_Face OpenFace(const Library& lib, const Bytes& bytes, int index) {
  FT_Face face = nullptr;
  if (!lib || FT_New_Memory_Face(lib.get(), bytes->data(), FT_Long(bytes->size()), index, &face)) {
    return nullptr;
  }
  return face;
}

// The faces of a font file: every size of a .FON, every face of a TrueType file.
std::vector<Face> ReadFaces(const Bytes& bytes) {
  std::vector<Face> faces;
  const Library lib = FreeType();
  // Index -1 opens no particular face; it only lets num_faces be read.
  FT_Face probe = OpenFace(lib, bytes, -1);
  if (!probe) return faces;
  // At most 64 faces are taken from one file, whatever count it claims.
  const long count = std::min<long>(probe->num_faces, 64);
  FT_Done_Face(probe);
  for (long i = 0; i < count; ++i) {
    FT_Face f = OpenFace(lib, bytes, int(i));
    if (!f) continue;
    Face face;
    face.bytes = bytes;
    face.index = int(i);
    face.reportedName = f->family_name ? f->family_name : "";
    face.family = Lower(face.reportedName);
    FT_WinFNT_HeaderRec fnt;
    // Only Windows bitmap fonts have this header, so success marks a raster face. Faces that are
    // neither raster nor scalable are left out.
    if (FT_Get_WinFNT_Header(f, &fnt) == 0 && fnt.pixel_height > 0) {
      face.raster = true;
      face.fnt = fnt;
      face.weight = fnt.weight ? fnt.weight : FW_NORMAL;
      face.italic = fnt.italic != 0;
      face.charset = fnt.charset;
      faces.push_back(face);
    } else if (FT_IS_SCALABLE(f)) {
      const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
      // The OS/2 weight is preferred, as it tells apart more than regular and bold; without it the
      // style flag decides between the two.
      face.weight = os2 && os2->usWeightClass ? os2->usWeightClass
                                              : ((f->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL);
      face.italic = (f->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
      faces.push_back(face);
    }
    // The record keeps the bytes and the index, not the open face; Make opens the face again when
    // a font is realized.
    FT_Done_Face(f);
  }
  return faces;
}

Bytes ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // Empty files, files above the limit and files whose size cannot be found all give null, as does
  // a short read below.
  if (size <= 0 || size_t(size) > kMaxFontFileBytes) return nullptr;
  in.seekg(0);
  auto data = std::make_shared<std::vector<uint8_t>>(size_t(size));
  if (!in.read(reinterpret_cast<char*>(data->data()), size)) return nullptr;
  return data;
}

std::string FindSystemFontFile(const std::string& relative) {
  std::stringstream dirs(MIRABEL_SYSTEM_FONT_DIRS);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    const std::string path = dir + "/" + relative;
    // Opening the file is the test, so one that exists but cannot be read is passed over and the
    // search goes on to the next directory.
    if (std::ifstream(path, std::ios::binary)) return path;
  }
  return "";
}

// Faces that stand in for the fonts of the time. Each row lists sets of files; the
// first set found on this machine is used.
struct Substitute {
  // Compared in lower case with the requested name; reportedName is what the realized font then
  // gives as its face name.
  const char* name;
  const char* reportedName;
  std::vector<std::vector<const char*>> fileSets;
};

// Each set has regular, bold, italic and bold italic files. The style is read from the files
// themselves, so StylePenalty can choose between them.
const std::vector<const char*> kLiberationSans = {
    "liberation/LiberationSans-Regular.ttf", "liberation/LiberationSans-Bold.ttf",
    "liberation/LiberationSans-Italic.ttf", "liberation/LiberationSans-BoldItalic.ttf"};
const std::vector<const char*> kDejaVuSans = {
    "dejavu/DejaVuSans.ttf", "dejavu/DejaVuSans-Bold.ttf", "dejavu/DejaVuSans-Oblique.ttf",
    "dejavu/DejaVuSans-BoldOblique.ttf"};
const std::vector<const char*> kLiberationSerif = {
    "liberation/LiberationSerif-Regular.ttf", "liberation/LiberationSerif-Bold.ttf",
    "liberation/LiberationSerif-Italic.ttf", "liberation/LiberationSerif-BoldItalic.ttf"};
const std::vector<const char*> kDejaVuSerif = {
    "dejavu/DejaVuSerif.ttf", "dejavu/DejaVuSerif-Bold.ttf", "dejavu/DejaVuSerif-Italic.ttf",
    "dejavu/DejaVuSerif-BoldItalic.ttf"};
const std::vector<const char*> kLiberationMono = {
    "liberation/LiberationMono-Regular.ttf", "liberation/LiberationMono-Bold.ttf",
    "liberation/LiberationMono-Italic.ttf", "liberation/LiberationMono-BoldItalic.ttf"};
const std::vector<const char*> kDejaVuMono = {
    "dejavu/DejaVuSansMono.ttf", "dejavu/DejaVuSansMono-Bold.ttf",
    "dejavu/DejaVuSansMono-Oblique.ttf", "dejavu/DejaVuSansMono-BoldOblique.ttf"};

const std::vector<Substitute>& Substitutes() {
  static const std::vector<Substitute> table = {
      // The display fonts: System is the 16-pixel bold VGA font (96 dpi).
      {"System", "System", {{"vgasys.fon"}}},
      {"MS Sans Serif", "MS Sans Serif", {{"sserife.fon"}}},
      {"Helv", "MS Sans Serif", {{"sserife.fon"}}},
      {"Courier", "Courier", {{"coure.fon"}, kLiberationMono}},
      {"Fixedsys", "Fixedsys", {{"vgafix.fon"}}},
      {"Terminal", "Terminal", {{"vgafix.fon"}}},
      {"Small Fonts", "Small Fonts", {{"smalle.fon"}}},
      {"Arial", "Arial", {kLiberationSans, kDejaVuSans}},
      {"Helvetica", "Arial", {kLiberationSans, kDejaVuSans}},
      {"Times New Roman", "Times New Roman", {kLiberationSerif, kDejaVuSerif}},
      {"Tms Rmn", "Times New Roman", {kLiberationSerif, kDejaVuSerif}},
      {"MS Serif", "Times New Roman", {kLiberationSerif, kDejaVuSerif}},
      {"Times", "Times New Roman", {kLiberationSerif, kDejaVuSerif}},
      {"Courier New", "Courier New", {kLiberationMono, kDejaVuMono}},
  };
  return table;
}

// Used when neither the requested name nor the generic family gives a face.
constexpr const char* kFallbackFace = "Arial";

struct FontFile {
  std::string key;
  // Add raises this for a key already present, and Remove drops the file when it falls to zero.
  int references = 0;
  std::vector<Face> faces;
};

// ---- Face choice ------------------------------------------------------------------------
struct Choice {
  // Points into the registry's vectors, so it holds only until files are added or removed; Make
  // copies what it needs at once.
  const Face* face = nullptr;
  int scale = 1;         // raster faces: integer magnification
  int ppem = 0;          // TrueType: pixels per em
  bool boldSim = false;  // emboldened by us
  bool italicSim = false;
};

int RequestedWeight(const LOGFONT& lf) { return lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight; }

// Penalty for style: italic mismatch counts more than any weight difference.
int StylePenalty(const Face& f, const LOGFONT& lf) {
  // Lowest wins. For a request of 700 italic, a 400 italic face scores 300 and a 700 upright one
  // 10000, so the italic face is taken and can be emboldened.
  int p = std::abs(f.weight - RequestedWeight(lf));
  if ((f.italic != 0) != (lf.lfItalic != 0)) p += 10000;
  // A face with the ANSI charset pays nothing even when another charset is requested.
  if (f.charset != ANSI_CHARSET && f.charset != lf.lfCharSet) p += 100;
  return p;
}

// Raster faces: the largest size not above the request (character height for a
// negative height, cell height for a positive one); the smallest when all are larger;
// integer magnification when the request is at least twice the largest size.
Choice PickRaster(const std::vector<const Face*>& faces, const LOGFONT& lf) {
  const bool charHeight = lf.lfHeight < 0;
  // Height 0 asks for a default size, taken as 16 pixels here.
  const int target = lf.lfHeight == 0 ? 16 : std::abs(lf.lfHeight);
  auto measure = [&](const Face* f) {
    return charHeight ? f->fnt.pixel_height - f->fnt.internal_leading : int(f->fnt.pixel_height);
  };
  // With sizes 13, 16 and 20, a target of 18 picks 16, a target of 10 picks 13, and a target of 45
  // picks 20 at scale 2.
  const Face* best = nullptr;
  for (const Face* f : faces) {
    const int m = measure(f);
    if (!best) {
      best = f;
      continue;
    }
    const int bm = measure(best);
    const bool fits = m <= target;
    const bool bestFits = bm <= target;
    bool better = false;
    // A size that fits beats one that does not. Among fitting sizes the larger wins, among too
    // large ones the smaller, and style decides only between equal sizes.
    if (fits != bestFits) {
      better = fits;
    } else if (m != bm) {
      better = fits ? m > bm : m < bm;
    } else {
      better = StylePenalty(*f, lf) < StylePenalty(*best, lf);
    }
    if (better) best = f;
  }
  Choice c;
  c.face = best;
  // Keeps the division below valid for a face whose measured height is zero. The list must not be
  // empty, which Pick checks before calling.
  const int m = std::max(1, measure(best));
  // Division rounds down, so the enlarged font never exceeds the target, and the scale stops at 8.
  if (target >= 2 * m) c.scale = std::min(8, target / m);
  // Bold is simulated only when the request is at least 600 and the face is below it; asking for
  // 500 leaves a regular face alone.
  c.boldSim = RequestedWeight(lf) >= 600 && best->weight < 600;
  return c;
}

Choice PickScalable(const std::vector<const Face*>& faces, const LOGFONT& lf) {
  // Size plays no part, as outlines scale to any height. On equal penalties the earlier face
  // stays, so file order settles ties. The list must not be empty.
  const Face* best = nullptr;
  for (const Face* f : faces) {
    if (!best || StylePenalty(*f, lf) < StylePenalty(*best, lf)) best = f;
  }
  Choice c;
  c.face = best;
  c.boldSim = RequestedWeight(lf) >= 600 && best->weight < 600;
  c.italicSim = lf.lfItalic && !best->italic;
  return c;
}

Choice Pick(const std::vector<const Face*>& faces, const LOGFONT& lf) {
  std::vector<const Face*> raster;
  std::vector<const Face*> scalable;
  for (const Face* f : faces) (f->raster ? raster : scalable).push_back(f);
  // A family normally has one kind; when it has both, raster sizes are used when one
  // of them is the size asked for.
  if (!raster.empty()) {
    Choice c = PickRaster(raster, lf);
    // Scale 1 means that the request is below twice the chosen size, not that the size matches
    // exactly. Larger requests go to an outline face if the family has one, rather than to
    // magnified pixels.
    if (scalable.empty() || c.scale == 1) return c;
  }
  return PickScalable(scalable, lf);
}

}  // namespace

// ---- Realized fonts ---------------------------------------------------------------------
struct RealizedFont::Impl {
  Library library;
  // FreeType reads from this memory whenever a glyph is loaded, so it is held as long as the face.
  Bytes bytes;
  FT_Face face = nullptr;
  bool raster = false;
  int scale = 1;
  bool boldSim = false;
  bool italicSim = false;
  int emboldenStrength = 0;  // 26.6
  bool antialias = false;
  TEXTMETRIC tm{};
  std::string faceName;
  // Both bar positions are rows counted down from the top of the character cell, as tmAscent is.
  int underlineTop = 0;
  int strikeTop = 0;
  int thickness = 1;

  ~Impl() {
    // The destructor body runs before the members are released, so the face is closed while its
    // bytes and library still exist.
    if (face) FT_Done_Face(face);
  }

  FT_UInt GlyphIndex(BYTE ch) const {
    // Raster fonts are looked up by the byte itself, through the charmap that Make selects.
    if (raster) return FT_Get_Char_Index(face, ch);
    return FT_Get_Char_Index(face, ansi::UnicodeOfAnsi(ch));  // TrueType maps Unicode
  }

  // Needs tm to be filled, since glyph tops are measured from tmAscent. If FreeType fails, the
  // glyph comes back as default-constructed, and GlyphOf keeps that result rather than trying
  // again.
  Glyph Render(BYTE ch) const {
    Glyph g;
    const FT_UInt gi = GlyphIndex(ch);
    if (raster) {
      if (FT_Load_Glyph(face, gi, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return g;
      const FT_Bitmap& bm = face->glyph->bitmap;
      const int w = int(bm.width);
      const int h = int(bm.rows);
      // Simulated bold prints each dot again one pixel to the right, so the bitmap and the advance
      // both grow by one column: 7 pixels at scale 2 become 15.
      const int extra = boldSim ? 1 : 0;
      g.width = w * scale + extra;
      g.rows = h * scale;
      g.left = 0;
      g.top = (tm.tmAscent - face->glyph->bitmap_top * scale);
      // FreeType advances are in 1/64 pixel; the shift leaves whole pixels.
      g.advance = int(face->glyph->advance.x >> 6) * scale + extra;
      g.coverage.assign(size_t(g.width) * g.rows, 0);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO
                              ? (bm.buffer[y * bm.pitch + (x >> 3)] >> (7 - (x & 7))) & 1
                              : bm.buffer[y * bm.pitch + x] >= 128;
          if (!on) continue;
          // Each set source pixel becomes a square of scale by scale pixels. The bold dot of the
          // last column lands in the extra column reserved above.
          for (int sy = 0; sy < scale; ++sy) {
            uint8_t* row = g.coverage.data() + size_t(y * scale + sy) * g.width;
            for (int sx = 0; sx < scale; ++sx) {
              row[x * scale + sx] = 255;
              if (boldSim) row[x * scale + sx + 1] = 255;  // overstruck one pixel right
            }
          }
        }
      }
      return g;
    }
    const FT_Int32 target = antialias ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO;
    // Embedded bitmaps are refused, because the bold and italic simulation below work only on
    // outlines.
    if (FT_Load_Glyph(face, gi, FT_LOAD_NO_BITMAP | target) != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    // Kept in a local because emboldening the outline does not change the slot's advance; the
    // added width has to be counted by hand.
    FT_Pos advance = slot->advance.x;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (boldSim) {
        FT_Outline_Embolden(&slot->outline, emboldenStrength);
        advance += emboldenStrength;
      }
      if (italicSim) {
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
        // Moves each point right by about 0.21 of its height above the baseline, so 10 pixels up
        // shifts by about 2. The advance stays as it is.
        FT_Outline_Transform(&slot->outline, &shear);
      }
    }
    if (FT_Render_Glyph(slot, antialias ? FT_RENDER_MODE_LIGHT : FT_RENDER_MODE_MONO) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    g.width = int(bm.width);
    g.rows = int(bm.rows);
    g.left = slot->bitmap_left;
    g.top = tm.tmAscent - slot->bitmap_top;
    // Rounds to the nearest pixel: 480, or 7.5 pixels, becomes 8.
    g.advance = int((advance + 32) >> 6);
    g.coverage.assign(size_t(g.width) * g.rows, 0);
    for (int y = 0; y < g.rows; ++y) {
      const uint8_t* in = bm.buffer + ptrdiff_t(y) * bm.pitch;
      uint8_t* out = g.coverage.data() + size_t(y) * g.width;
      for (int x = 0; x < g.width; ++x) {
        // One-bit output is spread to 0 or 255, so callers get one byte per pixel with or without
        // antialiasing.
        out[x] = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (((in[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0)
                                                     : in[x];
      }
    }
    return g;
  }
};

RealizedFont::RealizedFont(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl type.
RealizedFont::~RealizedFont() = default;
const TEXTMETRIC& RealizedFont::Metrics() const { return impl_->tm; }
const std::string& RealizedFont::FaceName() const { return impl_->faceName; }
bool RealizedFont::Antialiased() const { return impl_->antialias; }
int RealizedFont::UnderlineTop() const { return impl_->underlineTop; }
int RealizedFont::StrikeOutTop() const { return impl_->strikeTop; }
int RealizedFont::BarThickness() const { return impl_->thickness; }

const Glyph& RealizedFont::GlyphOf(BYTE ch) {
  // Each character is rendered at most once per font. The returned reference points into the
  // font's own slot, so it must not outlive the font.
  std::optional<Glyph>& slot = glyphs_[ch];
  if (!slot) slot = impl_->Render(ch);
  return *slot;
}

namespace {

// The scale and boldSim fields must be set first. Heights are multiplied by the scale alone, while
// widths also gain the one column that simulated bold adds in Render.
void FillRasterMetrics(RealizedFont::Impl& r, const Face& face, const LOGFONT& lf) {
  const FT_WinFNT_HeaderRec& h = face.fnt;
  const int s = r.scale;
  const int extra = r.boldSim ? 1 : 0;
  TEXTMETRIC& tm = r.tm;
  tm.tmHeight = h.pixel_height * s;
  tm.tmAscent = h.ascent * s;
  tm.tmDescent = (h.pixel_height - h.ascent) * s;
  tm.tmInternalLeading = h.internal_leading * s;
  tm.tmExternalLeading = h.external_leading * s;
  tm.tmAveCharWidth = h.avg_width * s + extra;
  tm.tmMaxCharWidth = h.max_width * s + extra;
  tm.tmWeight = r.boldSim ? FW_BOLD : face.weight;
  tm.tmFirstChar = h.first_char;
  tm.tmLastChar = h.last_char;
  // The font header stores the default and break characters relative to the first one, so
  // first_char is added back.
  tm.tmDefaultChar = BYTE(h.first_char + h.default_char);
  tm.tmBreakChar = BYTE(h.first_char + h.break_char);
  tm.tmPitchAndFamily = h.pitch_and_family;
  tm.tmCharSet = h.charset;
  tm.tmDigitizedAspectX = h.horizontal_resolution;
  tm.tmDigitizedAspectY = h.vertical_resolution;
  r.thickness = s;
  // Leaves a gap of one source pixel row between the baseline and the underline.
  r.underlineTop = tm.tmAscent + s;
  // A third of the way up from the baseline to the top of the characters: ascent 13 with leading 3
  // gives row 13 - 3 = 10.
  r.strikeTop = tm.tmAscent - (h.ascent - h.internal_leading) * s / 3;
  (void)lf;
}

// Needs the face open and boldSim set. It also sets the pixel size that Render later depends on,
// and returns false only if FreeType refuses that size.
bool FillScalableMetrics(RealizedFont::Impl& r, const Face& face, const LOGFONT& lf) {
  FT_Face f = r.face;
  // Design units are divided by this throughout, so it must not be zero.
  const int upem = f->units_per_EM ? f->units_per_EM : 2048;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA));
  int winAscent = os2 && os2->usWinAscent ? os2->usWinAscent : f->ascender;
  // Tests the ascent, not the descent, so that both values come from the same table. FreeType's
  // descender is negative below the baseline, hence the sign change.
  int winDescent = os2 && os2->usWinAscent ? os2->usWinDescent : -f->descender;
  if (winAscent + winDescent <= 0) {
    winAscent = upem * 4 / 5;
    winDescent = upem / 5;
  }
  // A positive height is the cell (win ascent + win descent), a negative one the em.
  int ppem = 16;
  if (lf.lfHeight < 0) {
    ppem = -lf.lfHeight;
  } else if (lf.lfHeight > 0) {
    // With 2048 units per em, ascent 1854 and descent 434, a cell of 16 gives (32768 + 1144) /
    // 2288, so 14 pixels per em.
    ppem = int((int64_t(lf.lfHeight) * upem + (winAscent + winDescent) / 2) / (winAscent + winDescent));
  }
  ppem = std::clamp(ppem, 1, kMaxPixelSize);
  auto scaled = [&](int units) { return int((int64_t(units) * ppem + upem / 2) / upem); };
  int xppem = ppem;
  if (lf.lfWidth > 0 && os2 && os2->xAvgCharWidth > 0) {
    const int avg = std::max(1, scaled(os2->xAvgCharWidth));
    // Stretches the horizontal size until the average width matches: 16 pixels per em with average
    // 8 and a requested width of 10 gives 20.
    xppem = std::clamp(int((int64_t(ppem) * lf.lfWidth + avg / 2) / avg), 1, kMaxPixelSize);
  }
  // Must succeed before any glyph is loaded, as it fixes the size at which this face is rendered.
  if (FT_Set_Pixel_Sizes(f, FT_UInt(xppem), FT_UInt(ppem)) != 0) return false;
  TEXTMETRIC& tm = r.tm;
  tm.tmAscent = scaled(winAscent);
  tm.tmDescent = scaled(winDescent);
  // Rounding ascent and descent apart could miss the requested cell by a pixel, so the descent
  // takes up the rest: 16 with ascent 13 leaves 3.
  if (lf.lfHeight > 0) tm.tmDescent = lf.lfHeight - tm.tmAscent;
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max(0, tm.tmHeight - ppem);
  int lineGap = 0;
  if (hhea) {
    // Only the part of the line gap not already covered by a taller Windows cell counts as
    // external leading, and it never goes below zero.
    lineGap = std::max(0, hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender)));
  }
  tm.tmExternalLeading = scaled(lineGap);
  const int xScaleNum = xppem;
  // Widths use the horizontal size, which differs from ppem when lfWidth asked for another width.
  auto scaledX = [&](int units) { return int((int64_t(units) * xScaleNum + upem / 2) / upem); };
  // In 1/64 pixel: a twenty-fourth of the em but at least half a pixel, so 12 pixels per em gives
  // 32 and 48 gives 128, or two pixels.
  r.emboldenStrength = r.boldSim ? std::max<FT_Pos>(32, FT_Pos(ppem) * 64 / 24) : 0;
  const int boldExtra = int((r.emboldenStrength + 32) >> 6);
  tm.tmAveCharWidth = (os2 ? scaledX(os2->xAvgCharWidth) : ppem / 2) + boldExtra;
  tm.tmMaxCharWidth = scaledX(int(f->bbox.xMax - f->bbox.xMin)) + boldExtra;
  tm.tmWeight = r.boldSim ? FW_BOLD : face.weight;
  tm.tmFirstChar = 0x1E;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  const bool fixed = FT_IS_FIXED_WIDTH(f);
  int family = FF_SWISS;
  if (os2) {
    // The high byte is the font class, the low byte a subclass. Fixed pitch is tested first and
    // wins over the class; classes not named here stay swiss.
    const int cls = os2->sFamilyClass >> 8;
    if (fixed) {
      family = FF_MODERN;
    } else if (cls >= 1 && cls <= 7) {
      family = FF_ROMAN;
    } else if (cls == 10) {
      family = FF_SCRIPT;
    } else if (cls == 12) {
      family = FF_DECORATIVE;
    }
  }
  // Pitch bits as fonts report them: bit 0 set for variable pitch, 2 vector, 4 TrueType.
  tm.tmPitchAndFamily = BYTE(family | (fixed ? 0 : 0x01) | 0x02 | 0x04);
  tm.tmCharSet = ANSI_CHARSET;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(f, FT_SFNT_POST));
  r.thickness = std::max(1, post && post->underlineThickness ? scaled(post->underlineThickness) : ppem / 14);
  // The underline position is negative below the baseline, so subtracting it moves down: ascent 13
  // and position -2 give row 15. Without the table a tenth of the em is used.
  r.underlineTop = tm.tmAscent - (post ? scaled(post->underlinePosition) : -std::max(1, ppem / 10));
  // The strikeout position is measured upwards from the baseline, so it is subtracted from the
  // ascent; a third of the em is the fallback.
  r.strikeTop = tm.tmAscent - (os2 && os2->yStrikeoutPosition ? scaled(os2->yStrikeoutPosition) : ppem / 3);
  return true;
}

class FontRegistry {
 public:
  int Add(const std::string& key, Bytes bytes) {
    for (FontFile& f : files_) {
      if (f.key == key) {
        // A repeated key keeps the faces already read and ignores the new bytes; it needs one more
        // Remove before the file goes away.
        ++f.references;
        return int(f.faces.size());
      }
    }
    std::vector<Face> faces = ReadFaces(bytes);
    // Data without a usable face is not registered, so there is nothing to remove afterwards.
    if (faces.empty()) return 0;
    files_.push_back(FontFile{key, 1, std::move(faces)});
    // A name that so far resolved to a substitute may now belong to this file, so earlier answers
    // cannot be kept.
    cache_.clear();
    return int(files_.back().faces.size());
  }

  bool Remove(const std::string& key) {
    for (size_t i = 0; i < files_.size(); ++i) {
      if (files_[i].key != key) continue;
      if (--files_[i].references == 0) {
        files_.erase(files_.begin() + ptrdiff_t(i));
        // Later requests must not find fonts of the removed file. Fonts still held elsewhere go on
        // working, as they share the bytes.
        cache_.clear();
      }
      // True means that the key was known, even if other references keep the file registered.
      return true;
    }
    return false;
  }

  std::shared_ptr<RealizedFont> Realize(const LOGFONT& lf) {
    const std::string key = CacheKey(lf);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    std::shared_ptr<RealizedFont> font = Make(lf);
    if (cache_.size() >= kMaxCachedFonts) cache_.clear();  // font objects keep theirs
    // A failure is not stored, so the same request is tried afresh next time.
    if (font) cache_[key] = font;
    return font;
  }

 private:
  static std::string CacheKey(const LOGFONT& lf) {
    char head[128];
    std::snprintf(head, sizeof head, "%d/%d/%d/%d/%d/%d/%d/%d/", lf.lfHeight, lf.lfWidth,
                  lf.lfWeight, lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfQuality,
                  lf.lfPitchAndFamily);
    // The name is lower-cased because matching ignores case, and its length is bounded because
    // lfFaceName may fill its array without a terminator.
    return head + Lower(std::string_view(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)));
  }

  // The program's faces of that name, then the stand-ins of the substitution table.
  std::vector<const Face*> Candidates(const std::string& name, std::string& reported) {
    // The name must already be in lower case. The pointers lead into files_ or systemFaces_, and
    // reported is left untouched when nothing matches.
    std::vector<const Face*> out;
    for (const FontFile& file : files_) {
      for (const Face& f : file.faces) {
        if (f.family == name) out.push_back(&f);
      }
    }
    if (!out.empty()) {
      reported = out.front()->reportedName;
      return out;
    }
    for (const Substitute& s : Substitutes()) {
      if (Lower(s.name) != name) continue;
      const std::vector<Face>& faces = SystemFaces(s);
      for (const Face& f : faces) out.push_back(&f);
      reported = s.reportedName;
      break;
    }
    return out;
  }

  const std::vector<Face>& SystemFaces(const Substitute& s) {
    // An empty result is stored too, so missing system files are looked for only once per name.
    auto it = systemFaces_.find(s.name);
    if (it != systemFaces_.end()) return it->second;
    std::vector<Face> faces;
    for (const auto& set : s.fileSets) {
      for (const char* file : set) {
        const std::string path = FindSystemFontFile(file);
        // A missing file does not rule out its set; one readable face is enough for the set to be
        // used and the later ones skipped.
        if (path.empty()) continue;
        Bytes bytes = ReadHostFile(path);
        if (!bytes) continue;
        for (Face& f : ReadFaces(bytes)) faces.push_back(std::move(f));
      }
      if (!faces.empty()) break;
    }
    return systemFaces_.emplace(s.name, std::move(faces)).first->second;
  }

  std::shared_ptr<RealizedFont> Make(const LOGFONT& lf) {
    std::string name = Lower(std::string_view(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::string reported;
    std::vector<const Face*> candidates;
    if (!name.empty()) candidates = Candidates(name, reported);
    if (candidates.empty()) {
      const BYTE family = lf.lfPitchAndFamily & 0xF0;
      const char* generic = kFallbackFace;
      if (family == FF_ROMAN) generic = "Times New Roman";
      // Tested after the roman family, so a request for fixed pitch wins when both apply.
      if (family == FF_MODERN || (lf.lfPitchAndFamily & 0x03) == FIXED_PITCH) generic = "Courier New";
      candidates = Candidates(Lower(generic), reported);
    }
    if (candidates.empty()) candidates = Candidates(Lower(kFallbackFace), reported);
    if (candidates.empty()) return nullptr;  // not even a fallback face on this machine

    const Choice choice = Pick(candidates, lf);
    auto impl = std::make_unique<RealizedFont::Impl>();
    impl->library = FreeType();
    impl->bytes = choice.face->bytes;
    // Every realized font opens its own face, because the pixel size and the charmap are set on
    // the face and would otherwise be shared between fonts.
    impl->face = OpenFace(impl->library, impl->bytes, choice.face->index);
    if (!impl->face) return nullptr;
    impl->raster = choice.face->raster;
    impl->scale = choice.scale;
    impl->boldSim = choice.boldSim;
    impl->italicSim = choice.italicSim;
    // Grey edges appear only when the request asks for them by quality; raster faces stay purely
    // on or off.
    impl->antialias = !impl->raster && lf.lfQuality == ANTIALIASED_QUALITY;
    impl->faceName = reported;
    if (impl->raster) {
      // Takes the font's first charmap, so that GlyphIndex can look up bytes without converting
      // them.
      if (impl->face->num_charmaps > 0) FT_Set_Charmap(impl->face, impl->face->charmaps[0]);
      FillRasterMetrics(*impl, *choice.face, lf);
    } else {
      // GlyphIndex passes Unicode values for outline faces, so this charmap has to be the active
      // one.
      FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
      if (!FillScalableMetrics(*impl, *choice.face, lf)) return nullptr;
    }
    TEXTMETRIC& tm = impl->tm;
    tm.tmItalic = BYTE(choice.face->italic || choice.italicSim ? 1 : 0);
    tm.tmUnderlined = BYTE(lf.lfUnderline ? 1 : 0);
    tm.tmStruckOut = BYTE(lf.lfStrikeOut ? 1 : 0);
    tm.tmOverhang = 0;
    return std::make_shared<RealizedFont>(std::move(impl));
  }

  std::vector<FontFile> files_;
  std::map<std::string, std::vector<Face>> systemFaces_;
  std::map<std::string, std::shared_ptr<RealizedFont>> cache_;
};

FontRegistry& Registry() {
  // Built on first use, so fonts can be requested or added from other static initialisers.
  static FontRegistry registry;
  return registry;
}

}  // namespace

std::shared_ptr<RealizedFont> RealizeFont(const LOGFONT& lf) { return Registry().Realize(lf); }

int AddFontFileData(const std::string& key, std::vector<uint8_t> bytes) {
  // Returns the number of faces in the file, with 0 for empty, oversized or unreadable data.
  if (bytes.empty() || bytes.size() > kMaxFontFileBytes) return 0;
  return Registry().Add(key, std::make_shared<const std::vector<uint8_t>>(std::move(bytes)));
}

bool RemoveFontFileData(const std::string& key) { return Registry().Remove(key); }

int AddHostFontFile(const std::string& hostPath) {
  Bytes bytes = ReadHostFile(hostPath);
  if (!bytes) return 0;
  // The path serves as the key, so RemoveFontFileData takes the same path to release the file.
  return Registry().Add(hostPath, bytes);
}

}  // namespace platform::gdi
