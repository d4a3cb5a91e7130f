// The open and save dialog in the Windows 3.1 layout, made by the dialog manager from a
// template of the platform's own, and its procedure: filling the lists from the DOS
// namespace, following double clicks, the type and drive choices, and OK.
#include "platform/commdlg/file_dialog.h"

#include "platform/kernel/dos_path.h"
#include "platform/kernel/drive_map.h"

#include <win16/controls.h>
#include <win16/dialogs.h>
#include <win16/kernel.h>
#include <win16/resources.h>

#include <algorithm>

namespace platform::commdlg {
namespace {

constexpr char kTemplate[] = "MIRABEL_FILEOPEN";

// Control ids, as the dialogs of the time numbered them.
enum : int {
  kReadOnly = 0x0410,   // check box
  kFolderText = 0x0440, // the current folder
  kTypesLabel = 0x0441,
  kNameLabel = 0x0442,
  kFoldersLabel = 0x0443,
  kDrivesLabel = 0x0444,
  kFiles = 0x0460,      // list boxes
  kFolders = 0x0461,
  kTypes = 0x0470,      // combo boxes
  kDrives = 0x0471,
  kName = 0x0480,       // the name field
};

void RegisterTemplate() {
  using namespace resources;
  static bool done = false;
  // The flag alone is not enough: the template is looked up as well, and registered anew when the
  // lookup no longer finds it.
  if (done && FindDialog(nullptr, kTemplate)) return;
  Dialog d;
  d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | WS_VISIBLE;
  d.cx = 264;
  d.cy = 134;
  d.caption = "Open";
  d.fontSize = 8;
  d.fontFace = "MS Sans Serif";
  // The order matters for the keyboard: the mnemonic of a label moves the focus to the next
  // control that can take it, so each label stands ahead of its field or list.
  d.items = {
      LText("File &Name:", kNameLabel, 6, 6, 76, 9),
      EditText(kName, 6, 16, 90, 12, ES_AUTOHSCROLL),
      ListBox(kFiles, 6, 32, 90, 68, LBS_SORT | WS_TABSTOP),
      LText("&Directories:", kFoldersLabel, 110, 6, 92, 9),
      LText("", kFolderText, 110, 18, 92, 9, SS_NOPREFIX),
      ListBox(kFolders, 110, 32, 92, 68, WS_TABSTOP),
      LText("List Files of &Type:", kTypesLabel, 6, 104, 90, 9),
      ComboBox(kTypes, 6, 114, 90, 36, CBS_DROPDOWNLIST | WS_VSCROLL),
      LText("Dri&ves:", kDrivesLabel, 110, 104, 92, 9),
      ComboBox(kDrives, 110, 114, 92, 68, CBS_DROPDOWNLIST | WS_VSCROLL),
      DefPushButton("OK", IDOK, 208, 6, 50, 14),
      PushButton("Cancel", IDCANCEL, 208, 24, 50, 14),
      AutoCheckBox("&Read Only", kReadOnly, 208, 68, 50, 12),
  };
  RegisterSystemDialog(kTemplate, std::move(d));
  done = true;
}

// What the dialog procedure keeps between messages. It lives on the stack of RunFileDialog, and
// the window holds only a pointer to it, which stays good because the dialog is modal.
struct State {
  const Request* request = nullptr;
  std::string folder;   // full DOS path of the folder shown
  std::string pattern;  // the patterns the file list shows
  int filterIndex = 0;
  Choice choice;
};

// Null until WM_INITDIALOG has stored the pointer; FileDialogProc tests for that, since some
// messages arrive earlier.
State* StateOf(HWND dlg) { return reinterpret_cast<State*>(GetWindowLong(dlg, DWL_USER)); }

std::string ItemText(HWND dlg, int id) {
  char buffer[260] = {};
  GetDlgItemText(dlg, id, buffer, sizeof buffer);
  return buffer;
}

// Serves any list control through its own pair of length and text messages. The length comes
// without the NUL, so the buffer gets one byte more and is cut back afterwards; an error or a
// length over 1024 gives an empty string.
std::string ListText(HWND list, int index, UINT getLen, UINT getText) {
  const LRESULT n = SendMessage(list, getLen, WPARAM(index), 0);
  if (n < 0 || n > 1024) return "";
  std::string s(size_t(n) + 1, '\0');
  SendMessage(list, getText, WPARAM(index), reinterpret_cast<LPARAM>(s.data()));
  s.resize(size_t(n));
  return s;
}

// A path can convert without error and still name nothing, so existence is tested apart from the
// conversion.
bool IsFolder(const std::string& dosPath) {
  dos::HostFile hf;
  return dos::DosToHost(dosPath, hf) == dos::PathError::None && hf.exists && hf.isFolder;
}

std::string Child(const std::string& folder, const std::string& name) {
  return folder + (folder.back() == '\\' ? "" : "\\") + name;
}

// Rebuilds the file list from s.folder and s.pattern, so both must be set before the call.
// Redrawing is off meanwhile and the list is painted once at the end.
void FillFiles(HWND dlg, State& s) {
  HWND list = GetDlgItem(dlg, kFiles);
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& pattern : SplitPatterns(s.pattern)) {
    DOSFINDDATA fd{};
    if (DosFindFirst(Child(s.folder, pattern).c_str(), 0, &fd) != 0) continue;
    do {
      const std::string name = Lower(fd.name);
      // Patterns can overlap: with "*.txt;*.*" a text file is found twice, so a name goes in only
      // when the exact search finds no such entry.
      if (SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(name.c_str())) < 0)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    } while (DosFindNext(&fd) == 0);
    DosFindClose(&fd);
  }
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void FillFolders(HWND dlg, State& s) {
  HWND list = GetDlgItem(dlg, kFolders);
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  if (s.folder.size() > 3) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("[..]"));
  DOSFINDDATA fd{};
  if (DosFindFirst(Child(s.folder, "*.*").c_str(), ATTR_DIRECTORY, &fd) == 0) {
    do {
      const std::string name = fd.name;
      // A search with ATTR_DIRECTORY gives ordinary files as well as folders, hence the test. The
      // dot entries are left out because the way up was added above.
      if (!(fd.attrib & ATTR_DIRECTORY) || name == "." || name == "..") continue;
      const std::string entry = "[" + Lower(name) + "]";
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    } while (DosFindNext(&fd) == 0);
    DosFindClose(&fd);
  }
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  SetDlgItemText(dlg, kFolderText, Lower(s.folder).c_str());
}

