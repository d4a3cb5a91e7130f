#include "platform/user/controls/edit_layout.h"

#include "platform/user/controls/edit_text.h"

#include <algorithm>

namespace platform::user::controls::edit {

int Metrics::TabEnd(int x) const {
  for (int stop : tabStops) {
    if (stop > x) return stop;
  }
  const int every = std::max(1, tabEvery);
  const int base = tabStops.empty() ? 0 : tabStops.back();
  return base + ((x - base) / every + 1) * every;
}

int Metrics::Width(char c, int x) const {
  if (c == '\t' && !password) return TabEnd(x) - x;
  return Advance(c);
}

namespace {

// The width of [from, to) and of it without its trailing blanks.
int VisibleWidth(std::string_view text, const Metrics& m, int from, int to) {
  int x = 0, visible = 0;
  for (int i = from; i < to; ++i) {
    const char c = text[size_t(i)];
    x += m.Width(c, x);
    if (!IsBlank(c)) visible = x;
  }
  return visible;
}

// Lines of one paragraph [from, to), appended to out.
void Wrap(std::string_view text, const Metrics& m, int width, int from, int to,
          std::vector<Line>& out) {
  int start = from;
  while (true) {
    int x = 0;
    int i = start;
    int afterBlank = -1;  // where the line may end: just after a blank
    while (i < to) {
      const char c = text[size_t(i)];
      const int w = m.Width(c, x);
      if (!IsBlank(c) && x + w > width && i > start) break;
      x += w;
      ++i;
      if (IsBlank(c)) afterBlank = i;
    }
    if (i >= to) {
      out.push_back(Line{start, to, to, VisibleWidth(text, m, start, to)});
      return;
    }
    const int end = afterBlank > start ? afterBlank : i;
    out.push_back(Line{start, end, end, VisibleWidth(text, m, start, end)});
    start = end;
  }
}

}  // namespace

std::vector<Line> LayOut(std::string_view text, const Metrics& m, int wrapWidth, bool multiline) {
  const int n = int(text.size());
  std::vector<Line> lines;
  if (!multiline) {
    lines.push_back(Line{0, n, n, VisibleWidth(text, m, 0, n)});
    return lines;
  }
  int from = 0;
  while (true) {
    int to = from;
    while (to < n && !IsBreakAt(text, to)) ++to;
    if (wrapWidth > 0 && to > from) {
      Wrap(text, m, wrapWidth, from, to, lines);
    } else {
      lines.push_back(Line{from, to, to, VisibleWidth(text, m, from, to)});
    }
    if (to >= n) break;
    lines.back().next = to + 2;
    from = to + 2;
    if (from >= n) {
      // Text ending in a line break has an empty line after it.
      lines.push_back(Line{n, n, n, 0});
      break;
    }
  }
  return lines;
}

int XOf(std::string_view text, const Metrics& m, const Line& line, int pos) {
  pos = std::clamp(pos, line.start, line.end);
  int x = 0;
  for (int i = line.start; i < pos; ++i) x += m.Width(text[size_t(i)], x);
  return x;
}

int PosAt(std::string_view text, const Metrics& m, const Line& line, int x) {
  int left = 0;
  for (int i = line.start; i < line.end; ++i) {
    const int right = left + m.Width(text[size_t(i)], left);
    // Nearer to the character's left edge than to its right one: before it.
    if (x < (left + right + 1) / 2) return i;
    left = right;
  }
  return line.end;
}

int LineOf(const std::vector<Line>& lines, int pos) {
  // The last line that starts at or before pos.
  auto it = std::upper_bound(lines.begin(), lines.end(), pos,
                             [](int p, const Line& l) { return p < l.start; });
  if (it == lines.begin()) return 0;
  return int(it - lines.begin()) - 1;
}

}  // namespace platform::user::controls::edit
