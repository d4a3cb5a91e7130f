/*
 * Builds the list of sample cards once and hands out a read-only view of it. The birthday cards
 * are the product of two small tables, looks and colourings, while the cards of the other
 * categories are written out in full. Birthday first composes the file names and titles, then
 * MakeCatalog fills the rows with pointers to those strings and appends kOthers. The strings must
 * therefore be complete before the rows are made and must stay in place as long as the rows are
 * used.
 */
#include "CardCatalog.h"

#include <vector>

namespace cards {
namespace {

using R = draw::Ramp;

// The birthday category holds more cards than one page of the rack shows: six looks,
// each in five colourings.
struct Look {
  const char* file;  // first letters of the file name
  const char* title;
  Scene scene;
  Figures figures;
  const char* headline;
  const char* message;
  const char* face;
  int height;
};
// The order here is the order of the birthday cards in the catalog. File beginnings must differ
// from one another, because the colouring adds just one letter: BALLN becomes BALLNR, BALLNB and
// so on.
constexpr Look kBirthdayLooks[] = {
    {"BALLN", "Balloons", Scene::Sky, Figures::Balloons, "Happy Birthday!",
     "Wishing you a day as bright as a sky full of balloons!", "Dom Casual", 24},
    {"CAKE", "Cake", Scene::Party, Figures::Cake, "Make a Wish!",
     "Another year older, another slice of cake. Happy birthday!", "Regular Joe", 24},
    {"GIFT", "Presents", Scene::Party, Figures::Presents, "Surprise!",
     "The best present of all is you. Have a wonderful birthday!", "B Dom Casual Bold", 18},
    {"STAR", "Stars", Scene::Night, Figures::Stars, "You're a Star!",
     "Shine on, birthday star, tonight and all year long.", "AGaramond Semibold", 24},
    {"GRDN", "Garden", Scene::Garden, Figures::Flowers, "Happy Birthday",
     "May your year bloom with happy surprises.", "Christiana Medium", 18},
    {"SUNS", "Sunset", Scene::Sunset, Figures::Balloons, "Cheers to You!",
     "Here's to golden days and warm evenings. Happy birthday!", "Mercurius MT BoldScript", 18},
};
struct Colouring {
  const char* word;  // the title's first word
  char letter;       // the file name's last letter
  Theme theme;
};
// Every look is combined with every row, so one more colouring adds six cards. Letters must be
// unique within the table, or two cards of a look would get the same file name. The theme lists
// main, accent and third, in that order.
constexpr Colouring kColourings[] = {
    {"Cherry", 'R', {R::Red, R::Yellow, R::Azure}},
    {"Ocean", 'B', {R::Azure, R::Orange, R::Teal}},
    {"Meadow", 'G', {R::Green, R::Magenta, R::Amber}},
    {"Plum", 'P', {R::Purple, R::Lime, R::Pink}},
    {"Golden", 'Y', {R::Amber, R::Blue, R::Coral}},
};

// Complete rows, copied to the catalog as they stand, with the cards of a category side by side.
// File names and categories have at most eight characters. The flag at the end alternates from row
// to row, as MakeCatalog does for the birthday cards; a row inserted in the middle upsets that
// pattern.
constexpr CardDef kOthers[] = {
    {"2FRIENDS", "HEARTS", "Hearts Aglow", Scene::Hearts, Figures::Hearts, {R::Pink, R::Red, R::Violet},
     "Love You!", "You make my heart glow brighter every day.", "Mercurius MT BoldScript", 18, false},
    {"2FRIENDS", "BESTFRND", "Best Friends", Scene::Garden, Figures::Flowers, {R::Magenta, R::Yellow, R::Sky},
     "Best Friends", "Friends like you are the flowers in the garden of life.", "Dom Casual", 24, true},
    {"2FRIENDS", "THINKING", "Thinking of You", Scene::Sunset, Figures::Hearts, {R::Coral, R::Pink, R::Purple},
     "Thinking of You", "Every sunset reminds me of you.", "Christiana Medium", 18, false},
    {"2FRIENDS", "LOVENOTE", "Love Letter", Scene::Hearts, Figures::Flowers, {R::Red, R::Pink, R::Amber},
     "XOXO", "A little note to say how much you mean to me.", "AGaramond Semibold", 18, true},
    {"3THANKS", "BUNCH", "Thanks a Bunch", Scene::Garden, Figures::Flowers, {R::Orange, R::Violet, R::Teal},
     "Thanks a Bunch!", "A whole bouquet of thanks, just for you.", "B Dom Casual Bold", 24, false},
    {"3THANKS", "GRATEFUL", "Grateful Heart", Scene::Hearts, Figures::Hearts, {R::Coral, R::Green, R::Amber},
     "Thank You!", "My heart is full of thanks for all you do.", "Christiana Medium", 18, true},
    {"3THANKS", "KINDLY", "Thank You Kindly", Scene::Sky, Figures::Presents, {R::Teal, R::Red, R::Yellow},
     "Thank You Kindly", "Your kindness was the nicest gift. Thank you!", "Regular Joe", 18, false},
    {"3THANKS", "SUNNY", "Sunny Thanks", Scene::Sunset, Figures::Flowers, {R::Amber, R::Magenta, R::Sky},
     "Many Thanks", "You brightened my day like the sun.", "AGaramond Regular", 18, true},
    {"4HOLIDAY", "SNOWMAN", "Snowy Night", Scene::Night, Figures::Snow, {R::Red, R::Emerald, R::Azure},
     "Season's Greetings", "Warm wishes on a snowy night, from our home to yours.", "Copperplate33bc", 18, false},
    {"4HOLIDAY", "PINES", "Winter Pines", Scene::Night, Figures::Stars, {R::Emerald, R::Red, R::Yellow},
     "Happy Holidays", "Peace, joy and starlight for the holidays.", "AGaramond Semibold", 24, true},
    {"4HOLIDAY", "GIFTS", "Festive Gifts", Scene::Party, Figures::Presents, {R::Green, R::Red, R::Amber},
     "Merry & Bright", "May your holidays be wrapped in happiness.", "Dom Casual", 18, false},
    {"4HOLIDAY", "NEWYEAR", "New Year Stars", Scene::Night, Figures::Balloons, {R::Blue, R::Amber, R::Violet},
     "Happy New Year!", "Here's to a sparkling year ahead!", "TradeGothic BoldCondTwenty", 18, true},
    {"5PARTY", "INVITE", "You're Invited", Scene::Party, Figures::Balloons, {R::Violet, R::Amber, R::Teal},
     "You're Invited!", "Come celebrate with us! Saturday at three o'clock.", "B Dom Casual Bold", 18, false},
    {"5PARTY", "PARTYTIM", "Party Time", Scene::Party, Figures::Cake, {R::Orange, R::Blue, R::Pink},
     "Party Time!", "Cake, games and good friends. Don't miss it!", "Regular Joe", 18, true},
    {"5PARTY", "GARDENPT", "Garden Party", Scene::Garden, Figures::Balloons, {R::Lime, R::Pink, R::Amber},
     "Garden Party", "Join us under the sky for lemonade and laughter.", "GillSans", 12, false},
    {"5PARTY", "DANCE", "Dance Night", Scene::Night, Figures::Stars, {R::Magenta, R::Sky, R::Yellow},
     "Let's Dance!", "Put on your dancing shoes and party under the stars!", "AG Book Stencil", 18, true},
    {"6WISHES", "GETWELL", "Get Well Soon", Scene::Garden, Figures::Flowers, {R::Sky, R::Pink, R::Yellow},
     "Get Well Soon", "Sending sunshine and flowers to help you feel better.", "Dom Casual", 24, false},
    {"6WISHES", "LUCK", "Good Luck", Scene::Sky, Figures::Stars, {R::Emerald, R::Amber, R::Blue},
     "Good Luck!", "Reach for the stars. We believe in you!", "AG Book Stencil", 24, true},
    {"6WISHES", "SUNDAYS", "Sunny Days Ahead", Scene::Sunset, Figures::Balloons, {R::Amber, R::Teal, R::Coral},
     "Brighter Days", "Wishing you brighter days, starting today.", "Christiana Medium", 14, false},
    {"6WISHES", "FEELBTR", "Feel Better", Scene::Sky, Figures::Hearts, {R::Pink, R::Azure, R::Lime},
     "Feel Better!", "Hugs and hearts until you are well again.", "AGaramond Regular", 14, true},
};

// Names made once for the birthday rows (the table holds pointers into them).
struct Birthday {
  std::vector<std::string> files, titles;
  std::vector<CardDef> defs;
  Birthday() {
    // Room for all 30 names, so the vectors do not reallocate while they are filled. Once
    // MakeCatalog has taken pointers, neither vector may change, since moving a short string can
    // move its characters too.
    files.reserve(std::size(kBirthdayLooks) * std::size(kColourings));
    titles.reserve(files.capacity());
    for (const Look& l : kBirthdayLooks)
      for (const Colouring& c : kColourings) {
        files.push_back(std::string(l.file) + c.letter);
        titles.push_back(std::string(c.word) + " " + l.title);
      }
  }
};

// The rows point into b, so b has to outlive the result; a temporary passed here would leave them
// dangling.
std::vector<CardDef> MakeCatalog(const Birthday& b) {
  std::vector<CardDef> all;
  // i counts through the names in step with the loops, which must nest in the same order as those
  // in Birthday's constructor. Row 7, for example, is the second look with the third colouring:
  // CAKEG, "Meadow Cake".
  size_t i = 0;
  for (const Look& l : kBirthdayLooks) {
    // Starts afresh for each look, so its five cards get false, true, false, true, false.
    bool mirrored = false;
    for (const Colouring& c : kColourings) {
      all.push_back({"1BIRTHDY", b.files[i].c_str(), b.titles[i].c_str(), l.scene, l.figures, c.theme,
                     l.headline, l.message, l.face, l.height, mirrored});
      mirrored = !mirrored;
      ++i;
    }
  }
  all.insert(all.end(), std::begin(kOthers), std::end(kOthers));
  return all;
}

}  // namespace

std::span<const CardDef> CardCatalog() {
  // Both statics are made on the first call, names before all, because the rows need the finished
  // strings. At exit they are destroyed in reverse, so the rows go before the strings they point
  // to. Later calls return a view of the same vector, which callers may keep while the program
  // runs.
  static const Birthday names;
  static const std::vector<CardDef> all = MakeCatalog(names);
  return all;
}

}  // namespace cards
