// The one message a reader of card files shows when a file is not a card.
#pragma once

#include <win16/types.h>

extern const char kCardFormatErrorText[];     // the message box text
extern const char kCardFormatErrorCaption[];  // its caption

// Shows the format error in a message box with an OK button.
void ReportCardFormatError(HWND hwndOwner);
