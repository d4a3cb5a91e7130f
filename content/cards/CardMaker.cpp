// Every sample card is one run of elements over its scene, in card order:
//
//   tick   0  background scene (picture, brings the palette), figures and banner
//              (pictures; repeated figures share one block), a drifting cloud
//              (scrolling picture), a twinkling star (picture sequence), a chime (sound)
//   tick  60  the photo (a personalizable picture) and its frame laid over it
//   tick 120  the waving cut-out whose face is a hole (an animation along a path, each
//              frame with the face as its area mask)
//   tick 180  the message (personalizable text in a card font)
//   tick 600  "Again!" button back to the start, the finale group, a fade to the theme's
//              light colour, a jump back to the button, the end of the card
#include "CardMaker.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "Categories.h"
#include "CardComposer.h"
#include "draw/Lettering.h"
#include "fonts/CardFontSources.h"

namespace cards {
namespace {

namespace fs = std::filesystem;
using namespace cardbuild;
using draw::Canvas;
using draw::Ramp;

constexpr const char* kFontDir[] = {"/usr/share/fonts/opentype/", "/usr/share/fonts/truetype/", "/usr/share/fonts/"};

// Fonts every machine that builds the program has (scripts/setup installs them).
const std::vector<const char*> kSansFallback = {"dejavu/DejaVuSans.ttf", "liberation/LiberationSans-Regular.ttf"};
const std::vector<const char*> kBannerFonts = {"lobster/lobster.otf", "kaushanscript/KaushanScript-Regular.otf",
                                               "dancingscript/DancingScript-Bold.otf", "dejavu/DejaVuSans-Bold.ttf",
                                               "liberation/LiberationSans-Bold.ttf"};
const std::vector<const char*> kButtonFonts = {"comic-neue/ComicNeue-Bold.otf", "dejavu/DejaVuSans-Bold.ttf",
                                               "liberation/LiberationSans-Bold.ttf"};

std::vector<std::string> FontFiles(const std::vector<const char*>& names) {
  std::vector<std::string> files;
  for (const char* n : names)
    for (const char* dir : kFontDir) files.push_back(std::string(dir) + n);
  return files;
}

// The message as the editor lays it out: words wrapped to the box, lines centred.
Canvas TextPicture(const std::string& text, const draw::Font& font, int pixelHeight, int w, int h,
                   draw::Rgb ink) {
  std::vector<std::string> lines;
  std::string line, word;
  auto flushWord = [&]() {
    if (word.empty()) return;
    const std::string tried = line.empty() ? word : line + " " + word;
    if (!line.empty() && font.Measure(tried, pixelHeight) > w - 4) {
      lines.push_back(line);
      line = word;
    } else {
      line = tried;
    }
    word.clear();
  };
  for (char ch : text) {
    if (ch == ' ') flushWord();
    else word += ch;
  }
  flushWord();
  if (!line.empty()) lines.push_back(line);
  Canvas c(w, h);
  const double lineHeight = pixelHeight * 1.2;
  double baseline = (h - lineHeight * lines.size()) / 2 + pixelHeight * 0.95;
  for (const std::string& l : lines) {
    const double x = (w - font.Measure(l, pixelHeight)) / 2;
    c.Fill(font.Render(l, pixelHeight, x, baseline, w, h), ink);
    baseline += lineHeight;
  }
  return c;
}

// A chime: three notes of 8-bit unsigned samples at 11025 Hz, fading out.
Bytes Chime() {
  const int rate = 11025;
  const double notes[3] = {1046.5, 1318.5, 1568.0};
  Bytes b(size_t(rate * 9 / 10), 128);
  for (size_t i = 0; i < b.size(); ++i) {
    double v = 0;
    for (int k = 0; k < 3; ++k) {
      const double t = double(i) / rate - k * 0.12;
      if (t >= 0) v += std::sin(2 * 3.14159265358979 * notes[k] * t) * std::exp(-t * 5) * 0.3;
    }
    b[i] = uint8_t(std::clamp(128 + std::lround(v * 127), 0L, 255L));
  }
  return b;
}

// Where the parts of a card stand: the photo on one side, the note with the message
// on the other, the cut-out below the note, and a zone 200 pixels wide on the floor
// between them for the figures that stand.
struct Layout {
  int photoX, noteX, cutoutX, zoneX;
};
constexpr int kPhotoY = 170, kPhotoW = 230, kPhotoH = 170, kPhotoBorder = 14;
constexpr int kNoteY = 162, kNoteW = 320, kNoteH = 140, kCutoutY = 280;
Layout LayoutOf(bool mirrored) { return mirrored ? Layout{370, 25, 20, 175} : Layout{40, 295, 470, 265}; }

// A picture element of the art standing at (x, y) from the tick given, shown in the
// composed picture. The record's label is its name.
void AddPicture(CardComposer& card, int32_t start, const CardArt& art, int x, int y, const char* name,
                uint16_t flags = 0, const char* prompt = "") {
  PictureAtom p;
  p.flags = flags;
  p.rect = CardRectAt(int16_t(x), int16_t(y), int16_t(art.width), int16_t(art.height));
  p.picture = art.picture;
  p.mask = art.mask;
  p.prompt = prompt;
  p.name = name;
  card.Writer().Add(start, p, name);
  card.Show(art, x, y);
}

void AddFigures(CardComposer& card, const CardDef& d, const Layout& at, Scatter& s) {
  const Theme& t = d.theme;
  auto picture = [&](const CardArt& art, int x, int y, const char* name) { AddPicture(card, 0, art, x, y, name); };
  const int z = at.zoneX;
  switch (d.figures) {
    case Figures::Balloons: {
      // Three colours of balloon, five balloons: the repeated ones share their blocks.
      const CardArt a = card.Add(Balloon(t.main)), b = card.Add(Balloon(t.accent)),
                    c = card.Add(Balloon(t.third));
      const CardArt* order[5] = {&a, &b, &c, &a, &b};
      for (int i = 0; i < 5; ++i) picture(*order[i], z - 10 + i * 45, int(292 + (i % 2) * 26 + s.In(-8, 8)), "Balloon");
      break;
    }
    case Figures::Cake:
      picture(card.Add(Cake(t, 5)), z - 15, 270, "Cake");
      break;
    case Figures::Presents: {
      // Three presents stacked on the floor; the top one is the big one again.
      const CardArt big = card.Add(Present(C(t.main, 7), C(t.accent, 9)));
      const CardArt small = card.Add(Present(C(t.accent, 7), C(t.third, 9)));
      picture(big, z - 10, 360, "Present");
      picture(small, z + 95, 364, "Present");
      picture(big, z + 42, 278, "Present");
      break;
    }
    case Figures::Stars: {
      const CardArt star = card.Add(StarFigure(9, 56, 0.45));
      const int xs[3] = {z + 10, z + 120, z + 60};
      for (int i = 0; i < 3; ++i) picture(star, xs[i], int(330 + i * 30 + s.In(0, 20)), "Star");
      if (d.scene == Scene::Night) {
        const CardArt tree = card.Add(PineTree(130));
        picture(tree, z - 70, 345, "Tree");
        picture(tree, z + 165, 350, "Tree");
      }
      break;
    }
    case Figures::Flowers: {
      const CardArt a = card.Add(Flower(t.main, 60)), b = card.Add(Flower(t.accent, 48));
      for (int i = 0; i < 5; ++i) picture(i % 2 ? b : a, z - 10 + i * 45, int(352 + (i % 2) * 14 + s.In(-6, 6)), "Flower");
      break;
    }
    case Figures::Hearts: {
      const CardArt big = card.Add(HeartFigure(t.main, 86)), small = card.Add(HeartFigure(t.accent, 50));
      picture(big, z + 50, 330, "Heart");
      picture(small, z, 400, "Heart");
      picture(small, z + 150, 390, "Heart");
      picture(small, 14, 30, "Heart");
      break;
    }
    case Figures::Snow: {
      const CardArt tree = card.Add(PineTree(150));
      picture(tree, z - 90, 300, "Tree");
      picture(card.Add(PineTree(110)), z + 170, 350, "Tree");
      picture(card.Add(Snowman()), z + 35, 285, "Snowman");
      picture(tree, d.mirrored ? 560 : -20, 250, "Tree");
      break;
    }
  }
}

// The cut-out: two poses, both with the face hole as their area mask, stepping along
// the bottom of the card.
void AddCutout(CardComposer& card, const CardDef& d, int x, int y) {
  const CardArt pose0 = card.Add(Cutout(d.theme, 0)), pose1 = card.Add(Cutout(d.theme, 2));
  Canvas hole(kCutoutWidth, kCutoutHeight);
  hole.Fill(FaceHole(), draw::Rgb{0, 0, 0});
  const CardBlock area = card.AddMask(hole);
  AnimationAtom a;
  a.flags = 0;
  a.rect = CardRectAt(int16_t(x), int16_t(y), kCutoutWidth, kCutoutHeight);
  a.durationTicks = 0;
  a.frames = {{12, pose0.picture, pose0.mask, area}, {12, pose1.picture, pose1.mask, area}};
  const int step = d.mirrored ? 24 : -24;  // towards the middle of the card
  a.path = {{30, {-6, int16_t(step)}}, {30, {6, int16_t(step)}}, {30, {-6, int16_t(step)}}, {30, {6, int16_t(step)}}};
  a.prompt = "Your own face goes here!";
  a.name = "Party Pal";
  card.Writer().Add(120, a, "cutout");
  card.Show(pose0, x, y);
}

}  // namespace

CardKit::CardKit() : m_colours(draw::RackPalette()) {}
CardKit::~CardKit() = default;

const draw::Font* CardKit::Get(const std::vector<const char*>& names, std::string& error) {
  std::string key;
  for (const char* n : names) key += std::string(n) + ";";
  auto it = m_open.find(key);
  if (it == m_open.end()) it = m_open.emplace(key, draw::Font::Open(FontFiles(names), error)).first;
  return it->second.get();
}

// The message is drawn into its mask from the free font its card font file is drawn
// from (the editor draws it again from the card font itself when the item is left).
const draw::Font* CardKit::ForFace(const std::string& face, int height, std::string& error) {
  const content::fonts::CardFontSource* best = nullptr;
  for (const content::fonts::CardFontSource& f : content::fonts::kCardFontSources)
    if (face == f.face && (!best || std::abs(f.size - height) < std::abs(best->size - height))) best = &f;
  if (!best) {
    error = "the face \"" + face + "\" is not one of the card fonts";
    return nullptr;
  }
  std::vector<const char*> names = {best->source};
  if (best->fallback) names.push_back(best->fallback);
  names.insert(names.end(), kSansFallback.begin(), kSansFallback.end());
  return Get(names, error);
}

bool BuildCard(const CardDef& d, CardKit& kit, Bytes& file, Canvas* composed, std::string& error) {
  const draw::Font* banner = kit.Get(kBannerFonts, error);
  const draw::Font* button = kit.Get(kButtonFonts, error);
  const draw::Font* message = kit.ForFace(d.face, d.fontHeight, error);
  if (!banner || !button || !message) return false;

  uint32_t seed = 0;
  for (const char* p = d.file; *p; ++p) seed = seed * 31 + uint8_t(*p);
  Scatter s(seed);
  const Theme& t = d.theme;
  CardComposer card(draw::RackPalette(), kit.Colours(), d.title);
  CCardWriter& w = card.Writer();

  // Tick 0: the scene brings the card palette; the figures and the banner stand on it.
  AddPicture(card, 0, card.AddOpaque(PaintScene(d.scene, t, seed), true), 0, 0, "Background", kFlagCarriesPalette);

  ScrollingPictureAtom drift;
  const CardArt cloud = card.Add(Cloud(120));
  drift.rect = CardRectAt(0, 6, kCardWidth, 60);
  drift.scroll = {0, 520};
  drift.scrollTicks = 600;
  drift.picture = cloud.picture;
  drift.mask = cloud.mask;
  w.Add(0, drift, "cloud");
  card.Show(cloud, 0, 6);

  // The note for the message, then the figures, which may stand in front of it.
  const Layout at = LayoutOf(d.mirrored);
  AddPicture(card, 0, card.Add(NotePaper(kNoteW, kNoteH, t)), at.noteX, kNoteY, "Note");
  AddFigures(card, d, at, s);
  AddPicture(card, 0, card.Add(Banner(d.headline, *banner, t, 440, 96)), 100, 58, "Banner");

  // A star that twinkles in three sizes; its two small frames share one picture.
  const CardArt big = card.Add(StarFigure(10, 34, 0.42));
  const CardArt small = card.Add(StarFigure(9, 34, 0.6));
  PictureSequenceAtom twinkle;
  twinkle.rect = CardRectAt(548, 60, 34, 34);
  twinkle.durationTicks = 0;
  twinkle.frames = {{10, small.picture, small.mask}, {10, big.picture, big.mask}, {10, small.picture, small.mask}};
  w.Add(0, twinkle, "twinkle");
  card.Show(big, 548, 60);

  w.Add(0, PlaySoundAtom{.value = 11025, .sound = w.AddBytes(Chime()), .value2 = 0}, "chime");

  // Tick 60: the photo, a picture the user replaces whole, under its frame.
  const int px = at.photoX, py = kPhotoY, pw = kPhotoW, ph = kPhotoH, border = kPhotoBorder;
  const CardArt photo = card.AddOpaque(PhotoPlaceholder(pw - 2 * border + 4, ph - 2 * border + 4, t));
  AddPicture(card, 60, photo, px + border - 2, py + border - 2, "Photo", kFlagEditable,
             "Put a favourite photo in the frame!");
  AddPicture(card, 60, card.Add(PhotoFrame(pw, ph, border, t)), px, py, "Frame");

  // Tick 120: the cut-out with the face hole.
  AddCutout(card, d, at.cutoutX, kCutoutY);

  // Tick 180: the message.
  const int tx = at.noteX + 8, ty = kNoteY + 6, tw = kNoteW - 24, th = kNoteH - 20;
  const draw::Rgb ink = C(t.main, 2);
  const Canvas words = TextPicture(d.message, *message, d.fontHeight, tw, th, ink);
  TextAtom text;
  text.flags = kFlagEditable;
  text.rect = CardRectAt(int16_t(tx), int16_t(ty), int16_t(tw), int16_t(th));
  text.text = w.AddText(d.message);
  text.height = uint16_t(d.fontHeight);
  text.color = CardColor(ink.r, ink.g, ink.b);
  text.mask = card.AddMask(words);
  text.fontName = d.face;
  text.name = "Message";
  w.Add(180, text, "message");
  card.Show(words, tx, ty);

  // Tick 600: the ending.
  const CardArt up = card.Add(RoundButton("Again!", *button, C(t.accent, 7), false));
  const CardArt down = card.Add(RoundButton("Again!", *button, C(t.accent, 7), true));
  ButtonGoToTimeAtom again;
  again.targetTicks = 0;
  again.rect = CardRectAt(520, 430, int16_t(up.width), int16_t(up.height));
  again.picture = up.picture;
  again.mask = up.mask;
  again.picture2 = down.picture;
  again.mask2 = up.mask;  // both looks have one outline
  again.flags = kFlagSecondPicture;
  w.Add(600, again, "again");
  w.Add(600, GroupAtom{.values = {1, 0, 0}, .name = "Finale"}, "finale");
  FadeAtom fade;
  fade.rect = CardRectAt(0, 0, kCardWidth, kCardHeight);
  fade.durationTicks = 60;
  const draw::Rgb light = C(t.main, 11);
  fade.color = CardColor(light.r, light.g, light.b);
  w.Add(660, fade, "fade");
  w.Add(720, GoToTimeAtom{.targetTicks = 600}, "loop");
  w.Add(720, EndOfCardAtom{}, "end");

  file = card.Finish();
  if (composed) *composed = card.Composed();
  if (!w.Ok()) {
    error = std::string(d.file) + ": " + w.Error();
    return false;
  }
  return true;
}

bool MakeCards(const fs::path& programDir, std::string& error) {
  // MIRABEL_CARD_PICTURES=DIR also writes each card's composed picture as DIR/<file>.png.
  const char* env = std::getenv("MIRABEL_CARD_PICTURES");
  const std::string pictures = env ? env : "";
  const std::span<const CardDef> defs = CardCatalog();
  for (const content::Category& c : content::kCategories) {
    std::error_code ec;
    fs::create_directories(programDir / "CATEGORY" / c.folder, ec);
  }
  // Cards are independent of one another: they are made on several threads, each card
  // into its own file, so the bytes do not depend on the order they are finished in.
  std::vector<std::string> errors(defs.size());
  std::atomic<size_t> next{0};
  auto work = [&]() {
    CardKit kit;
    for (size_t i; (i = next++) < defs.size();) {
      const CardDef& d = defs[i];
      Bytes file;
      Canvas composed(1, 1);
      std::string& e = errors[i];
      if (!BuildCard(d, kit, file, pictures.empty() ? nullptr : &composed, e)) continue;
      const fs::path path = programDir / "CATEGORY" / d.folder / (std::string(d.file) + ".ZNA");
      if (!draw::WriteText(path, std::string(file.begin(), file.end()), e)) continue;
      if (!pictures.empty()) draw::WritePng(fs::path(pictures) / (std::string(d.file) + ".png"), composed, e);
    }
  };
  const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> threads;
  for (unsigned k = 1; k < n; ++k) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  for (const std::string& e : errors)
    if (!e.empty()) {
      error = e;
      return false;
    }
  return true;
}

}  // namespace cards
