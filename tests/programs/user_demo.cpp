// user_demo: one main window with three children whose colours and bars show what
// input reached the program, so a screenshot can be checked at chosen pixels.
//
//   panel  (client 20,20, 100 x 60): green; a click makes it blue, a double click
//          yellow, command 500 magenta
//   keys   (client 20,100, 200 x 20): 10 pixels of black per character typed
//   ticks  (client 20,140, 200 x 20): 10 pixels of black per timer tick, 5 ticks at most
//
// The main window is at 40,30, 400 x 300, overlapped with a caption; closing it ends
// the program with exit code 3.
#include <win16/platform.h>
#include <win16/win16.h>

#include <cstdio>

namespace {

HINSTANCE g_instance;
HWND g_panel, g_keys, g_ticks;
COLORREF g_panelColor = RGB(0, 160, 0);
int g_typed = 0;
int g_tickCount = 0;
constexpr UINT kTimer = 1;
constexpr int kMaxTicks = 5;

void Fill(HDC hdc, int l, int t, int r, int b, COLORREF color) {
  RECT rc{l, t, r, b};
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(hdc, &rc, brush);
  DeleteObject(brush);
}

// A bar: `filled` pixels of black from the left, white after.
void PaintBar(HWND hwnd, int filled) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  Fill(hdc, 0, 0, filled, rc.bottom, RGB(0, 0, 0));
  Fill(hdc, filled, 0, rc.right, rc.bottom, RGB(255, 255, 255));
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      if (hwnd == g_panel) {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        Fill(hdc, 0, 0, rc.right, rc.bottom, g_panelColor);
        EndPaint(hwnd, &ps);
      } else {
        PaintBar(hwnd, hwnd == g_keys ? g_typed * 10 : g_tickCount * 10);
      }
      return 0;
    case WM_LBUTTONDOWN:
      if (hwnd == g_panel) {
        g_panelColor = RGB(0, 0, 200);
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      if (hwnd == g_panel) {
        g_panelColor = RGB(255, 255, 0);
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      g_panel = CreateWindow("DemoChild", "panel", WS_CHILD | WS_VISIBLE, 20, 20, 100, 60, hwnd,
                             reinterpret_cast<HMENU>(101), g_instance, nullptr);
      g_keys = CreateWindow("DemoChild", "keys", WS_CHILD | WS_VISIBLE, 20, 100, 200, 20, hwnd,
                            reinterpret_cast<HMENU>(102), g_instance, nullptr);
      g_ticks = CreateWindow("DemoChild", "ticks", WS_CHILD | WS_VISIBLE, 20, 140, 200, 20, hwnd,
                             reinterpret_cast<HMENU>(103), g_instance, nullptr);
      SetTimer(hwnd, kTimer, 100, nullptr);
      return 0;
    case WM_CHAR:
      if (wParam >= ' ' && g_typed < 20) {
        ++g_typed;
        InvalidateRect(g_keys, nullptr, FALSE);
      }
      return 0;
    case WM_TIMER:
      if (++g_tickCount >= kMaxTicks) KillTimer(hwnd, kTimer);
      InvalidateRect(g_ticks, nullptr, FALSE);
      return 0;
    case WM_COMMAND:
      if (wParam == 500) {
        g_panelColor = RGB(255, 0, 255);
        InvalidateRect(g_panel, nullptr, FALSE);
      }
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd, kTimer);
      PostQuitMessage(3);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow) {
  g_instance = hInstance;
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = MainProc;
  wc.hInstance = hInstance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = CreateSolidBrush(RGB(200, 0, 0));
  wc.lpszClassName = "DemoMain";
  if (!RegisterClass(&wc)) return 1;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ChildProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "DemoChild";
  if (!RegisterClass(&wc)) return 1;
  HWND main = CreateWindow("DemoMain", "User Demo", WS_OVERLAPPEDWINDOW, 40, 30, 400, 300,
                           nullptr, nullptr, hInstance, nullptr);
  if (!main) return 1;
  ShowWindow(main, nCmdShow);
  UpdateWindow(main);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return int(msg.wParam);
}

int main(int argc, char** argv) {
  return platform::RunWindowsProgram(argc, argv, "user_demo", WinMain);
}
