#include "rack/CardSelectionWnd.h"

#include "shell/CardFonts.h"
#include "shell/PictureBox.h"

#include <string>

namespace {

CCardSelectionWnd* g_pRack = nullptr;

constexpr WORD kCmdExit = 103;
constexpr WORD kCmdAbout = 106;

BOOL FileExists(LPCSTR pszPath) {
  UINT uAttributes = 0;
  return pszPath && pszPath[0] && DosGetFileAttributes(pszPath, &uAttributes) == 0 &&
         !(uAttributes & ATTR_DIRECTORY);
}

// Whether the program folder's "CATEGORY" folder holds a folder whose name does not
// begin with a dot.
BOOL HasCategoryFolder(LPCSTR pszProgramPath) {
  const std::string pattern = std::string(pszProgramPath) + "CATEGORY\\*.*";
  DOSFINDDATA find{};
  BOOL bFound = FALSE;
  for (UINT err = DosFindFirst(pattern.c_str(), ATTR_DIRECTORY, &find); err == 0 && !bFound;
       err = DosFindNext(&find)) {
    bFound = (find.attrib & ATTR_DIRECTORY) && find.name[0] != '.';
  }
  DosFindClose(&find);
  return bFound;
}

}  // namespace

CCardSelectionWnd* GetRack() { return g_pRack; }

CCardSelectionWnd::CCardSelectionWnd() { g_pRack = this; }

CCardSelectionWnd::~CCardSelectionWnd() {
  if (m_bFontsInstalled) InstallCardFonts(m_pszProgramPath, FALSE);
  if (g_pRack == this) g_pRack = nullptr;
}

BOOL CCardSelectionWnd::Create(HINSTANCE hInstance) {
  m_hInstance = hInstance;
  m_hwnd = CreateWindow("RackClass", "Vandor Zinnias",
                        WS_OVERLAPPEDWINDOW | WS_MAXIMIZE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
                        0, 10, 10, nullptr, nullptr, hInstance, nullptr);
  if (!m_hwnd) return FALSE;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  GetWindowPlacement(m_hwnd, &placement);
  placement.flags |= WPF_RESTORETOMAXIMIZED;
  GetWindowRect(m_hwnd, &placement.rcNormalPosition);
  SetWindowPlacement(m_hwnd, &placement);
  SetWindowLong(m_hwnd, 0, reinterpret_cast<LONG_PTR>(this));
  return TRUE;
}

BOOL CCardSelectionWnd::Load(LPCSTR pszProgramPath, LPCSTR pszStartFile) {
  m_pszProgramPath = pszProgramPath;
  InstallCardFonts(pszProgramPath, TRUE);
  m_bFontsInstalled = TRUE;
  m_pszStartCard = FileExists(pszStartFile) ? pszStartFile : nullptr;
  // Until the rack opens the start-up card itself, the debugger hears what it was given.
  const std::string note = std::string("rack: program folder ") + pszProgramPath +
                           ", start-up file " + (pszStartFile ? pszStartFile : "") + "\n";
  OutputDebugString(note.c_str());
  if (!HasCategoryFolder(pszProgramPath)) return FALSE;
  ShowWindow(m_hwnd, SW_SHOWMAXIMIZED);
  UpdateWindow(m_hwnd);
  return TRUE;
}

LRESULT CCardSelectionWnd::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kCmdExit:
          PostQuitMessage(0);
          break;
        case kCmdAbout:
          ShowAboutBox(hwnd, m_hInstance);
          break;
        default:
          break;
      }
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

LRESULT CALLBACK RackWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (g_pRack && (g_pRack->m_hwnd == hwnd || !g_pRack->m_hwnd))
    return g_pRack->WindowProc(hwnd, msg, wParam, lParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