// "c: home" for C: = /home: the letter with the name of its host folder, as a drive
// list showed a volume's label.
std::string DriveEntry(const dos::Drive& d) {
  std::string label = d.root;
  // /home/music becomes "music"; a root of just "/" is kept whole, as nothing follows its slash.
  if (const size_t slash = label.rfind('/'); slash != std::string::npos && label.size() > 1)
    label = label.substr(slash + 1);
  return std::string(1, char('a' + (d.letter - 'A'))) + ": " + label;
}

void FillDrives(HWND dlg, const State& s) {
  HWND combo = GetDlgItem(dlg, kDrives);
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  int current = -1;
  for (const dos::Drive& d : dos::Drives().All()) {
    const std::string entry = DriveEntry(d);
    const LRESULT i = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    if (i < 0) continue;
    // The letter travels with the entry, so OnDriveChange need not take the text apart or rely on
    // the order of the list.
    SendMessage(combo, CB_SETITEMDATA, WPARAM(i), LPARAM(d.letter));
    if (d.letter == s.folder[0]) current = int(i);
  }
  // Still -1 when no entry matches the folder's drive, which leaves the box without a selection.
  SendMessage(combo, CB_SETCURSEL, WPARAM(current), 0);
}

// Tests the folder before touching anything: on false the state and the lists are as they were,
// and the caller decides on the message. The folder is stored first because the three fills read
// it.
bool ShowFolder(HWND dlg, State& s, const std::string& folder) {
  if (!IsFolder(folder)) return false;
  s.folder = folder;
  FillFolders(dlg, s);
  FillFiles(dlg, s);
  FillDrives(dlg, s);
  return true;
}

