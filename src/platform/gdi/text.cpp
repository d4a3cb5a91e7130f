// Fonts and text: CreateFont, the font resource calls, TextOut, ExtTextOut, DrawText and
// the metric calls.
#include "platform/gdi/text.h"

#include <win16/kernel.h>

#include "platform/gdi/dc.h"
#include "platform/gdi/font_library.h"

#include <algorithm>
#include <cstring>

namespace platform::gdi {

// A handle that names no font falls back to the stock system font. The realized font is kept in
// the font object, so later calls reuse it; the caller borrows the pointer and must not free it.
RealizedFont* FontOf(DeviceContext& dc) {
  FontObject* f = FindFont(dc.state.font);
  if (!f) f = FindFont(GetStockObject(SYSTEM_FONT));
  if (!f) return nullptr;
  if (!f->realized) f->realized = RealizeFont(f->font);
  return f->realized.get();
}

// Explicit advances win over tabs, and tabs over the font's own advance; dx needs an entry for
// every character of s. Tab stops count from the start of the run, and a tab already on a stop
// moves to the next: with tabWidth 64, both 64 and 70 go to 128. DrawRun repeats these steps, so
// the two must change together or text and background will differ in width.
int RunWidth(RealizedFont& font, std::string_view s, const TextOptions& o) {
  int x = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const BYTE ch = BYTE(s[i]);
    if (o.dx) {
      x += o.dx[i];
    } else if (o.tabWidth > 0 && ch == '\t') {
      x = (x / o.tabWidth + 1) * o.tabWidth;
    } else {
      x += font.Advance(ch);
    }
  }
  return x;
}

int DrawRun(DeviceContext& dc, RealizedFont& font, POINT at, std::string_view s,
            const TextOptions& o) {
  Target t = TargetOf(dc);
  // Declared outside the block because t.clip points at it until the end of the function.
  Region local;
  if (o.clip) {
    local = t.clip->Intersect(Region(*o.clip));
    t.clip = &local;
  }
  const TEXTMETRIC& tm = font.Metrics();
  const int width = RunWidth(font, s, o);
  const uint32_t fg = PixelOf(dc, dc.state.textColor);
  // The background goes down before the glyphs, since partly covered pixels below are mixed with
  // what is already on the surface.
  if (dc.state.bkMode == OPAQUE) {
    const uint32_t bg = PixelOf(dc, dc.state.bkColor);
    const Pattern solid{&bg, 1, 1, 0, 0};
    PatRect(t, RECT{at.x, at.y, at.x + width, at.y + tm.tmHeight}, 0xF0, &solid);
  }
  // Without blending, any nonzero coverage paints the full text colour.
  const bool blend = font.Antialiased() && !t.mono;
  const int fr = int((fg >> 16) & 0xFF);
  const int fgG = int((fg >> 8) & 0xFF);
  const int fb = int(fg & 0xFF);
  int x = at.x;
  int prefixLeft = 0;
  int prefixRight = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const BYTE ch = BYTE(s[i]);
    const int start = x;
    // Tabs show no glyph here. The stop is worked out relative to at.x to match RunWidth; taking
    // it from x alone would shift the stops with the run's position.
    if (o.tabWidth > 0 && ch == '\t' && !o.dx) {
      x = at.x + ((x - at.x) / o.tabWidth + 1) * o.tabWidth;
      continue;
    }
    const Glyph& g = font.GlyphOf(ch);
    x += o.dx ? o.dx[i] : g.advance;
    if (int(i) == o.underlineIndex) {
      prefixLeft = start;
      // The underline spans the font's own advance, even when dx spaces the characters
      // differently.
      prefixRight = start + g.advance;
    }
    // Glyphs without pixels, such as a space may be, are left only after x and the prefix
    // underline have been updated.
    if (g.width <= 0 || g.rows <= 0) continue;
    const int gx = start + g.left;
    const int gy = at.y + g.top;
    for (const RECT& c : t.clip->Clip(RECT{gx, gy, gx + g.width, gy + g.rows})) {
      for (int y = c.top; y < c.bottom; ++y) {
        // Coverage holds g.width bytes per row, top row first, indexed from the glyph's own corner
        // (gx, gy) and not from the clipped piece.
        const uint8_t* cov = g.coverage.data() + size_t(y - gy) * g.width;
        uint32_t* row = RowOf(t.surface, y);
        for (int px = c.left; px < c.right; ++px) {
          const int a = cov[px - gx];
          if (a == 0) continue;
          if (!blend || a == 255) {
            row[px] = fg;
            continue;
          }
          const uint32_t d = row[px];
          // Mixes text and surface by coverage; adding 127 rounds to nearest instead of down. Text
          // 10 over 0 at coverage 250 gives (2500 + 127) / 255 = 10, where plain division would
          // give 9.
          const int r = (fr * a + int((d >> 16) & 0xFF) * (255 - a) + 127) / 255;
          const int gg = (fgG * a + int((d >> 8) & 0xFF) * (255 - a) + 127) / 255;
          const int b = (fb * a + int(d & 0xFF) * (255 - a) + 127) / 255;
          row[px] = (uint32_t(r) << 16) | (uint32_t(gg) << 8) | uint32_t(b);
        }
      }
    }
  }
  const Pattern ink{&fg, 1, 1, 0, 0};
  const int bar = font.BarThickness();
  // Underline and strike-out run across the whole width, gaps and tabs included, and are drawn
  // over the glyphs.
  if (tm.tmUnderlined) {
    const int y = at.y + font.UnderlineTop();
    PatRect(t, RECT{at.x, y, at.x + width, y + bar}, 0xF0, &ink);
  }
  if (tm.tmStruckOut) {
    const int y = at.y + font.StrikeOutTop();
    PatRect(t, RECT{at.x, y, at.x + width, y + bar}, 0xF0, &ink);
  }
  // Both ends stay 0 when no character matched underlineIndex, so nothing is drawn. The line
  // leaves one row free under the baseline: with an ascent of 12 it lies on row 13 of the cell.
  if (prefixRight > prefixLeft) {
    const int y = at.y + tm.tmAscent + 1;
    PatRect(t, RECT{prefixLeft, y, prefixRight, y + 1}, 0xF0, &ink);
  }
  return width;
}

}  // namespace platform::gdi

