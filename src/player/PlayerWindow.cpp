/*
 * Plays one card in a window of fixed size. Load reads the card and builds the timeline, and Open
 * may only follow a successful Load, because it restarts that timeline. Window messages reach the
 * player through g_pPlayer: the timer advances the timeline by the time passed and forces a paint,
 * while mouse and space key go to the timeline. Destroying the window posts the quit message that
 * ends the program's loop.
 */
#include "player/PlayerWindow.h"

#include "common/Registry.h"

#include <algorithm>

const char kPlayerClass[] = "CardPlayerClass";
const char kNoCardText[] =
    "There is no card to play.\nStart the card player with /e and the path of a card file.";
const char kNoCardCaption[] = "ERROR";

namespace {

constexpr UINT kTimerId = 1;
constexpr UINT kTimerMs = 20;  // a frame every 20 ms; 100 ms of script time is five
constexpr UINT kNameAt = 28;   // header offset of the card name's length byte
constexpr DWORD kPlayerStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

CCardPlayer* g_pPlayer = nullptr;  // the one player of the program, for its window

LRESULT CALLBACK PlayerWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (g_pPlayer) return g_pPlayer->OnMessage(hwnd, msg, wParam, lParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

std::string CardPathFromCommandLine(LPCSTR lpszCmdLine, HINSTANCE hInstance) {
  std::string line = lpszCmdLine ? lpszCmdLine : "";
  size_t at = 0;
  while (at < line.size() && line[at] == ' ') ++at;
  // An empty or all-blank command line yields the path of the running program itself.
  if (at == line.size()) {
    char szSelf[260] = {};
    GetModuleFileName(hInstance, szSelf, sizeof szSelf);
    return szSelf;
  }
  // The flag counts only with a blank or the end after it, so "/ex" is taken as a path. "/e A.ZNA"
  // gives "A.ZNA"; "/e" alone gives an empty path, which Load refuses.
  if (line.size() >= at + 2 && line[at] == '/' && (line[at + 1] == 'e' || line[at + 1] == 'E') &&
      (line.size() == at + 2 || line[at + 2] == ' ')) {
    // Exactly one blank separates the flag from the path; the rest is the path.
    return line.size() > at + 3 ? line.substr(at + 3) : std::string();
  }
  return line.substr(at);
}

CCardPlayer::~CCardPlayer() {
  // The timeline holds pointers to m_state and m_sounds, so it goes before the elements are
  // deleted.
  m_pTimeline.reset();
  m_state.DeleteElements();
  if (m_bRegistry) DestroyImageRegistry();
  if (g_pPlayer == this) g_pPlayer = nullptr;
}

BOOL CCardPlayer::Load(const std::string& dosPath) {
  if (dosPath.empty()) return FALSE;
  CreateImageRegistry();
  // Set before the card is read, so the destructor frees the registry after a failed load too.
  m_bRegistry = TRUE;
  lstrcpyn(m_state.m_szCardPath, dosPath.c_str(), sizeof m_state.m_szCardPath);
  m_state.LoadCard(0);
  // The player plays whatever loaded: a card with few editable items plays as well.
  if (m_state.m_nLoadResult == CARD_LOAD_FORMAT_ERROR || m_state.m_nLoadResult == CARD_LOAD_NONE) return FALSE;
  m_pTimeline = std::make_unique<CCardTimeline>(&m_state, &m_sounds);
  return TRUE;
}

std::string CCardPlayer::CardName() const {
  // Keeps the unsigned subtraction below from wrapping when the image ends at or before the length
  // byte.
  if (!m_state.m_pCardImage || m_state.m_lCardImageSize <= kNameAt) return std::string();
  const BYTE* p = m_state.m_pCardImage;
  // The length byte is cut to what the image holds: a length of 10 in an image of 32 bytes leaves
  // 32 - 28 - 1 = 3 characters.
  const DWORD n = std::min<DWORD>(p[kNameAt], m_state.m_lCardImageSize - kNameAt - 1);
  return std::string(reinterpret_cast<const char*>(p + kNameAt + 1), n);
}

BOOL CCardPlayer::Open(HINSTANCE hInstance, int nCmdShow) {
  // Set before CreateWindow, which already sends messages to the window procedure.
  g_pPlayer = this;
  WNDCLASS wc = {};
  wc.lpfnWndProc = PlayerWndProc;
  wc.hInstance = hInstance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kPlayerClass;
  RegisterClass(&wc);
  RECT rc = {0, 0, CCardTimeline::kWidth, CCardTimeline::kHeight};
  // Enlarges the rectangle by caption and frame, so the client area keeps exactly the card's size.
  AdjustWindowRect(&rc, kPlayerStyle, FALSE);
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  m_hwnd = CreateWindow(kPlayerClass, CardName().c_str(), kPlayerStyle, x, y, w, h, nullptr, nullptr,
                        hInstance, nullptr);
  if (!m_hwnd) return FALSE;
  m_pTimeline->Restart();
  m_lLastTick = GetTickCount();
  SetTimer(m_hwnd, kTimerId, kTimerMs, nullptr);
  // A show command of 0 would be SW_HIDE; the player shows its window anyway.
  ShowWindow(m_hwnd, nCmdShow ? nCmdShow : SW_SHOW);
  UpdateWindow(m_hwnd);
  return TRUE;
}

void CCardPlayer::Step() {
  const DWORD now = GetTickCount();
  // Measures real time, so late or merged timer messages do not slow the card. The unsigned
  // difference survives the counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
  const LONG dt = LONG(now - m_lLastTick);
  m_lLastTick = now;
  if (dt > 0) m_pTimeline->Advance(dt);
  InvalidateRect(m_hwnd, nullptr, FALSE);
  UpdateWindow(m_hwnd);
}

void CCardPlayer::Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (const CDib* pFrame = m_pTimeline->Compose()) {
    if (m_pTimeline->Palette() != GetCurrentPalette()) SetCurrentPalette(m_pTimeline->Palette());
    pFrame->Draw(hdc, m_pTimeline->Palette());
  }
  EndPaint(hwnd, &ps);
}

LRESULT CCardPlayer::OnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The words are read as signed, since captured mouse messages can lie left of or above the
  // client area: 0xFFFB is -5, not 65531.
  const POINT pt = {LONG(int16_t(LOWORD(lParam))), LONG(int16_t(HIWORD(lParam)))};
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_TIMER:
      if (wParam == kTimerId) Step();
      return 0;
    case WM_LBUTTONDOWN:
      // With the capture the button's release arrives here even if the pointer has left the
      // window.
      SetCapture(hwnd);
      if (m_pTimeline->MouseDown(pt)) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP:
      ReleaseCapture();
      if (m_pTimeline->MouseUp(pt)) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        DestroyWindow(hwnd);
      } else if (wParam == VK_SPACE && m_pTimeline->KeySpace()) {
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd, kTimerId);
      m_hwnd = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}
