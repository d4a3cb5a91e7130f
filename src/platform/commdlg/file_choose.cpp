// GetOpenFileName and GetSaveFileName: reading the program's record, the checks of the
// OK button, the script's answers in place of a person, and writing the result back.
#include "platform/commdlg/file_dialog.h"

#include "platform/kernel/dos_path.h"
#include "platform/kernel/script_events.h"
#include "platform/user/script_answers.h"
#include "platform/user/windowing.h"

#include <win16/commdlg.h>
#include <win16/kernel.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace platform::commdlg {
namespace {

DWORD g_error = 0;

// Flags for what this platform does not offer: hooks and templates of the program's own.
DWORD Unsupported(const OPENFILENAME& ofn) {
  if (ofn.Flags & OFN_ENABLEHOOK) return CDERR_NOHOOK;
  if (ofn.Flags & (OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)) return CDERR_NOTEMPLATE;
  return 0;
}

// A string of the record, read no further than `max` bytes.
std::string Bounded(const char* s, size_t max) {
  if (!s) return "";
  size_t n = 0;
  while (n < max && s[n] != '\0') ++n;
  return std::string(s, n);
}

bool FolderExists(const std::string& dosPath) {
  dos::HostFile hf;
  return dos::DosToHost(dosPath, hf) == dos::PathError::None && hf.exists && hf.isFolder;
}

std::string CurrentFolderPath() {
  const char drive = dos::CurrentDrive();
  return std::string(1, drive) + ":" + dos::CurrentFolder(drive);
}

DWORD MakeRequest(const OPENFILENAME& ofn, bool save, Request& r) {
  r.save = save;
  r.flags = ofn.Flags;
  r.owner = ofn.hwndOwner && IsWindow(ofn.hwndOwner) ? ofn.hwndOwner : nullptr;
  r.filters = ParseFilter(ofn.lpstrFilter);
  const int count = int(r.filters.size());
  r.filterIndex = count == 0 ? 0 : (ofn.nFilterIndex >= 1 && ofn.nFilterIndex <= DWORD(count)) ? int(ofn.nFilterIndex) : 1;
  r.title = ofn.lpstrTitle && *ofn.lpstrTitle ? Bounded(ofn.lpstrTitle, 256) : (save ? "Save As" : "Open");
  r.defExt = Bounded(ofn.lpstrDefExt, 3);
  if (!r.defExt.empty() && r.defExt[0] == '.') r.defExt.erase(0, 1);
  const std::string here = CurrentFolderPath();
  const std::string proposed = Bounded(ofn.lpstrFile, ofn.nMaxFile);
  r.folder = here;
  r.name = proposed;
  // A proposed name with a folder in it starts there when the folder exists.
  if (proposed.find_first_of("\\:") != std::string::npos) {
    std::string full;
    if (Combine(here, proposed, full) && FolderExists(FolderOf(full))) {
      r.folder = FolderOf(full);
      r.name = NameOf(full);
    }
  }
  const std::string initial = Bounded(ofn.lpstrInitialDir, 260);
  if (!initial.empty()) {
    std::string full;
    if (Combine(here, initial, full) && FolderExists(full)) r.folder = full;
  }
  return 0;
}

bool Ask(HWND parent, const Request& r, const std::string& text, UINT type) {
  const int answer = MessageBox(parent, text.c_str(), r.title.c_str(), type | MB_ICONEXCLAMATION);
  return answer == IDOK || answer == IDYES;
}

// The script's answers: each is checked as OK would check it; the first one taken
// ends the dialog, a cancel or the end of the queue cancels it.
Choice TakeAnswers(const Request& r) {
  while (auto answer = user::TakeFileAnswer()) {
    if (answer->kind == user::FileAnswer::Kind::Cancel) return Choice{};
    std::string full;
    const std::string& given = answer->path;
    const bool dosForm = given.find('\\') != std::string::npos ||
                         (given.size() >= 2 && given[1] == ':');
    // The script is UTF-8: a DOS path in it becomes the code page's text, a host path
    // the DOS path of that file.
    std::string dosGiven;
    bool ok = dosForm ? dos::DosNameOf(given, dosGiven) && Combine(r.folder, dosGiven, full)
                      : dos::HostToDos(given, full);
    if (ok && !dosForm) ok = Combine(r.folder, full, full);
    if (!ok || HasWildcards(full)) {
      // Shown in the code page: the answer's characters that have no place there as given.
      std::string shown;
      if (!dos::DosNameOf(given, shown)) shown = given;
      Ask(r.owner, r, shown + "\nThis filename is not valid.", MB_OK);
      continue;
    }
    if (!Acceptable(r, r.owner, full)) continue;
    Choice c;
    c.chosen = true;
    c.path = full;
    const int count = int(r.filters.size());
    c.filterIndex = answer->filterIndex > 0 ? std::min(answer->filterIndex, std::max(count, 1)) : r.filterIndex;
    c.readOnly = (r.flags & OFN_READONLY) != 0;
    return c;
  }
  return Choice{};
}

void EmitEvent(const Request& r, DWORD indexIn, const Choice& c) {
  if (!script::Active()) return;
  std::string line = std::string("filedialog kind=") + (r.save ? "save" : "open") +
                     " filter=" + script::Quote(JoinFilter(r.filters)) +
                     " index=" + std::to_string(indexIn);
  if (c.chosen) {
    line += " answer=" + script::Quote(c.path) + " index=" + std::to_string(c.filterIndex);
  } else {
    line += " answer=cancel";
  }
  script::Emit(line);
}

// Writes the choice into the record; false (with the error set) when it does not fit.
bool Deliver(OPENFILENAME& ofn, const Choice& c) {
  const std::string& path = c.path;
  if (!ofn.lpstrFile || path.size() + 1 > ofn.nMaxFile) {
    if (ofn.lpstrFile && ofn.nMaxFile >= 2) {
      const WORD need = WORD(std::min<size_t>(path.size() + 1, 0xFFFF));
      std::memcpy(ofn.lpstrFile, &need, sizeof need);
    }
    g_error = FNERR_BUFFERTOOSMALL;
    return false;
  }
  std::memcpy(ofn.lpstrFile, path.c_str(), path.size() + 1);
  const size_t slash = path.rfind('\\');
  ofn.nFileOffset = UINT(slash == std::string::npos ? 0 : slash + 1);
  ofn.nFileExtension = UINT(ExtensionOffset(path));
  if (ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0) {
    const std::string name = NameOf(path);
    const size_t n = std::min<size_t>(name.size(), ofn.nMaxFileTitle - 1);
    std::memcpy(ofn.lpstrFileTitle, name.data(), n);
    ofn.lpstrFileTitle[n] = '\0';
  }
  if (c.filterIndex > 0) ofn.nFilterIndex = DWORD(c.filterIndex);
  ofn.Flags = c.readOnly ? (ofn.Flags | OFN_READONLY) : (ofn.Flags & ~DWORD(OFN_READONLY));
  return true;
}

// Without OFN_NOCHANGEDIR the chosen file's folder becomes the current one.
void ChangeFolder(const std::string& path) {
  dos::HostFile hf;
  if (dos::DosToHost(FolderOf(path), hf) == dos::PathError::None && hf.isFolder)
    (void)chdir(hf.path.c_str());
}

BOOL Choose(OPENFILENAME FAR* ofn, bool save) {
  g_error = 0;
  if (!ofn) return FALSE;
  if (ofn->lStructSize != sizeof(OPENFILENAME)) {
    g_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    g_error = CDERR_INITIALIZATION;
    return FALSE;
  }
  if (DWORD e = Unsupported(*ofn)) {
    g_error = e;
    return FALSE;
  }
  Request r;
  if (DWORD e = MakeRequest(*ofn, save, r)) {
    g_error = e;
    return FALSE;
  }
  Choice c;
  if (user::Unattended()) {
    c = TakeAnswers(r);
    EmitEvent(r, ofn->nFilterIndex, c);
  } else {
    c = RunFileDialog(r);
    if (c.failed) g_error = CDERR_DIALOGFAILURE;
  }
  if (!c.chosen || !Deliver(*ofn, c)) return FALSE;
  if (!(ofn->Flags & OFN_NOCHANGEDIR)) ChangeFolder(c.path);
  return TRUE;
}

}  // namespace

