// Where a Macintosh card goes: the drive of the path the user chose, and the fixed
// paths of the Macintosh disk moved to that drive. Each path is written for drive A
// and moved by replacing its first character.
#pragma once

#include <win16/types.h>

extern const char kMacPlayerFile[];  // "macplppc.bin", the head of the data part
extern const char kMacDataPath[];    // "A:\!DOUBLE-.CLI", the data part with the card

#define MAC_PATH_SIZE 32  // room for any path of the Macintosh disk on any drive

// The drive of a chosen path: its first letter (a or A = 0, b or B = 1, ...) when the
// path begins with a drive ("B:..."); the current drive for a path without one; -1
// for anything else (an empty path, "1:\X").
int MacDriveNumber(LPCSTR pszPath);

// pszTemplate (a path for drive A) moved to drive nDrive: its first character becomes
// "A" + nDrive. pszOut holds at least MAC_PATH_SIZE characters.
void MacDrivePath(LPSTR pszOut, LPCSTR pszTemplate, int nDrive);
