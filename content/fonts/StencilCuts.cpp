#include "fonts/StencilCuts.h"

#include <algorithm>
#include <vector>

namespace content::fonts {
namespace {

struct Hole {
  int left = 0, right = 0;  // columns, inclusive
  std::vector<int> pixels;  // cell indices
};

// The background regions that do not reach the cell's edge: flood fill from each
// unvisited background pixel, four-connected, as the ink is eight-connected.
std::vector<Hole> FindHoles(const FntGlyph& g, int rows) {
  const int w = g.width;
  std::vector<int> region(size_t(w) * rows, -1);
  std::vector<Hole> holes;
  int next = 0;
  for (int start = 0; start < w * rows; ++start) {
    if (g.pixels[start] || region[start] >= 0) continue;
    Hole h{w, -1, {}};
    bool edge = false;
    std::vector<int> stack{start};
    region[start] = next;
    while (!stack.empty()) {
      const int p = stack.back();
      stack.pop_back();
      h.pixels.push_back(p);
      const int x = p % w, y = p / w;
      h.left = std::min(h.left, x);
      h.right = std::max(h.right, x);
      if (x == 0 || y == 0 || x == w - 1 || y == rows - 1) edge = true;
      const int around[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& n : around) {
        if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= rows) continue;
        const int q = n[1] * w + n[0];
        if (g.pixels[q] || region[q] >= 0) continue;
        region[q] = next;
        stack.push_back(q);
      }
    }
    ++next;
    if (!edge) holes.push_back(std::move(h));
  }
  return holes;
}

// Clears the ink of columns [x0, x1) from row y going in direction dy until the first
// row that is background in the middle column.
void CutRun(FntGlyph& g, int rows, int x0, int x1, int middle, int y, int dy) {
  for (; y >= 0 && y < rows && g.pixels[size_t(y) * g.width + middle]; y += dy) {
    for (int x = std::max(0, x0); x < std::min(g.width, x1); ++x) g.pixels[size_t(y) * g.width + x] = 0;
  }
}

}  // namespace

void CutStencilGaps(FntGlyph& g, int rows, int gap) {
  const std::vector<Hole> holes = FindHoles(g, rows);
  for (const Hole& h : holes) {
    // The hole's column nearest its middle, and the hole's top and bottom there.
    const int middle = (h.left + h.right) / 2;
    int top = rows, bottom = -1;
    for (int p : h.pixels) {
      if (p % g.width != middle) continue;
      top = std::min(top, p / g.width);
      bottom = std::max(bottom, p / g.width);
    }
    if (bottom < 0) continue;
    const int x0 = middle - (gap - 1) / 2;
    CutRun(g, rows, x0, x0 + gap, middle, top - 1, -1);
    CutRun(g, rows, x0, x0 + gap, middle, bottom + 1, +1);
  }
}

}  // namespace content::fonts
