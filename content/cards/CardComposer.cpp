/*
 * Drawn canvases are reduced to palette indices here and handed to the card writer as picture and
 * mask blocks, while a full-colour copy of the card is composed alongside. Storing a picture does
 * not place it: the caller adds a record to the writer and calls Show, back to front. Finish comes
 * last, since the thumbnail holds only what has been shown by then.
 */
#include "CardComposer.h"

#include "draw/QuantizeWith.h"

namespace cards {

// Palette and quantizer are kept by reference, so both must outlive the composer.
CardComposer::CardComposer(const draw::Palette& palette, draw::Quantizer& q, const std::string& name)
    : m_palette(palette),
      m_colours(q), m_composed(kCardWidth, kCardHeight, {0, 0, 0}) {
  m_writer.Name(name);
}

CardArt CardComposer::Add(draw::Canvas picture) {
  const draw::IndexedImage image = draw::QuantizeWith(picture, m_colours);
  CardArt art;
  art.width = image.width;
  art.height = image.height;
  if (auto dib = ToDib(image, m_palette)) art.picture = m_writer.AddImage(*dib);
  if (auto mask = ToMask(image)) art.mask = m_writer.AddMask(*mask);
  // Moved only now, after quantizing has read the picture; copies of the CardArt share this one
  // canvas.
  art.canvas = std::make_shared<const draw::Canvas>(std::move(picture));
  return art;
}

CardArt CardComposer::AddOpaque(draw::Canvas picture, bool dither) {
  // Dithering softens the bands of wide gradients (skies, walls) at the cost of
  // shorter runs in the card.
  const draw::IndexedImage image = dither ? draw::Quantize(picture, m_palette, draw::Dither::Ordered)
                                          : draw::QuantizeWith(picture, m_colours);
  CardArt art;
  art.width = image.width;
  art.height = image.height;
  if (auto dib = ToDib(image, m_palette)) art.picture = m_writer.AddImage(*dib);
  art.canvas = std::make_shared<const draw::Canvas>(std::move(picture));
  return art;
}

cardbuild::CardBlock CardComposer::AddMask(const draw::Canvas& shape) {
  const draw::IndexedImage image = draw::QuantizeWith(shape, m_colours);
  auto mask = ToMask(image);
  return mask ? m_writer.AddMask(*mask) : cardbuild::CardBlock{};
}

void CardComposer::Show(const CardArt& art, int x, int y) {
  // Art without a canvas is skipped.
  if (art.canvas) m_composed.Draw(*art.canvas, x, y);
}

cardbuild::Bytes CardComposer::Finish() {
  const draw::IndexedImage thumb = Shrink(m_composed, kThumbWidth, kThumbHeight, m_colours);
  if (auto dib = ToDib(thumb, m_palette)) m_writer.Thumbnail(*dib);
  return m_writer.Card();
}

}  // namespace cards