using namespace platform::gdi;

namespace {

std::string UpperKey(const char* fullPath) {
  std::string key(fullPath);
  // The cast matters: toupper is undefined for negative values, which a signed char above 127
  // would become.
  for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// The full DOS name a font file goes by (so that "fonts\a.fon" and its full path are
// one resource); empty when the name is not a usable DOS path.
std::string FontKey(LPCSTR name) {
  if (!name || !*name) return "";
  OFSTRUCT of{};
  // OF_PARSE only builds the full path and opens nothing, so a font can still be removed by name
  // after its file is gone.
  if (OpenFile(name, &of, OF_PARSE) == HFILE_ERROR) return "";
  return UpperKey(of.szPathName);
}

// 64 MB; larger files are refused before any memory is set aside for them.
constexpr LONG kMaxFontFile = LONG(64) << 20;

// The size comes from seeking to the end, so the position must go back to 0 before reading. Empty
// files and short reads count as failure, and out may then already be resized. The handle is
// closed on success and failure alike.
bool ReadWholeFile(LPCSTR name, std::vector<uint8_t>& out) {
  const HFILE hf = _lopen(name, READ);
  if (hf == HFILE_ERROR) return false;
  const LONG size = _llseek(hf, 0, 2);
  bool ok = size > 0 && size <= kMaxFontFile && _llseek(hf, 0, 0) == 0;
  if (ok) {
    out.resize(size_t(size));
    ok = _lread(hf, out.data(), UINT(size)) == UINT(size);
  }
  _lclose(hf);
  return ok;
}

int LineHeight(const TEXTMETRIC& tm, UINT format) {
  return tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
}

// One laid-out line. prefix indexes text as shown, after the '&' marks are gone, and -1 means
// none; width is filled in at the end of LayOut.
struct Line {
  std::string text;
  int prefix = -1;  // index of the character to underline
  int width = 0;
};

// The characters of a paragraph with "&x" turned into x (marked for underlining) and
// "&&" into "&".
Line WithoutPrefixes(std::string_view s, bool prefixes) {
  Line l;
  if (!prefixes) {
    l.text = std::string(s);
    return l;
  }
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
      // The index is taken before the character is appended, so it points at that character. A
      // later mark replaces an earlier one: "&Save &As" underlines the A. "a&&&b" becomes "a&b"
      // with index 2.
      if (s[i] != '&') l.prefix = int(l.text.size());
    } else if (s[i] == '&') {
      continue;  // a lone '&' at the end shows nothing
    }
    l.text.push_back(s[i]);
  }
  return l;
}

