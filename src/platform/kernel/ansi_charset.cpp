/*
 * Converts text between the single-byte ANSI code page and UTF-8, with Unicode code points as the
 * middle step. One table covers bytes 0x80 to 0x9F; other bytes equal their code points. Going to
 * UTF-8 cannot fail for lack of a mapping, while the way back gives no result for malformed UTF-8
 * or a character outside the code page.
 */
#include "platform/kernel/ansi_charset.h"

namespace platform::ansi {
namespace {

// 0x80..0x9F; 0 where the code page has no character.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88..8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98..9F
};

}  // namespace

// A byte with no table entry maps to its own value, so 0x81 gives U+0081 and AnsiOfUnicode can
// restore it.
char32_t UnicodeOfAnsi(BYTE ch) {
  if (ch >= 0x80 && ch < 0xA0 && kHigh[ch - 0x80]) return kHigh[ch - 0x80];
  return ch;
}

std::optional<BYTE> AnsiOfUnicode(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return BYTE(cp);
  if (cp < 0xA0) {  // a C1 control stands only for a byte that has no other character
    if (!kHigh[cp - 0x80]) return BYTE(cp);
    return std::nullopt;
  }
  // Only code points above 0xFF get here; U+2122 is found at index 25 and gives byte 0x99.
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] && kHigh[i] == cp) return BYTE(0x80 + i);
  }
  return std::nullopt;
}

// Moves pos past the sequence only on success; end of text and malformed input both give nullopt
// with pos unchanged.
std::optional<char32_t> NextUtf8(std::string_view text, size_t& pos) {
  if (pos >= text.size()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return char32_t(text[pos++]);
  size_t extra;
  char32_t cp;
  char32_t least;  // the smallest value the length may carry (shorter forms are overlong)
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  // The first check ensures pos < size, so the subtraction cannot wrap.
  if (text.size() - pos <= extra) return std::nullopt;
  for (size_t k = 1; k <= extra; ++k) {
    const auto d = static_cast<unsigned char>(text[pos + k]);
    if ((d & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (d & 0x3F);
  }
  // C0 80 decodes to 0, below the two-byte minimum 0x80, and is refused.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  pos += extra + 1;
  return cp;
}

// Does not validate cp; U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

std::string AnsiToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, UnicodeOfAnsi(BYTE(c)));
  return out;
}

// One bad character discards the whole result; empty text gives an empty string.
std::optional<std::string> Utf8ToAnsi(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const std::optional<char32_t> cp = NextUtf8(text, pos);
    if (!cp) return std::nullopt;
    const std::optional<BYTE> ch = AnsiOfUnicode(*cp);
    if (!ch) return std::nullopt;
    out += char(*ch);
  }
  return out;
}

}  // namespace platform::ansi
