// The push buttons of the card editor's floating dialog "Edit Item". Each sends its id
// as the command; the elements show the ones their items need.
#pragma once

#define IDC_RETURN 200          // "&Return to Mirabel"
#define IDC_PREVIOUS_ITEM 201   // "&Previous Item"
#define IDC_NEXT_ITEM 202       // "&Next Item" (the default button)
#define IDC_CHANGE 203          // "Ch&ange", picture and animation items
#define IDC_TAKE 204            // "&Take"
#define IDC_RECORD 205          // "R&ecord", movie items
#define IDC_STOP 206            // "&Stop"
#define IDC_MOVIE_CHANGE 207    // "Ch&ange"
#define IDC_PLAY 208            // "P&lay"
#define IDC_SAVE_MAC 209        // "Save &Mac", the end of card
#define IDC_SAVE_WIN 210        // "Save &Win"
#define IDC_PREVIEW 211         // "Pre&view Card"
#define IDC_MOVIE_CHOOSE 212    // "C&hoose", movie items
#define IDC_CHOOSE 213          // "C&hoose", picture and animation items
#define IDC_END_PREVIOUS 214    // "&Previous Item" of the end of card (its default button)

#define IDC_TEXT_EDIT 999       // the text element's edit control on the card window