// Splits a paragraph into lines no wider than the limit, breaking at spaces. A word
// wider than the limit stays whole on a line of its own; the spaces a line breaks at
// are dropped.
void WrapParagraph(RealizedFont& font, const Line& para, int limit, const TextOptions& o,
                   std::vector<Line>& out) {
  // Each pass emits one line, so an empty paragraph still yields an empty line. At 10 pixels a
  // character and a limit of 50, "ab cd ef" accepts "ab cd" (50), refuses the next word (80) and
  // starts the second line at "ef".
  const std::string& s = para.text;
  size_t lineStart = 0;
  while (true) {
    size_t end = lineStart;      // end of the accepted text
    size_t scan = lineStart;
    while (scan < s.size()) {
      size_t wordEnd = scan;
      while (wordEnd < s.size() && s[wordEnd] == ' ') ++wordEnd;
      while (wordEnd < s.size() && s[wordEnd] != ' ') ++wordEnd;
      // Measured from the line's start each time, not summed word by word, because a tab's width
      // depends on where it falls.
      const int w = RunWidth(font, std::string_view(s).substr(lineStart, wordEnd - lineStart), o);
      // Refusing only when something is already accepted makes every line take at least one word;
      // otherwise an over-long word would keep the loop from advancing.
      if (w > limit && end > lineStart) break;
      end = wordEnd;
      scan = wordEnd;
      if (w > limit) break;  // an over-long first word ends its line
    }
    Line l;
    size_t trimmed = end;
    while (trimmed > lineStart && s[trimmed - 1] == ' ') --trimmed;
    l.text = s.substr(lineStart, trimmed - lineStart);
    // Moves the mark to the line that holds it: index 6 on a line starting at 6 becomes 0.
    if (para.prefix >= int(lineStart) && para.prefix < int(end)) l.prefix = para.prefix - int(lineStart);
    out.push_back(std::move(l));
    size_t next = end;
    while (next < s.size() && s[next] == ' ') ++next;
    // Spaces at the paragraph's end are skipped first, so they don't produce an extra empty line.
    if (next >= s.size()) break;
    lineStart = next;
  }
}

std::vector<Line> LayOut(RealizedFont& font, std::string_view text, int limit, UINT format,
                         const TextOptions& o) {
  std::vector<std::string_view> paragraphs;
  if (format & DT_SINGLELINE) {
    paragraphs.push_back(text);
  } else {
    size_t start = 0;
    // Runs one step past the last character to push the final piece, even an empty one: "a\n"
    // gives "a" and "". CR LF counts as one break, LF CR as two.
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i == text.size()) {
        paragraphs.push_back(text.substr(start));
        break;
      }
      if (text[i] == '\r' || text[i] == '\n') {
        paragraphs.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
      }
    }
  }
  std::vector<Line> lines;
  for (std::string_view p : paragraphs) {
    Line para = WithoutPrefixes(p, !(format & DT_NOPREFIX));
    if (format & DT_SINGLELINE) {
      // Line breaks on a single line are not drawn.
      std::string kept;
      int prefix = -1;
      for (size_t i = 0; i < para.text.size(); ++i) {
        if (para.text[i] == '\r' || para.text[i] == '\n') continue;
        // Dropping breaks shifts the characters after them, so the mark is renumbered: in "a\n&b"
        // the b moves from index 2 to 1.
        if (int(i) == para.prefix) prefix = int(kept.size());
        kept.push_back(para.text[i]);
      }
      para.text = kept;
      para.prefix = prefix;
    }
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
      WrapParagraph(font, para, limit, o, lines);
    } else {
      lines.push_back(std::move(para));
    }
  }
  // Measured with the same options DrawRun will get, so alignment and DT_CALCRECT agree with what
  // is drawn.
  for (Line& l : lines) l.width = RunWidth(font, l.text, o);
  return lines;
}

}  // namespace

