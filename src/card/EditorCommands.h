// Command ids of the card editor's menus (and of the commands it posts itself). The
// floating dialog's buttons send their own ids (EditorControls.h).
#pragma once

#define CMD_SAVE_AS 100          // "Save &As..."
#define CMD_CLOSE 102            // "&Close"
#define CMD_EXIT 103             // "E&xit"
#define CMD_OPEN_CARD 104        // "&Open Card..."
#define CMD_TOBBO 105            // "Hide &Tobbo" / "Show &Tobbo"
#define CMD_ABOUT 106            // "&About"
#define CMD_CLEAR 110            // Edit menu
#define CMD_SELECT_ALL 111
#define CMD_PASTE 112
#define CMD_COPY 113
#define CMD_CUT 114
#define CMD_UNDO 115
#define CMD_PREVIOUS_ITEM 122    // "&Previous Item"
#define CMD_NEXT_ITEM 123        // "&Next Item"
#define CMD_RETURN 134           // "&Return to Mirabel" (handled by the rack)
#define CMD_CHANGE 140           // "&Change\tCtrl-T"
#define CMD_PLAY 141             // "Pl&ay"
#define CMD_CHOOSE 142           // "C&hoose..."
#define CMD_HIDE_CONTROLS 143    // "&Hide Controls"
#define CMD_SHOW_CONTROLS 146    // "&Show Controls"
#define CMD_DRAW_BALLOON 180     // posted by the floating dialog after it painted
#define CMD_PREVIEW 300          // "Pre&view Card\tAlt-V"
#define CMD_PERSONALIZE 301      // "Personali&ze Card\tAlt-Z"
#define CMD_SOUND_SETTINGS 310   // "Sound Settings..."
#define CMD_VIDEO_FORMAT 311     // "Video &Size and Quality..."
#define CMD_VIDEO_SOURCE 312     // "Video &Contrast and Brightness..."
#define CMD_CAPTURE_783 783      // passed on to the camera's capture window
#define CMD_CAPTURE_785 785
#define CMD_GOTO_ELEMENT 1200    // 1200 + n: editable element n, item 0
