// The Macintosh floppy card: what a save in the Macintosh format writes besides the
// card itself, and where.
//
// A Macintosh reading a DOS disk keeps each file's resource fork in the folder
// "RESOURCE.FRK" and the Finder's information in the hidden "FINDER.DAT". The card goes
// into the application's data part "!DOUBLE-.CLI" at the root of the chosen drive
// ("macplppc.bin", the card, the trailer); the resource part and the disk's desktop
// files are copied unchanged from template files in the current directory; and a
// short text file under the name the user chose points to the application (the card
// reader follows it back to "!DOUBLE-.CLI").
//
// Every path is written here for drive A and moved to the chosen drive by replacing
// its first character.
#pragma once

#include "card/MacPaths.h"

#include <win16/win16.h>

extern const char kMacRemovableText[];     // "A Mac file must be written to a removable drive"
extern const char kMacRemovableCaption[];  // "ERROR"
extern const char kMacResourceFolder[];    // "A:\RESOURCE.FRK"
extern const char kMacStubText[];          // the text of the stub, ending in one line feed
extern const UINT kMacStubLength;          // its length in bytes (no terminator)

// One template copy: the file read (in the current directory), the file written (for
// drive A) and its attribute.
struct MacTemplateCopy {
  LPCSTR pszSource;
  LPCSTR pszDest;
  UINT nAttribute;
};
// The four copies in the order they are made.
extern const MacTemplateCopy kMacTemplateCopies[4];

// TRUE when the platform reports the drive of the chosen path as removable.
BOOL IsMacDriveRemovable(LPCSTR pszPath);
// The check of the save command: FALSE, after telling the user, when the chosen path
// is not on a removable drive.
BOOL CheckMacDrive(HWND hwndOwner, LPCSTR pszPath);

// Copies pszSource to pszDest (an existing destination is replaced) with the given
// attribute (0 or ATTR_HIDDEN), 256 bytes at a time. A source that cannot be opened
// gives an empty destination. Failures are not reported: the destination is left as
// it was when it cannot be written whole.
void CopyFileTo(LPCSTR pszSource, LPCSTR pszDest, UINT nAttribute);

// What follows the data part on the drive of pszChosenPath: the folder, the four
// template copies in their order, and the stub at pszChosenPath when nothing of that
// name exists yet. Nothing here reports a failure.
void WriteMacDiskFiles(LPCSTR pszChosenPath);