// Only stores the description; FontOf realizes it when a DC first needs it. The face name is cut
// to fit because the caller's array may lack a terminator.
HFONT WINAPI CreateFontIndirect(const LOGFONT FAR* lplf) {
  if (!lplf) return nullptr;
  auto f = std::make_unique<FontObject>();
  f->font = *lplf;
  f->font.lfFaceName[LF_FACESIZE - 1] = 0;
  return reinterpret_cast<HFONT>(AddObject(std::move(f)));
}

HFONT WINAPI CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int fnWeight,
                        BYTE fbItalic, BYTE fbUnderline, BYTE fbStrikeOut, BYTE fbCharSet,
                        BYTE fbOutputPrecision, BYTE fbClipPrecision, BYTE fbQuality,
                        BYTE fbPitchAndFamily, LPCSTR lpszFace) {
  LOGFONT lf{};
  lf.lfHeight = nHeight;
  lf.lfWidth = nWidth;
  lf.lfEscapement = nEscapement;
  lf.lfOrientation = nOrientation;
  lf.lfWeight = fnWeight;
  lf.lfItalic = fbItalic;
  lf.lfUnderline = fbUnderline;
  lf.lfStrikeOut = fbStrikeOut;
  lf.lfCharSet = fbCharSet;
  lf.lfOutPrecision = fbOutputPrecision;
  lf.lfClipPrecision = fbClipPrecision;
  lf.lfQuality = fbQuality;
  lf.lfPitchAndFamily = fbPitchAndFamily;
  // lf starts zeroed, so copying one byte less than the array leaves a terminator even for names
  // that are too long.
  if (lpszFace) std::strncpy(lf.lfFaceName, lpszFace, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

// Returns 0 when the path cannot be parsed or the file cannot be read whole. The key must be built
// as in RemoveFontResource, or the font could not be found again.
int WINAPI AddFontResource(LPCSTR lpszFilename) {
  const std::string key = FontKey(lpszFilename);
  if (key.empty()) return 0;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(lpszFilename, bytes)) return 0;
  return AddFontFileData(key, std::move(bytes));
}

BOOL WINAPI RemoveFontResource(LPCSTR lpszFile) {
  const std::string key = FontKey(lpszFile);
  return !key.empty() && RemoveFontFileData(key);
}

BOOL WINAPI GetTextMetrics(HDC hdc, TEXTMETRIC FAR* lptm) {
  DeviceContext* dc = FindDC(hdc);
  RealizedFont* font = dc ? FontOf(*dc) : nullptr;
  if (!font || !lptm) return FALSE;
  *lptm = font->Metrics();
  return TRUE;
}

// cb counts the terminator, the result does not: "Arial" with cb 4 stores "Ari" and returns 3.
int WINAPI GetTextFace(HDC hdc, int cb, LPSTR lpszFace) {
  DeviceContext* dc = FindDC(hdc);
  RealizedFont* font = dc ? FontOf(*dc) : nullptr;
  if (!font || !lpszFace || cb <= 0) return 0;
  const std::string& name = font->FaceName();
  const size_t n = std::min(name.size(), size_t(cb - 1));
  std::memcpy(lpszFace, name.data(), n);
  lpszFace[n] = 0;
  return int(n);
}

// A null string is accepted with a count of 0 and gives width 0 with the full cell height. No tab
// width is passed, so a tab counts with the font's own advance.
BOOL WINAPI GetTextExtentPoint(HDC hdc, LPCSTR lpszString, int cbString, SIZE FAR* lpSize) {
  DeviceContext* dc = FindDC(hdc);
  RealizedFont* font = dc ? FontOf(*dc) : nullptr;
  if (!font || !lpSize || cbString < 0 || (!lpszString && cbString > 0)) return FALSE;
  lpSize->cx = RunWidth(*font, std::string_view(lpszString ? lpszString : "", size_t(cbString)), {});
  lpSize->cy = font->Metrics().tmHeight;
  return TRUE;
}

DWORD WINAPI GetTextExtent(HDC hdc, LPCSTR lpszString, int cbString) {
  SIZE size{};
  if (!GetTextExtentPoint(hdc, lpszString, cbString, &size)) return 0;
  // Width in the low word, height in the high word; each keeps just its low 16 bits, so a width of
  // 70000 comes back as 4464.
  return DWORD(MAKELONG(WORD(size.cx), WORD(size.cy)));
}

BOOL WINAPI GetCharWidth(HDC hdc, UINT uFirstChar, UINT uLastChar, int FAR* lpnWidths) {
  DeviceContext* dc = FindDC(hdc);
  RealizedFont* font = dc ? FontOf(*dc) : nullptr;
  // The range is inclusive, so lpnWidths needs uLastChar - uFirstChar + 1 entries. The limit of
  // 255 keeps the BYTE conversion below exact.
  if (!font || !lpnWidths || uFirstChar > uLastChar || uLastChar > 255) return FALSE;
  for (UINT c = uFirstChar; c <= uLastChar; ++c) lpnWidths[c - uFirstChar] = font->Advance(BYTE(c));
  return TRUE;
}

// The reference point is the cell's top-left corner unless the alignment says otherwise;
// TA_UPDATECP draws at the current position and moves it past the text.
BOOL WINAPI ExtTextOut(HDC hdc, int nXStart, int nYStart, UINT fuOptions, const RECT FAR* lprc,
                       LPCSTR lpszString, UINT cbString, const int FAR* lpDx) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || (!lpszString && cbString > 0) || cbString > 0x10000) return FALSE;
  RECT box{};
  if (lprc) box = LogicalRectToSurface(*dc, lprc->left, lprc->top, lprc->right, lprc->bottom);
  // Filled before the empty-text return and before the font lookup, so a call without text works
  // as a plain rectangle fill.
  if (lprc && (fuOptions & ETO_OPAQUE)) {
    const uint32_t bg = PixelOf(*dc, dc->state.bkColor);
    const Pattern solid{&bg, 1, 1, 0, 0};
    PatRect(TargetOf(*dc), box, 0xF0, &solid);
  }
  if (cbString == 0) return TRUE;
  RealizedFont* font = FontOf(*dc);
  if (!font) return FALSE;
  const std::string_view s(lpszString, cbString);
  TextOptions o;
  o.dx = lpDx;
  if (lprc && (fuOptions & ETO_CLIPPED)) o.clip = &box;
  const TEXTMETRIC& tm = font->Metrics();
  const UINT align = dc->state.textAlign;
  POINT ref{nXStart, nYStart};
  if (align & TA_UPDATECP) ref = dc->state.position;
  const int width = RunWidth(*font, s, o);
  int x = ref.x;
  // TA_CENTER contains the TA_RIGHT bit, so the whole value must be compared first, or centred
  // text would be right-aligned. TA_BASELINE and TA_BOTTOM below overlap in the same way.
  if ((align & TA_CENTER) == TA_CENTER) {
    x -= width / 2;
  } else if (align & TA_RIGHT) {
    x -= width;
  }
  int y = ref.y;
  if ((align & TA_BASELINE) == TA_BASELINE) {
    y -= tm.tmAscent;
  } else if (align & TA_BOTTOM) {
    y -= tm.tmHeight;
  }
  DrawRun(*dc, *font, LogicalToSurface(*dc, x, y), s, o);
  if (align & TA_UPDATECP) {
    // Centred text leaves the current position where it was; right-aligned text moves it left to
    // the start of the run.
    if ((align & TA_CENTER) == TA_CENTER) {
    } else if (align & TA_RIGHT) {
      dc->state.position.x -= width;
    } else {
      dc->state.position.x += width;
    }
  }
  return TRUE;
}

