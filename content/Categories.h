// The sample categories: one row per category folder under CATEGORY\. The artwork
// maker draws each folder's sign, pattern and shadow pictures and writes catname.txt;
// the card maker fills the folder with cards. Folder names sort in this order by byte
// value, which is the order the rack shows them in.
#pragma once

#include <cstdint>

namespace content {

struct Category {
  const char* folder;  // folder name under CATEGORY\ (upper case, 8 characters at most)
  const char* title;   // the text of catname.txt: the name the rack shows
  uint8_t red, green, blue;  // the category's main colour, for its sign and pattern
};

inline constexpr Category kCategories[] = {
    {"1BIRTHDY", "Birthday", 0xE8, 0x4A, 0x5F},
    {"2FRIENDS", "Love & Friendship", 0xD9, 0x5B, 0xA0},
    {"3THANKS", "Thank You", 0x3C, 0x9D, 0x5B},
    {"4HOLIDAY", "Holidays", 0x2E, 0x6F, 0xC9},
    {"5PARTY", "Invitations", 0xF2, 0xA5, 0x1A},
    {"6WISHES", "Get Well & Good Luck", 0x7B, 0x5E, 0xC8},
};

}  // namespace content
