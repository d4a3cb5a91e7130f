// String ids of the card editor's hints (the balloon's default texts).
#pragma once

#define IDS_HINT_PICTURE 400  // picture and animation items
#define IDS_HINT_END 402      // the end of card
#define IDS_HINT_TEXT 403     // text items
#define IDS_HINT_MOVIE 404    // movie items
