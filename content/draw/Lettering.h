// Lettering: text drawn from a TrueType or OpenType font file as a coverage map, to be
// filled with any paint (draw::Canvas::Fill). The only user of FreeType in the
// generator's drawing code.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "draw/Draw.h"

namespace draw {

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The first of the files that opens; null when none does (error names them).
  static std::unique_ptr<Font> Open(const std::vector<std::string>& files, std::string& error);

  // Advance width of the text at a pixel size (text is Latin-1 / Windows-1252 bytes).
  double Measure(const std::string& text, double pixelSize) const;
  // Distance from the baseline to the top of capitals, at a pixel size.
  double CapHeight(double pixelSize) const;
  // The text's coverage with its baseline starting at (x, baseline), clipped to the
  // box (0, 0, clipWidth, clipHeight).
  Coverage Render(const std::string& text, double pixelSize, double x, double baseline,
                  int clipWidth, int clipHeight) const;
  const std::string& File() const { return m_file; }

 private:
  struct Face;
  Font(std::unique_ptr<Face> face, std::string file);
  std::unique_ptr<Face> m_face;
  std::string m_file;
};

// The largest pixel size (at most maxSize) at which the text fits in width.
double FitSize(const Font& font, const std::string& text, double width, double maxSize);

}  // namespace draw
