// The value types, header layout and record types of a card file.
//
// A card is a 1084-byte header followed by atom records (together: the card index),
// plus data blocks anywhere else in the file that the records point to. Every number
// is big-endian in the file; the structures below describe fields after conversion.
#pragma once

#include <win16/types.h>

#include <cstdint>

// ---- Card header -----------------------------------------------------------------
constexpr int CARD_HEADER_SIZE = 1084;        // bytes of the header in front of the first record
constexpr int CARD_MAX_INDEX_LENGTH = 65535;  // the whole index is one block of memory
constexpr int CARD_VERSION = 1;

constexpr int CARDHDR_VERSION = 0;             // 16-bit format version, always 1
constexpr int CARDHDR_VALUE2 = 2;              // 16-bit, kept but not interpreted
constexpr int CARDHDR_HEIGHT = 4;              // 16-bit card height in pixels
constexpr int CARDHDR_WIDTH = 6;               // 16-bit card width in pixels
constexpr int CARDHDR_INDEX_LENGTH = 8;        // 32-bit bytes of header plus all records
constexpr int CARDHDR_BACKGROUND = 12;         // block reference of the background image
constexpr int CARDHDR_BACKGROUND_SIZE = 12;    //   its size
constexpr int CARDHDR_BACKGROUND_OFFSET = 16;  //   its absolute offset
constexpr int CARDHDR_VALUE20 = 20;            // 32-bit, converted but not interpreted
constexpr int CARDHDR_VALUE24 = 24;            // 32-bit, converted but not interpreted
constexpr int CARDHDR_NAME_LENGTH = 28;        // length byte of the card name
constexpr int CARDHDR_NAME = 29;               // the name's characters; the rest is preserved as is

// ---- Atom records ------------------------------------------------------------------
constexpr int ATOMHDR_START = 0;   // 32-bit start time in ticks
constexpr int ATOMHDR_TYPE = 4;    // 16-bit atom type
constexpr int ATOMHDR_LENGTH = 6;  // 16-bit payload length L
constexpr int ATOMHDR_SIZE = 8;    // the payload starts here; the label length byte at 8 + L

enum AtomType : WORD {
  ATOM_END_OF_CARD = 0,
  ATOM_PICTURE_SEQUENCE = 1,
  ATOM_BUTTON_GOTO_TIME = 2,
  ATOM_GOTO_TIME = 3,
  ATOM_PLAY_SOUND = 4,
  ATOM_SCROLLING_PICTURE = 5,
  ATOM_ANIMATION = 6,
  ATOM_PICTURE = 7,
  ATOM_FADE = 8,
  ATOM_TEXT = 9,
  ATOM_MOVIE = 10,
  ATOM_GROUP = 11,
  ATOM_TYPE_COUNT = 12,  // types from here on make no element and are skipped
};

// What a known type stands for: a short name for people and the element class.
struct AtomTypeInfo {
  const char* name;
  const char* className;
};
// Null for a type outside the table.
const AtomTypeInfo* GetAtomTypeInfo(WORD type);

// ---- Shared value types (converted) -----------------------------------------------
// Tick time: a signed 32-bit count of 1/60 s.
typedef LONG TICKTIME;
// ticks x 1000 / 60 in 32-bit signed arithmetic, the division truncating. The product
// wraps around as the 32-bit arithmetic of the format's own readers does.
LONG TicksToMs(TICKTIME ticks);

#pragma pack(push, 1)
// Card rectangle, QuickDraw order (card pixels, origin at the card's top-left).
struct CARDRECT {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};
// Card point, QuickDraw order.
struct CARDPOINT {
  int16_t v;
  int16_t h;
};
// Card colour, 16 bits per channel.
struct CARDCOLOR {
  WORD red;
  WORD green;
  WORD blue;
};
// Block reference: size first, then the absolute offset in the file holding the card.
struct BLOCKREF {
  DWORD size;
  DWORD offset;
};
// Playback record: converted on reading, otherwise not interpreted.
struct PLAYBACKRECORD {
  WORD w0;
  DWORD l2;
  WORD w6;
  DWORD l8;
};
#pragma pack(pop)

static_assert(sizeof(CARDRECT) == 8 && sizeof(CARDPOINT) == 4 && sizeof(CARDCOLOR) == 6 &&
              sizeof(BLOCKREF) == 8 && sizeof(PLAYBACKRECORD) == 12);

// A converted block reference at p (any alignment).
BLOCKREF GetBlockRef(const void* p);
// Size 0 and offset 0: there is no block.
inline bool IsNoBlock(const BLOCKREF& ref) { return ref.size == 0 && ref.offset == 0; }
// Store a block reference big-endian, as writers patch it into a raw record.
void StoreBlockRef(void* p, DWORD size, DWORD offset);
