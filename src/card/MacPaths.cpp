/*
 * Reads a drive number from a chosen path and stamps it on a fixed path, so that 1 turns A: into
 * B:.
 */
#include "card/MacPaths.h"

#include <win16/kernel.h>

#include <cctype>

const char kMacPlayerFile[] = "macplppc.bin";
const char kMacDataPath[] = "A:\\!DOUBLE-.CLI";

int MacDriveNumber(LPCSTR pszPath) {
  if (!pszPath || !pszPath[0]) return -1;
  unsigned char c = (unsigned char)pszPath[0];
  if (pszPath[1] == ':') return std::isalpha(c) ? std::toupper(c) - 'A' : -1;
  return DosGetCurrentDrive();
}

void MacDrivePath(LPSTR pszOut, LPCSTR pszTemplate, int nDrive) {
  lstrcpyn(pszOut, pszTemplate, MAC_PATH_SIZE);
  pszOut[0] = char('A' + nDrive);
}
