// The steps of the program's start and end that WinMain strings together: the video
// check, the settings and the program folder, the CD prompt, the running marker and
// the start-up failure message.
#pragma once

#include <win16/win16.h>

// Size of the program-folder and start-up-file buffers.
constexpr int kPathBufferSize = 256;

// The profile section of the settings, and its keys.
extern const char kSettingsSection[];    // "Vandor Mirabel"
extern const char kCardPathKey[];        // "CardPath"
extern const char kInstallationKey[];    // "InstallationType"
// "InstallationType" of a program folder on a CD.
constexpr int kInstalledOnCD = 1;

// Opens and closes the "avivideo" device. When it cannot be opened, tells the user
// and returns FALSE.
BOOL CheckVideoSupport();

// Reads "CardPath" into pszProgramPath; when it is empty, builds the program folder
// from the current drive and directory and copies the first word of lpszCmdLine into
// pszStartFile (else pszStartFile is left empty). The program folder then ends in a
// backslash (when it is not empty). Both buffers hold kPathBufferSize characters.
// Returns "InstallationType".
int ReadProgramSettings(LPSTR pszProgramPath, LPSTR pszStartFile, LPCSTR lpszCmdLine);

// The current drive and directory as a folder: "C:\" for the root, "C:\CARDS" below
// it (no trailing backslash).
void CurrentFolder(LPSTR pszFolder, int cbFolder);

// Appends a backslash unless the folder is empty, already ends in one, or has no room.
void AddTrailingBackslash(LPSTR pszFolder, int cbFolder);

enum class FolderCheck { Found, UserGaveUp, Missing };
// Whether the program folder holds "mirabel.exe". On a CD installation the user is
// asked to put the CD in until the file is there or the user cancels.
FolderCheck CheckProgramFolder(LPCSTR pszProgramPath, int nInstallationType);

// The running marker on the temporary drive ("X:\__ACTIVE.VMR"): written while the
// program runs. Failures are ignored.
void RunningMarkerPath(LPSTR pszPath);  // a buffer of at least 16
void WriteRunningMarker();
void DeleteRunningMarker();

// Tells the user that start-up failed; returns the exit code for it (-1).
int StartupFailure();
