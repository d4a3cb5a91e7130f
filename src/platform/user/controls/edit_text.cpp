/*
 * Works out character positions, word boundaries and letter case, and cleans text for insertion,
 * keeping no state between calls. A CR LF pair counts as one character: the movement functions
 * first bring their position into the text with ClampPos, then step over the pair whole.
 * PrepareInsert turns line breaks into such pairs, and CutTo shortens text without splitting one.
 */
#include "platform/user/controls/edit_text.h"

#include <algorithm>
#include <cctype>

namespace platform::user::controls::edit {
namespace {

bool IsLineChar(char c) { return c == '\r' || c == '\n'; }
bool IsSeparator(char c) { return IsBlank(c) || IsLineChar(c); }
int Length(std::string_view t) { return int(t.size()); }

// Letters of the ANSI character set: ASCII, and the accented letters of 0xC0..0xFE
// (whose two cases lie 0x20 apart; 0xD7 and 0xF7 are the signs for times and divide).
char AnsiUpper(unsigned char c) {
  // For example 0xE9 becomes 0xC9; 0xFF lies outside the range because 0x20 below it is 0xDF, not
  // its capital.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char(c - 0x20);
  return char(std::toupper(c));
}
char AnsiLower(unsigned char c) {
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char(c + 0x20);
  return char(std::tolower(c));
}

}  // namespace

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsBreakAt(std::string_view text, int pos) {
  return pos >= 0 && pos + 1 < Length(text) && text[size_t(pos)] == '\r' &&
         text[size_t(pos) + 1] == '\n';
}

int ClampPos(std::string_view text, int pos) {
  pos = std::clamp(pos, 0, Length(text));
  // A position between CR and LF moves back before the CR: in "ab\r\ncd", 3 becomes 2.
  if (pos > 0 && IsBreakAt(text, pos - 1)) --pos;
  return pos;
}

int NextPos(std::string_view text, int pos) {
  pos = ClampPos(text, pos);
  if (pos >= Length(text)) return pos;
  return IsBreakAt(text, pos) ? pos + 2 : pos + 1;
}

int PrevPos(std::string_view text, int pos) {
  pos = ClampPos(text, pos);
  if (pos <= 0) return 0;
  return pos >= 2 && IsBreakAt(text, pos - 2) ? pos - 2 : pos - 1;
}

// Skips the rest of the word, then blanks and line breaks together: in "ab  cd", 1 goes to 4.
int NextWord(std::string_view text, int pos) {
  const int n = Length(text);
  pos = ClampPos(text, pos);
  while (pos < n && !IsSeparator(text[size_t(pos)])) ++pos;
  while (pos < n && IsSeparator(text[size_t(pos)])) ++pos;
  return pos;
}

int PrevWord(std::string_view text, int pos) {
  pos = ClampPos(text, pos);
  while (pos > 0 && IsSeparator(text[size_t(pos) - 1])) --pos;
  while (pos > 0 && !IsSeparator(text[size_t(pos) - 1])) --pos;
  return pos;
}

void WordAround(std::string_view text, int pos, int& start, int& end) {
  const int n = Length(text);
  pos = ClampPos(text, pos);
  // At the end of a line or of the text the character before is taken, so position 2 in "ab" still
  // gives 0 to 2. An empty line gives an empty range.
  if ((pos >= n || IsLineChar(text[size_t(pos)])) && pos > 0 && !IsLineChar(text[size_t(pos) - 1]))
    --pos;
  start = end = pos;
  if (pos >= n || IsLineChar(text[size_t(pos)])) return;
  const bool blank = IsBlank(text[size_t(pos)]);
  auto same = [&](char c) { return !IsLineChar(c) && IsBlank(c) == blank; };
  while (start > 0 && same(text[size_t(start) - 1])) --start;
  while (end < n && same(text[size_t(end)])) ++end;
}

std::string PrepareInsert(std::string_view in, bool multiline, Case letterCase) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (IsLineChar(c)) {
      if (!multiline) break;
      out += "\r\n";
      // CR LF is consumed as one break; a lone CR or LF also becomes a pair, so the result can
      // outgrow the input.
      if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
      continue;
    }
    if (c == '\0') break;
    out.push_back(ToCase(c, letterCase));
  }
  return out;
}

char ToCase(char c, Case letterCase) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (letterCase == Case::Upper) return AnsiUpper(u);
  if (letterCase == Case::Lower) return AnsiLower(u);
  return c;
}

void CutTo(std::string& s, size_t n) {
  if (s.size() <= n) return;
  s.resize(n);
  // A cut inside a pair drops the CR too: "a\r\nb" cut to 2 leaves "a", one below n.
  if (!s.empty() && s.back() == '\r') s.pop_back();
}

}  // namespace platform::user::controls::edit