BOOL WINAPI TextOut(HDC hdc, int nXStart, int nYStart, LPCSTR lpszString, int cbString) {
  // Checked before the conversion to UINT, which would turn a negative count into a huge one.
  if (cbString < 0) return FALSE;
  return ExtTextOut(hdc, nXStart, nYStart, 0, nullptr, lpszString, UINT(cbString), nullptr);
}

// Lines break at CR LF, LF and CR, and with DT_WORDBREAK at spaces where the next word
// would pass the right edge. The result is the height of the text (with DT_VCENTER or
// DT_BOTTOM on a single line: from the rectangle's top to the text's bottom).
int WINAPI DrawText(HDC hdc, LPCSTR lpsz, int cb, RECT FAR* lprc, UINT fuFormat) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || !lprc || !lpsz) return 0;
  const size_t length = cb < 0 ? std::strlen(lpsz) : size_t(cb);
  RealizedFont* font = FontOf(*dc);
  if (!font) return 0;
  const TEXTMETRIC& tm = font->Metrics();
  TextOptions o;
  // Tab stops lie eight average characters apart; the minimum of 1 keeps tabWidth above 0, since 0
  // would switch tab handling off.
  if (fuFormat & DT_EXPANDTABS) o.tabWidth = 8 * std::max(1, int(tm.tmAveCharWidth));
  const RECT rc = *lprc;
  const std::vector<Line> lines =
      length == 0 ? std::vector<Line>{} : LayOut(*font, std::string_view(lpsz, length), rc.right - rc.left, fuFormat, o);
  const int lineHeight = LineHeight(tm, fuFormat);
  const int height = int(lines.size()) * lineHeight;
  int widest = 0;
  for (const Line& l : lines) widest = std::max(widest, l.width);

  // Measuring only: right and bottom are rewritten, left and top stay, and nothing is drawn.
  if (fuFormat & DT_CALCRECT) {
    lprc->right = rc.left + widest;
    lprc->bottom = rc.top + height;
    return height;
  }
  int y = rc.top;
  if (fuFormat & DT_SINGLELINE) {
    if (fuFormat & DT_VCENTER) {
      // With top 10, bottom 50 and height 16, the text starts at 22 and the function returns 22 +
      // 16 - 10 = 28.
      y = (rc.top + rc.bottom - height) / 2;
    } else if (fuFormat & DT_BOTTOM) {
      y = rc.bottom - height;
    }
  }
  const int top = y;
  // Must outlive the drawing loop, because o.clip and its copies point to it.
  RECT clip{};
  if (!(fuFormat & DT_NOCLIP)) {
    clip = LogicalRectToSurface(*dc, rc.left, rc.top, rc.right, rc.bottom);
    o.clip = &clip;
  }
  for (const Line& l : lines) {
    int x = rc.left;
    if (fuFormat & DT_CENTER) {
      x = (rc.left + rc.right - l.width) / 2;
    } else if (fuFormat & DT_RIGHT) {
      x = rc.right - l.width;
    }
    // A fresh copy per line; each line has its own underline index.
    TextOptions lineOptions = o;
    lineOptions.underlineIndex = l.prefix;
    DrawRun(*dc, *font, LogicalToSurface(*dc, x, y), l.text, lineOptions);
    y += lineHeight;
  }
  if ((fuFormat & DT_SINGLELINE) && (fuFormat & (DT_VCENTER | DT_BOTTOM))) {
    return top + height - rc.top;
  }
  return height;
}
