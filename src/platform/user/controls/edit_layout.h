// The edit control's lines: where each starts and ends, how wide it is, and the
// conversions between character positions and pixels within a line.
//
// A multi-line edit without ES_AUTOHSCROLL wraps its paragraphs (the text between CR
// LF pairs) at the formatting width: a line ends after the last blank that comes
// before the first character that does not fit; blanks may hang past the edge; a word
// longer than the line is broken between characters. Every line holds at least one
// character, so the layout always makes progress.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace platform::user::controls::edit {

// What the layout measures with: the advance of every character of the font, the
// tab stops (pixels from the line's start; past the last, every `tabEvery` pixels),
// and, for a password edit, the character shown instead of every character.
struct Metrics {
  std::array<int, 256> advance{};
  std::vector<int> tabStops;
  int tabEvery = 64;
  char password = 0;

  int Advance(char c) const { return advance[static_cast<unsigned char>(password ? password : c)]; }
  // Where a tab starting at x (from the line's start) ends.
  int TabEnd(int x) const;
  // The advance of c drawn at x (tabs depend on where they stand).
  int Width(char c, int x) const;
};

struct Line {
  int start = 0;  // first character
  int end = 0;    // end of its characters: before the CR LF, or where it wraps
  int next = 0;   // start of the line after it (end + 2 after a CR LF)
  int width = 0;  // pixels of its characters without the blanks at its end
};

// Lines of the text. wrapWidth <= 0: no wrapping (single-line and ES_AUTOHSCROLL).
// A single-line edit is one line whatever it holds. There is always at least one line.
std::vector<Line> LayOut(std::string_view text, const Metrics& m, int wrapWidth, bool multiline);

// Pixels from the line's start to pos (pos inside the line, clamped to it).
int XOf(std::string_view text, const Metrics& m, const Line& line, int pos);
// The character boundary of the line nearest to x (pixels from the line's start).
int PosAt(std::string_view text, const Metrics& m, const Line& line, int x);
// The index of the line holding pos; a position where a wrapped line ends belongs to
// the line after it.
int LineOf(const std::vector<Line>& lines, int pos);

}  // namespace platform::user::controls::edit