void Warn(HWND dlg, const State& s, const std::string& text) {
  MessageBox(dlg, text.c_str(), s.request->title.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

void SelectName(HWND dlg) {
  HWND edit = GetDlgItem(dlg, kName);
  SetFocus(edit);
  // Start 0 and end 0xFFFF, packed in lParam, select the whole text, so that typing replaces it.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

// OK: a pattern filters the list, a folder is opened, a file is checked and taken.
void OnOk(HWND dlg, State& s) {
  std::string text = ItemText(dlg, kName);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  if (text.empty()) return;
  // Wildcards are dealt with first, since such a text can never be a file to return; this branch
  // leaves the dialog open.
  if (HasWildcards(text)) {
    std::string folder = s.folder, patterns = text;
    const size_t cut = text.find_last_of("\\:");
    if (cut != std::string::npos) {
      std::string full;
      const std::string where = text.substr(0, cut + 1);
      if (!Combine(s.folder, where + "x", full)) {
        Warn(dlg, s, text + "\nThis filename is not valid.");
        return;
      }
      folder = FolderOf(full);
      patterns = text.substr(cut + 1);
    }
    if (folder != s.folder && !ShowFolder(dlg, s, folder)) {
      Warn(dlg, s, folder + "\nPath not found.\nPlease verify the correct path was given.");
      return;
    }
    // Stored only once the folder is known to open, so a failure keeps the old pattern. ShowFolder
    // has filled the list with the old one, hence the second fill below.
    s.pattern = patterns;
    SetDlgItemText(dlg, kName, Lower(patterns).c_str());
    FillFiles(dlg, s);
    SelectName(dlg);
    return;
  }
  std::string full;
  if (!Combine(s.folder, text, full)) {
    Warn(dlg, s, text + "\nThis filename is not valid.");
    SelectName(dlg);
    return;
  }
  // Must come before Acceptable, which refuses a folder as an invalid filename; here a typed
  // folder is opened instead.
  if (IsFolder(full)) {
    ShowFolder(dlg, s, full);
    SetDlgItemText(dlg, kName, Lower(s.pattern).c_str());
    SelectName(dlg);
    return;
  }
  // May append the default extension to full, and may ask about creating or replacing the file. A
  // refusal or a No keeps the dialog open with the name selected.
  if (!Acceptable(*s.request, dlg, full)) {
    SelectName(dlg);
    return;
  }
  // The choice is complete before EndDialog, as RunFileDialog returns it on IDOK.
  s.choice.chosen = true;
  s.choice.path = Upper(full);
  s.choice.filterIndex = s.filterIndex;
  s.choice.readOnly = IsDlgButtonChecked(dlg, kReadOnly) != 0;
  EndDialog(dlg, IDOK);
}

void OnFolderOpen(HWND dlg, State& s) {
  HWND list = GetDlgItem(dlg, kFolders);
  const LRESULT sel = SendMessage(list, LB_GETCURSEL, 0, 0);
  if (sel < 0) return;
  std::string entry = ListText(list, int(sel), LB_GETTEXTLEN, LB_GETTEXT);
  // Shorter than three characters there is nothing between the brackets.
  if (entry.size() < 3) return;
  entry = entry.substr(1, entry.size() - 2);  // without the brackets
  std::string target;
  if (Combine(s.folder, entry, target) && !ShowFolder(dlg, s, target))
    Warn(dlg, s, target + "\nPath not found.\nPlease verify the correct path was given.");
}

void OnDriveChange(HWND dlg, State& s) {
  HWND combo = GetDlgItem(dlg, kDrives);
  const LRESULT sel = SendMessage(combo, CB_GETCURSEL, 0, 0);
  if (sel < 0) return;
  const char letter = char(SendMessage(combo, CB_GETITEMDATA, WPARAM(sel), 0));
  // Picking the drive already shown keeps the present folder instead of jumping to that drive's
  // current one.
  if (letter == s.folder[0]) return;
  const std::string here = std::string(1, letter) + ":" + dos::CurrentFolder(letter);
  // The drive's current folder is tried first, then its root. When both fail s.folder is
  // unchanged, and filling the drives again puts the selection back on the old letter.
  if (!ShowFolder(dlg, s, here) && !ShowFolder(dlg, s, std::string(1, letter) + ":\\")) {
    Warn(dlg, s, std::string("Cannot read from drive ") + letter + ":.");
    FillDrives(dlg, s);
  }
}

void OnTypeChange(HWND dlg, State& s) {
  const LRESULT sel = SendDlgItemMessage(dlg, kTypes, CB_GETCURSEL, 0, 0);
  if (sel < 0) return;
  // List positions count from 0, filter indexes from 1: the second entry has position 1 and index
  // 2.
  s.filterIndex = int(sel) + 1;
  s.pattern = PatternsOf(*s.request, s.filterIndex);
  const std::string name = ItemText(dlg, kName);
  // A file name already typed survives a change of type; only an empty field or a pattern is
  // replaced.
  if (name.empty() || HasWildcards(name)) SetDlgItemText(dlg, kName, Lower(s.pattern).c_str());
  FillFiles(dlg, s);
}

BOOL OnInit(HWND dlg, State& s) {
  const Request& r = *s.request;
  SetWindowText(dlg, r.title.c_str());
  if (r.save) SetDlgItemText(dlg, kTypesLabel, "Save File as &Type:");
  if (r.flags & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(dlg, kReadOnly), SW_HIDE);
  // Set even when the box is hidden, because OnOk reads it back in either case and the program's
  // flag is thus carried through.
  CheckDlgButton(dlg, kReadOnly, (r.flags & OFN_READONLY) ? 1 : 0);
  for (const FilterPair& p : r.filters)
    SendDlgItemMessage(dlg, kTypes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.description.c_str()));
  // Without filters the index is 0, and the resulting -1 selects nothing.
  SendDlgItemMessage(dlg, kTypes, CB_SETCURSEL, WPARAM(s.filterIndex - 1), 0);
  SendDlgItemMessage(dlg, kName, EM_LIMITTEXT, 127, 0);
  FillFolders(dlg, s);
  FillFiles(dlg, s);
  FillDrives(dlg, s);
  SetDlgItemText(dlg, kName, (r.name.empty() ? Lower(s.pattern) : r.name).c_str());
  SelectName(dlg);
  return FALSE;  // the focus is set
}

BOOL CALLBACK FileDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLong(dlg, DWL_USER, lParam);
    return OnInit(dlg, *reinterpret_cast<State*>(lParam));
  }
  State* s = StateOf(dlg);
  if (!s || msg != WM_COMMAND) return FALSE;
  const int id = int(LOWORD(wParam));
  // In the 16-bit message layout the notification code is the high word of lParam, and wParam
  // holds the control id.
  const int code = int(HIWORD(lParam));
  switch (id) {
    case IDOK: OnOk(dlg, *s); return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case kFiles:
      if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
        HWND list = GetDlgItem(dlg, kFiles);
        const LRESULT sel = SendMessage(list, LB_GETCURSEL, 0, 0);
        // The name goes into the field first, because on a double click OnOk reads it from there.
        if (sel >= 0) SetDlgItemText(dlg, kName, ListText(list, int(sel), LB_GETTEXTLEN, LB_GETTEXT).c_str());
        if (code == LBN_DBLCLK && sel >= 0) OnOk(dlg, *s);
      }
      return TRUE;
    case kFolders:
      if (code == LBN_DBLCLK) OnFolderOpen(dlg, *s);
      return TRUE;
    case kDrives:
      if (code == CBN_SELCHANGE) OnDriveChange(dlg, *s);
      return TRUE;
    case kTypes:
      if (code == CBN_SELCHANGE) OnTypeChange(dlg, *s);
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

std::string PatternsOf(const Request& request, int filterIndex) {
  // Index 2 reads filters[1]; 0 or an index past the end falls back to all files.
  if (filterIndex < 1 || size_t(filterIndex) > request.filters.size()) return "*.*";
  return request.filters[size_t(filterIndex) - 1].patterns;
}

Choice RunFileDialog(const Request& request) {
  RegisterTemplate();
  State s;
  s.request = &request;
  s.folder = request.folder;
  s.filterIndex = request.filterIndex;
  s.pattern = PatternsOf(request, request.filterIndex);
  // The address of the state goes along as the parameter that WM_INITDIALOG hands to
  // FileDialogProc.
  const int r = DialogBoxParam(nullptr, kTemplate, request.owner, FileDialogProc,
                               reinterpret_cast<LPARAM>(&s));
  // Kept apart from Cancel, so that the caller can report an error for a dialog that was never
  // made.
  if (r == -1) {
    Choice failed;
    failed.failed = true;
    return failed;
  }
  if (r != IDOK) return Choice{};
  return s.choice;
}

}  // namespace platform::commdlg