bool Acceptable(const Request& r, HWND parent, std::string& path) {
  const std::string name = NameOf(path);
  if (!r.defExt.empty() && name.find('.') == std::string::npos) path += "." + r.defExt;
  dos::HostFile hf;
  const dos::PathError e = dos::DosToHost(path, hf);
  if (e == dos::PathError::InvalidName) {
    Ask(parent, r, path + "\nThis filename is not valid.", MB_OK);
    return false;
  }
  if (e != dos::PathError::None) {
    Ask(parent, r, path + "\nPath not found.\nPlease verify the correct path was given.", MB_OK);
    return false;
  }
  if (hf.exists && hf.isFolder) {
    Ask(parent, r, path + "\nThis filename is not valid.", MB_OK);
    return false;
  }
  if (!hf.exists && (r.flags & OFN_FILEMUSTEXIST)) {
    Ask(parent, r, path + "\nFile not found.\nPlease verify the correct filename was given.", MB_OK);
    return false;
  }
  if (!hf.exists && !r.save && (r.flags & OFN_CREATEPROMPT))
    return Ask(parent, r, path + "\nThis file does not exist.\nCreate the file?", MB_YESNO);
  if (hf.exists && r.save && (r.flags & OFN_OVERWRITEPROMPT))
    return Ask(parent, r, path + " already exists.\nDo you want to replace it?", MB_YESNO);
  return true;
}

}  // namespace platform::commdlg

BOOL WINAPI GetOpenFileName(OPENFILENAME FAR* lpofn) { return platform::commdlg::Choose(lpofn, false); }

BOOL WINAPI GetSaveFileName(OPENFILENAME FAR* lpofn) { return platform::commdlg::Choose(lpofn, true); }

DWORD WINAPI CommDlgExtendedError(void) { return platform::commdlg::g_error; }
