/*
 * Writes the files that accompany a card on a Macintosh floppy and checks that the chosen drive is
 * removable. WriteMacDiskFiles takes the drive from the chosen path, makes the resource folder,
 * copies the templates through CopyFileTo and adds the stub text. Files are written through a
 * ReplacingFile, whose Commit puts the new content in place.
 */
#include "editor/MacExport.h"

#include <win16/replacing_file.h>


const char kMacRemovableText[] = "A Mac file must be written to a removable drive";
const char kMacRemovableCaption[] = "ERROR";
const char kMacResourceFolder[] = "A:\\RESOURCE.FRK";
const char kMacStubText[] = "!*!*Please note your Mac Zinnia is saved in the file 'Double Click Me'.\n";
// The terminating zero is left out, so that it does not end up in the stub file.
const UINT kMacStubLength = sizeof kMacStubText - 1;

const MacTemplateCopy kMacTemplateCopies[4] = {
    {"DESKTOP2.BIN", "A:\\RESOURCE.FRK\\DESKTOP", 0},
    {"MACPL68K.bin", "A:\\RESOURCE.FRK\\!DOUBLE-.CLI", 0},  // the application's resource part
    {"FINDER.BIN", "A:\\FINDER.DAT", ATTR_HIDDEN},
    {"DESKTOP1.BIN", "A:\\DESKTOP", ATTR_HIDDEN},
};

namespace {

constexpr UINT kCopyChunk = 256;

}  // namespace

// A path without a usable drive gives a negative number and counts as not removable.
BOOL IsMacDriveRemovable(LPCSTR pszPath) {
  int nDrive = MacDriveNumber(pszPath);
  return nDrive >= 0 && GetDriveType(nDrive) == DRIVE_REMOVABLE;
}

BOOL CheckMacDrive(HWND hwndOwner, LPCSTR pszPath) {
  if (IsMacDriveRemovable(pszPath)) return TRUE;
  MessageBox(hwndOwner, kMacRemovableText, kMacRemovableCaption, MB_OK);
  return FALSE;
}

// A read shorter than 256 bytes marks the end: 600 bytes arrive as 256, 256 and 88, while 512
// bytes need a third read that returns 0.
void CopyFileTo(LPCSTR pszSource, LPCSTR pszDest, UINT nAttribute) {
  platform::ReplacingFile out;
  if (!out.Begin(pszDest, 0, nAttribute)) return;
  HFILE hSource = _lopen(pszSource, OF_READ);
  if (hSource != HFILE_ERROR) {
    BYTE buffer[kCopyChunk];
    for (;;) {
      UINT nRead = _lread(hSource, buffer, kCopyChunk);
      if (nRead == UINT(HFILE_ERROR)) break;
      if (nRead > 0 && _lwrite(out.Handle(), buffer, nRead) != nRead) break;
      if (nRead < kCopyChunk) break;
    }
    _lclose(hSource);
  }
  // A short write leaves the handle's failure for Commit, which then keeps the old file.
  out.Commit();
}

namespace {

// The stub: the text alone, written whole or not at all.
void WriteStub(LPCSTR pszPath) {
  platform::ReplacingFile out;
  if (!out.Begin(pszPath)) return;
  if (_lwrite(out.Handle(), kMacStubText, kMacStubLength) != kMacStubLength) return;
  out.Commit();
}

// DosGetFileAttributes returns 0 on success, so a folder of that name counts as existing too.
BOOL Exists(LPCSTR pszPath) {
  UINT nAttributes = 0;
  return DosGetFileAttributes(pszPath, &nAttributes) == 0;
}

}  // namespace

void WriteMacDiskFiles(LPCSTR pszChosenPath) {
  int nDrive = MacDriveNumber(pszChosenPath);
  if (nDrive < 0) return;
  char szPath[MAC_PATH_SIZE];
  // The folder must come before the copies, as two of them go into it.
  MacDrivePath(szPath, kMacResourceFolder, nDrive);
  DosMakeDirectory(szPath);  // an existing folder is fine
  for (const MacTemplateCopy& copy : kMacTemplateCopies) {
    MacDrivePath(szPath, copy.pszDest, nDrive);
    CopyFileTo(copy.pszSource, szPath, copy.nAttribute);
  }
  if (!Exists(pszChosenPath)) WriteStub(pszChosenPath);
}
