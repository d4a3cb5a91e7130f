// The card maker: writes every sample card of CardCatalog() as a .ZNA file into its
// category folder under CATEGORY\ of the program folder.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cardbuild/CardWriter.h"
#include "CardCatalog.h"
#include "draw/Lettering.h"

namespace cards {

bool MakeCards(const std::filesystem::path& programDir, std::string& error);

// What making cards needs again and again: the fonts of the lettering and of the
// messages, each opened once, and the nearest colours of the palette found so far.
// One kit per thread: a font face draws one text at a time.
class CardKit {
 public:
  CardKit();
  ~CardKit();
  draw::Quantizer& Colours() { return m_colours; }
  const draw::Font* Get(const std::vector<const char*>& names, std::string& error);
  // The free font behind the card font of this face and character height.
  const draw::Font* ForFace(const std::string& face, int height, std::string& error);

 private:
  std::map<std::string, std::unique_ptr<draw::Font>> m_open;
  draw::Quantizer m_colours;
};

// One card's file bytes, and the picture of the card as the editor shows it at the
// time of its message. False with error set when a font or block could not be made.
bool BuildCard(const CardDef& def, CardKit& kit, cardbuild::Bytes& file, draw::Canvas* composed,
               std::string& error);

}  // namespace cards
