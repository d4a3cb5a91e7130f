/*
 * Shows one fixed message and caption in a modal box, so the caller waits for OK.
 */
#include "card/CardFormatError.h"

#include <win16/user.h>

const char kCardFormatErrorText[] =
    "This card failed to load.\n Make sure you are trying to load a valid Zinnia File.";
const char kCardFormatErrorCaption[] = "ERROR";

void ReportCardFormatError(HWND hwndOwner) {
  MessageBox(hwndOwner, kCardFormatErrorText, kCardFormatErrorCaption, MB_OK);
}
