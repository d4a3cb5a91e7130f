/*
 * Checks what the program needs before it can start, and keeps a marker file on disk while it
 * runs. ReadProgramSettings comes before CheckProgramFolder, which joins the file name straight
 * onto the folder and so relies on the trailing backslash. Writing and deleting the marker both
 * take the path from RunningMarkerPath, so the two must keep using it together.
 */
#include "shell/startup/Startup.h"

#include <cstring>

const char kSettingsSection[] = "Vandor Mirabel";
const char kCardPathKey[] = "CardPath";
const char kInstallationKey[] = "InstallationType";

namespace {

const char kNoVideoText[] = "This program requires Video for Windows. Try reinstalling";
const char kInsertCDText[] = "Please put your Zinnias CD in your CD-ROM Drive";
const char kFailedText[] = "Vandor Zinnias failed to load.  Please reinstall your program.";
const char kErrorCaption[] = "ERROR";
const char kProgramFile[] = "mirabel.exe";
const char kMarkerPath[] = "C:\\__ACTIVE.VMR";
const char kMarkerText[] = "Temp File";  // written without its terminator

}  // namespace

BOOL CheckVideoSupport() {
  if (mciSendString("open avivideo", nullptr, 0, nullptr) == 0) {
    mciSendString("close avivideo", nullptr, 0, nullptr);
    return TRUE;
  }
  MessageBox(nullptr, kNoVideoText, kErrorCaption, MB_OK);
  return FALSE;
}

void CurrentFolder(LPSTR pszFolder, int cbFolder) {
  // The shortest result, a drive root such as "C:\", takes four characters with its terminator; a
  // smaller buffer gets an empty string.
  if (cbFolder < 4) {
    if (cbFolder > 0) pszFolder[0] = '\0';
    return;
  }
  const int nDrive = DosGetCurrentDrive();
  // Drives count from 0, so drive 2 gives 'C'.
  pszFolder[0] = char('A' + nDrive);
  pszFolder[1] = ':';
  pszFolder[2] = '\\';
  pszFolder[3] = '\0';
  char szDirectory[kPathBufferSize];
  // On failure the drive root written above remains as the result.
  if (DosGetCurrentDirectory(nDrive, szDirectory, sizeof(szDirectory)) != 0) return;
  // The directory starts with its own backslash, which the drive part already has.
  const char* pszRest = szDirectory[0] == '\\' ? szDirectory + 1 : szDirectory;
  lstrcpyn(pszFolder + 3, pszRest, cbFolder - 3);
}

void AddTrailingBackslash(LPSTR pszFolder, int cbFolder) {
  const int n = lstrlen(pszFolder);
  // The backslash and the terminator need n + 2 characters: in a buffer of 256, a folder of 254
  // still gets its backslash and one of 255 stays as it is.
  if (n == 0 || pszFolder[n - 1] == '\\' || n + 1 >= cbFolder) return;
  pszFolder[n] = '\\';
  pszFolder[n + 1] = '\0';
}

int ReadProgramSettings(LPSTR pszProgramPath, LPSTR pszStartFile, LPCSTR lpszCmdLine) {
  pszStartFile[0] = '\0';
  GetProfileString(kSettingsSection, kCardPathKey, "", pszProgramPath, kPathBufferSize);
  const int nInstallationType = int(GetProfileInt(kSettingsSection, kInstallationKey, 0));
  if (pszProgramPath[0] == '\0') {
    CurrentFolder(pszProgramPath, kPathBufferSize);
    lstrcpyn(pszStartFile, lpszCmdLine ? lpszCmdLine : "", kPathBufferSize);
    // "A.CRD /x" becomes "A.CRD"; a command line that starts with a blank leaves the name empty.
    if (char* pBlank = std::strchr(pszStartFile, ' ')) *pBlank = '\0';
  }
  AddTrailingBackslash(pszProgramPath, kPathBufferSize);
  return nInstallationType;
}

FolderCheck CheckProgramFolder(LPCSTR pszProgramPath, int nInstallationType) {
  // sizeof counts the terminator, so the longest folder, 255 characters, plus the 11 of the file
  // name still fits.
  char szFile[kPathBufferSize + sizeof(kProgramFile)];
  lstrcpy(szFile, pszProgramPath);
  lstrcat(szFile, kProgramFile);
  while (true) {
    UINT uAttributes = 0;
    // A directory that happens to have the program's name does not count as found.
    if (DosGetFileAttributes(szFile, &uAttributes) == 0 && !(uAttributes & ATTR_DIRECTORY))
      return FolderCheck::Found;
    if (nInstallationType != kInstalledOnCD) return FolderCheck::Missing;
    // OK goes round the loop and looks for the file again, with no limit on the number of tries.
    if (MessageBox(nullptr, kInsertCDText, kErrorCaption, MB_OKCANCEL | MB_SYSTEMMODAL) == IDCANCEL)
      return FolderCheck::UserGaveUp;
  }
}

void RunningMarkerPath(LPSTR pszPath) {
  lstrcpy(pszPath, kMarkerPath);
  // Only the drive letter of the fixed path changes; the cast keeps the low byte of GetTempDrive's
  // result, which holds the letter.
  pszPath[0] = char(GetTempDrive(0));
}

void WriteRunningMarker() {
  char szPath[sizeof(kMarkerPath)];
  RunningMarkerPath(szPath);
  const HFILE hFile = _lcreat(szPath, 0);
  if (hFile == HFILE_ERROR) return;
  _lwrite(hFile, kMarkerText, sizeof(kMarkerText) - 1);
  _lclose(hFile);
}

void DeleteRunningMarker() {
  char szPath[sizeof(kMarkerPath)];
  RunningMarkerPath(szPath);
  DosDelete(szPath);
}

int StartupFailure() {
  MessageBox(nullptr, kFailedText, kErrorCaption, MB_OK | MB_SYSTEMMODAL);
  return -1;
}
