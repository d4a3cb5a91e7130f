/*
 * Turns a canvas into palette indices and 1-bit opacity through the caller's quantizer: pixels
 * with alpha below 0.5 take the index nearest to clear, the others that of their own colour,
 * undithered.
 */
#include "draw/QuantizeWith.h"

namespace draw {

IndexedImage QuantizeWith(const Canvas& canvas, Quantizer& q, Rgb clear) {
  IndexedImage out;
  out.width = canvas.Width();
  out.height = canvas.Height();
  out.index.resize(size_t(out.width) * out.height);
  out.opaque.resize(out.index.size());
  const uint8_t clearIndex = q.Nearest(clear);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const size_t i = size_t(y) * out.width + x;
      if (canvas.AlphaAt(x, y) < 0.5) {
        out.index[i] = clearIndex;
        continue;
      }
      out.opaque[i] = 1;
      out.index[i] = q.Nearest(canvas.ColourAt(x, y));
    }
  }
  return out;
}

}  // namespace draw
