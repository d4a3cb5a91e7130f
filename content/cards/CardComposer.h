// One sample card being made: the pictures drawn for it become image and mask blocks
// of the card, its records are added in card order, and a picture of the card as the
// editor shows it is composed alongside (the source of the thumbnail, and a PNG to look
// at while the cards are being designed).
#pragma once

#include <memory>
#include <string>

#include "CardPictures.h"
#include "cardbuild/CardWriter.h"
#include "draw/Draw.h"

namespace cards {

// A drawn picture stored in the card: its blocks and its size.
struct CardArt {
  cardbuild::CardBlock picture;
  cardbuild::CardBlock mask;  // none for a picture without a mask
  int width = 0, height = 0;
  std::shared_ptr<const draw::Canvas> canvas;  // what was drawn, for the composed picture
};

class CardComposer {
 public:
  // Colours are looked up through q, which holds the palette's nearest colours.
  CardComposer(const draw::Palette& palette, draw::Quantizer& q, const std::string& name);

  cardbuild::CCardWriter& Writer() { return m_writer; }

  // The picture and the mask of its opaque pixels as blocks of the card.
  CardArt Add(draw::Canvas picture);
  // The same without a mask: an opaque picture such as the background, dithered
  // when asked.
  CardArt AddOpaque(draw::Canvas picture, bool dither = false);
  // Only the mask of a shape's opaque pixels (an area mask, rendered text).
  cardbuild::CardBlock AddMask(const draw::Canvas& shape);

  // Lays a picture into the composed picture of the card at (x, y).
  void Show(const CardArt& art, int x, int y);
  void Show(const draw::Canvas& picture, int x, int y) { m_composed.Draw(picture, x, y); }
  const draw::Canvas& Composed() const { return m_composed; }

  // Sets the thumbnail from the composed picture and lays the card out.
  cardbuild::Bytes Finish();

 private:
  const draw::Palette& m_palette;
  draw::Quantizer& m_colours;
  cardbuild::CCardWriter m_writer;
  draw::Canvas m_composed;
};

}  // namespace cards
