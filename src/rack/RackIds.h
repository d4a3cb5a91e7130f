// The rack's numbers and texts in one place: its commands (the menu bar's shared ones
// come from shell/MenuCommands.h), the identifiers of its child windows, its timer,
// its resource names and the texts it shows. The rack has no string table.
#pragma once

#include "shell/MenuCommands.h"

namespace rack {

// ---- Commands of the rack's own ---------------------------------------------------------
constexpr WORD kCmdOpenStartCard = 150;  // posted by Load when a start-up card exists
constexpr WORD kCmdScrollLeft = 302;     // the left arrow
constexpr WORD kCmdScrollRight = 303;    // the right arrow
constexpr WORD kCmdMoreCards = 306;      // "&More Cards"
// The "&Cards" pop-ups: kCmdCardBase + kCardsPerCategory x category + card.
constexpr WORD kCmdCardBase = 1000;
constexpr WORD kCardsPerCategory = 100;

// ---- Child windows: each control's identifier is the command it sends --------------------
constexpr WORD kIdPreview = cmd::kPreview;
constexpr WORD kIdPersonalize = cmd::kPersonalize;
constexpr WORD kIdMoreCards = kCmdMoreCards;
constexpr WORD kIdExit = cmd::kExit;
constexpr WORD kIdLeftArrow = kCmdScrollLeft;
constexpr WORD kIdRightArrow = kCmdScrollRight;

// The timer that drives the guide, the marquee and the shadow blink.
constexpr UINT kTimerId = 99;
constexpr UINT kTimerPeriod = 100;  // milliseconds

// ---- Resources ----------------------------------------------------------------------------
inline constexpr char kMainMenu[] = "MAIN_MENU";
inline constexpr char kSelCardsMenu[] = "SEL_CARDS_MENU";
inline constexpr char kLeftArrowBitmap[] = "LEFT_ARROW_BITMAP";
inline constexpr char kRightArrowBitmap[] = "RIGHT_ARROW_BITMAP";
inline constexpr char kRackClass[] = "RackClass";
inline constexpr char kButtonClass[] = "ButtonClass";

// ---- Texts ---------------------------------------------------------------------------------
inline constexpr char kRackTitle[] = "Vandor Zinnias";
inline constexpr char kCardsPopup[] = "&Cards";
inline constexpr char kHideTobbo[] = "Hide &Tobbo";
inline constexpr char kShowTobbo[] = "Show &Tobbo";
inline constexpr char kPreviewText[] = "Pre&view Card";
inline constexpr char kPersonalizeText[] = "Personali&ze Card";
inline constexpr char kMoreCardsText[] = "&More Cards";
inline constexpr char kExitText[] = "E&xit Mirabel";
inline constexpr char kOpenFilter[] = "Runable EXE Card\0*.exe\0Mac Card\0*.mac\0";
inline constexpr char kLeaveCaption[] = "Warning";
inline constexpr char kLeaveText[] =
    "Your card has been changed.  Are you sure you want to leave personalize mode? (any "
    "unsaved changes will be lost).";

}  // namespace rack
