// A small 2-D drawing library for the content generator.
//
//   draw::Canvas c(120, 90);                        // transparent; Canvas(w, h, rgb) is opaque
//   c.Fill(draw::Circle(60, 45, 30), draw::Paint::Radial({50, 35}, 40, kPink, kRed));
//   c.Fill(draw::Stroke(draw::Bezier(a, b, d, e), 3), kBlack);   // thick curve
//   draw::IndexedImage img = draw::Quantize(c, palette, draw::Dither::Ordered);
//   draw::WriteBmp(dir / "pic.bmp", img, palette, error);         // 8-bit BMP
//   draw::WriteMask(dir / "pic.msk", img, error);                  // "SKMK" mask file
//
// Coordinates are pixels, y down, (0, 0) the top-left corner of the top-left pixel.
// Shapes are Paths (closed contours, filled by the non-zero rule, anti-aliased);
// builders make them outward-turning so that several shapes in one Path unite. A
// canvas holds colour and coverage (alpha) per pixel; Quantize turns it into palette
// indices and a 1-bit opacity (alpha of one half or more is opaque). Everything is
// deterministic: the same calls give the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace draw {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// t = 0 gives a, 1 gives b.
Rgb Mix(Rgb a, Rgb b, double t);
inline Rgb Lighter(Rgb c, double t) { return Mix(c, {255, 255, 255}, t); }
inline Rgb Darker(Rgb c, double t) { return Mix(c, {0, 0, 0}, t); }
// hue in degrees, saturation and lightness 0..1.
Rgb Hsl(double hue, double saturation, double lightness);

struct Pt {
  double x = 0, y = 0;
};

using Contour = std::vector<Pt>;

struct Path {
  std::vector<Contour> contours;

  Path& Add(const Path& other);
  Path& Add(Contour contour);
  // A contour cut out of the others (turned the other way round).
  Path& AddHole(Contour contour);
  // Every point moved, scaled about (0, 0) first, then rotated by degrees about (0, 0).
  Path Transformed(double dx, double dy, double scale = 1.0, double degrees = 0.0) const;
};

// ---- shapes ---------------------------------------------------------------------------
Path Rect(double x, double y, double w, double h);
Path RoundRect(double x, double y, double w, double h, double radius);
Path Circle(double cx, double cy, double r);
Path Ellipse(double cx, double cy, double rx, double ry, double degrees = 0.0);
Path Polygon(const std::vector<Pt>& points);
// A thick line through the points, with round joins and ends.
Path Stroke(const std::vector<Pt>& line, double width, bool closed = false);
// The outline of every contour of a path as a thick line.
Path Outline(const Path& shape, double width);
// Points along a cubic curve, a circular arc (degrees, clockwise on screen) and a line.
std::vector<Pt> Bezier(Pt a, Pt b, Pt c, Pt d, int steps = 24);
std::vector<Pt> Arc(double cx, double cy, double r, double fromDegrees, double toDegrees);
// Ornaments: points is the number of tips; the heart and the drop fit in size x size.
Path Star(double cx, double cy, double outer, double inner, int points, double degrees = -90);
Path Heart(double cx, double cy, double size);
Path Drop(double cx, double cy, double size);

// ---- paints ---------------------------------------------------------------------------
struct Stop {
  double at;  // 0..1
  Rgb colour;
};

class Paint {
 public:
  Paint(Rgb c) : m_kind(Kind::Solid), m_stops{{0, c}} {}  // NOLINT: a colour is a paint
  static Paint Linear(Pt from, Pt to, std::vector<Stop> stops);
  static Paint Linear(Pt from, Rgb a, Pt to, Rgb b) { return Linear(from, to, {{0, a}, {1, b}}); }
  static Paint Radial(Pt centre, double radius, std::vector<Stop> stops);
  static Paint Radial(Pt centre, double radius, Rgb inner, Rgb outer) {
    return Radial(centre, radius, {{0, inner}, {1, outer}});
  }
  // Colour at a point, as 0..255 floats.
  void At(double x, double y, float out[3]) const;

 private:
  enum class Kind { Solid, Linear, Radial };
  Paint(Kind k, Pt a, Pt b, double r, std::vector<Stop> s)
      : m_kind(k), m_a(a), m_b(b), m_radius(r), m_stops(std::move(s)) {}
  Kind m_kind;
  Pt m_a, m_b;
  double m_radius = 1;
  std::vector<Stop> m_stops;
};

