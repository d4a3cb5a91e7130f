/*
 * Registers the program's window classes from a table, one row per class. RegisterWindowClasses
 * walks the rows in order, turns each into a WNDCLASS and stops at the first failure. Two rows'
 * flags have effects beyond their own class: one loads the accelerator table, and the button-face
 * background creates a brush that is handed to the caller.
 */
#include "shell/startup/WindowClasses.h"

#include "editor/CardEdit.h"
#include "rack/BitmapButton.h"
#include "rack/CardSelectionWnd.h"
#include "shell/WindowProcs.h"

#include <win16/menus.h>

namespace {

// White and Black map to stock brushes, which nobody has to delete; ButtonFace makes a new brush
// on each use, so a second row with it would overwrite the handle of the first and leak that
// brush.
enum class Background { White, Black, ButtonFace };

struct ClassRow {
  LPCSTR name;
  UINT style;
  Background background;
  LPCSTR icon;  // a program icon resource, or null for none
  WNDPROC proc;
  BOOL loadAcceleratorsFirst;  // MAIN_ACCEL is loaded just before this class
};

// Repaints the whole window when its width or height changes, not just the newly exposed strip.
constexpr UINT kRedraw = CS_VREDRAW | CS_HREDRAW;

// The order of the rows is the order of registration. The accelerators are loaded at the
// ButtonClass row, so a failure in an earlier row leaves *phAccel null.
const ClassRow kClasses[] = {
    {"RackClass", kRedraw | CS_DBLCLKS | CS_OWNDC, Background::White, "MAIN_ICON", RackWndProc, FALSE},
    {"MovieClass", kRedraw | CS_DBLCLKS | CS_OWNDC, Background::White, nullptr, MovieWndProc, FALSE},
    {"PreviewClass", kRedraw | CS_DBLCLKS | CS_OWNDC, Background::White, nullptr, PreviewWndProc, FALSE},
    {"CardEditClass", kRedraw | CS_DBLCLKS, Background::Black, nullptr, CardEditWndProc, FALSE},
    // The editor's backdrop does nothing of its own.
    {"BlankWindowClass", kRedraw, Background::Black, nullptr, DefWindowProc, FALSE},
    {"AboutClass", kRedraw, Background::White, nullptr, AboutWndProc, FALSE},
    {"PICKAREA", kRedraw, Background::White, nullptr, PickAreaWndProc, FALSE},
    {"ButtonClass", kRedraw | CS_PARENTDC, Background::ButtonFace, nullptr, BitmapButtonWndProc, TRUE},
    {"ProgressClass", kRedraw, Background::Black, nullptr, ProgressWndProc, FALSE},
};

// Every window keeps a pointer to the object behind it in its first extra long.
constexpr int kWindowExtraBytes = 4;

}  // namespace

BOOL RegisterWindowClasses(HINSTANCE hInstance, HACCEL* phAccel, HBRUSH* phbrButtonFace) {
  *phAccel = nullptr;
  *phbrButtonFace = nullptr;
  for (const ClassRow& row : kClasses) {
    if (row.loadAcceleratorsFirst) *phAccel = LoadAccelerators(hInstance, "MAIN_ACCEL");
    WNDCLASS wc{};
    wc.style = row.style;
    wc.lpfnWndProc = row.proc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = kWindowExtraBytes;
    wc.hInstance = hInstance;
    wc.hIcon = row.icon ? LoadIcon(hInstance, row.icon) : nullptr;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    switch (row.background) {
      case Background::White:
        wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        break;
      case Background::Black:
        wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        break;
      case Background::ButtonFace:
        *phbrButtonFace = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        // The class and the caller share this one handle, so it must stay alive as long as windows
        // of the class may be painted.
        wc.hbrBackground = *phbrButtonFace;
        break;
    }
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = row.name;
    // A failure at ButtonClass or later returns with the brush already created, so the caller has
    // to delete it on that path too.
    if (!RegisterClass(&wc)) return FALSE;
  }
  return TRUE;
}