// ---- coverage -------------------------------------------------------------------------
// How much of each pixel of a box a shape covers, 0..1.
struct Coverage {
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<float> a;
  float At(int px, int py) const {
    px -= x, py -= y;
    return (px < 0 || py < 0 || px >= width || py >= height) ? 0.f : a[size_t(py) * width + px];
  }
};
// The shape's coverage, clipped to the box (0, 0, clipWidth, clipHeight).
Coverage Rasterize(const Path& shape, int clipWidth, int clipHeight);
// Grown by radius pixels in every direction (a round pen), or softened by a box blur.
Coverage Dilate(const Coverage& c, double radius);
Coverage Blur(const Coverage& c, int radius);

// ---- canvas ---------------------------------------------------------------------------
class Canvas {
 public:
  Canvas(int width, int height);              // every pixel transparent
  Canvas(int width, int height, Rgb colour);  // every pixel opaque in colour

  int Width() const { return m_width; }
  int Height() const { return m_height; }

  void Fill(const Path& shape, const Paint& paint, double opacity = 1.0);
  void Fill(const Coverage& cover, const Paint& paint, double opacity = 1.0);
  // Shape filled over a line of lineWidth pixels all round it (the cartoon look); the
  // contours of one path share one outline.
  void FillOutlined(const Path& shape, const Paint& paint, Rgb line, double lineWidth);
  // Makes the covered pixels transparent again.
  void Erase(const Path& shape);
  // Another canvas laid over this one with its top-left corner at (x, y).
  void Draw(const Canvas& top, int x, int y);
  // Only the colour of covered pixels changes; their coverage stays (paint on a sprite).
  void Tint(const Path& shape, const Paint& paint, double opacity = 1.0);

  Rgb ColourAt(int x, int y) const;
  double AlphaAt(int x, int y) const { return m_px[Index(x, y) + 3]; }

 private:
  size_t Index(int x, int y) const { return (size_t(y) * m_width + x) * 4; }
  void Blend(int x, int y, const float rgb[3], float a);
  int m_width, m_height;
  std::vector<float> m_px;  // r, g, b (0..255), alpha (0..1) per pixel, rows top-down
};

// ---- palette and quantisation ---------------------------------------------------------
using Palette = std::array<Rgb, 256>;

// Palette indices and opacity, rows top-down.
struct IndexedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> index;
  std::vector<uint8_t> opaque;  // 1 where the picture's mask is opaque
  uint8_t At(int x, int y) const { return index[size_t(y) * width + x]; }
  bool Opaque(int x, int y) const { return opaque[size_t(y) * width + x] != 0; }
};

enum class Dither { None, Ordered };

// Nearest palette entry (squared distance, weighted towards green), cached.
class Quantizer {
 public:
  explicit Quantizer(const Palette& palette);
  uint8_t Nearest(Rgb c);

 private:
  const Palette& m_palette;
  std::unordered_map<uint32_t, uint8_t> m_cache;  // by 0xRRGGBB
};

// Transparent pixels take the index of `clear`; Ordered dithering adds a 4 x 4 Bayer
// pattern of about a palette step before the nearest colour is taken.
IndexedImage Quantize(const Canvas& canvas, const Palette& palette, Dither dither,
                      Rgb clear = {255, 255, 255});

// ---- files ----------------------------------------------------------------------------
// Each writes to a new name beside the target and renames it into place when whole.
// An 8-bit BMP with the whole 256-entry palette as its colour table.
bool WriteBmp(const std::filesystem::path& path, const IndexedImage& image,
              const Palette& palette, std::string& error);
// The picture's mask as a ".msk" file (through the program's own mask writer).
bool WriteMask(const std::filesystem::path& path, const IndexedImage& image, std::string& error);
// Both: name.bmp and name.msk from the stem `path` (no extension).
bool WriteMaskedBmp(const std::filesystem::path& stem, const IndexedImage& image,
                    const Palette& palette, std::string& error);
// PNG files for looking at pictures while developing; transparency shows as a checker
// board.
bool WritePng(const std::filesystem::path& path, const Canvas& canvas, std::string& error);
bool WritePng(const std::filesystem::path& path, const IndexedImage& image,
              const Palette& palette, std::string& error);
// A text file written whole.
bool WriteText(const std::filesystem::path& path, const std::string& text, std::string& error);

}  // namespace draw
