// BUTTON: push buttons (default ones with a thick black border), check boxes, radio
// buttons, group boxes and owner-drawn buttons, in the grey look of Windows 3.1.
//
// A button is pressed with the left mouse button (it holds the capture and clicks when
// released over itself) or with the space bar while it has the focus. A click checks
// an automatic check box or radio button (unchecking the other automatic radio buttons
// of its group) and sends BN_CLICKED to the parent.
#include "platform/user/controls/control_classes.h"
#include "platform/user/controls/control_support.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/session_state.h"
#include "platform/user/window_class.h"

#include <win16/dialogs.h>

namespace platform::user::controls {
namespace {

// One per window, made at WM_NCCREATE and erased at WM_NCDESTROY. The mouse, the space bar and
// BM_SETSTATE all set pushed, so it can be true while neither tracking nor spaceDown is.
struct ButtonState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;    // drawn pressed in
  bool focus = false;
  bool tracking = false;  // the mouse holds it (capture)
  bool spaceDown = false; // pressed with the space bar
  // Borrowed from whoever sent WM_SETFONT; nothing here deletes it.
  HFONT font = nullptr;
};

// A handler that calls out while it still needs the state takes a Hold on its window and calls Get
// again afterwards: the button may have been destroyed meanwhile, and an old ButtonState pointer
// would then dangle.
StateTable<ButtonState>& States() { return SessionState<StateTable<ButtonState>>::Get(); }

// Read from the style each time, because BM_SETSTYLE can change the kind of a living button.
DWORD Kind(HWND hwnd) { return DWORD(GetWindowLong(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

bool IsCheckKind(DWORD kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
         kind == BS_AUTO3STATE;
}
bool IsRadioKind(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
// Owner-drawn buttons are not counted here, so PushButtonFocusChanged is not called for them.
bool IsPushKind(DWORD kind) {
  return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_USERBUTTON;
}

// What one WM_PAINT works from, gathered before the painter starts.
struct Paint {
  HWND hwnd;
  HDC dc;
  RECT rc;  // the client rectangle
  ButtonState state;  // a copy: painting sends WM_CTLCOLOR and WM_DRAWITEM
  DWORD style;
  std::string text;
  bool enabled;
};

// Text in the button font; returns the rectangle the text took (for the focus frame).
RECT DrawLabel(Paint& p, RECT box, UINT format, int color) {
  HGDIOBJ oldFont = SelectObject(p.dc, FontOr(p.state.font));
  SetBkMode(p.dc, TRANSPARENT);
  SetTextColor(p.dc, GetSysColor(p.enabled ? color : COLOR_GRAYTEXT));
  // DT_CALCRECT draws nothing and rewrites the rectangle it is given, so the measuring works on a
  // copy of the box.
  RECT measure = box;
  DrawText(p.dc, p.text.c_str(), int(p.text.size()), &measure, format | DT_CALCRECT);
  // Centre the measured text the way the format places it.
  const int w = measure.right - measure.left, h = measure.bottom - measure.top;
  RECT out = box;
  // Text 40 wide centred in a box from 0 to 100 starts at 30 and ends at 70. Left and top
  // alignment need no branch, since out begins as the box itself.
  if (format & DT_CENTER) out.left = box.left + (box.right - box.left - w) / 2;
  else if (format & DT_RIGHT) out.left = box.right - w;
  out.right = out.left + w;
  if (format & DT_VCENTER) out.top = box.top + (box.bottom - box.top - h) / 2;
  out.bottom = out.top + h;
  RECT draw = box;
  DrawText(p.dc, p.text.c_str(), int(p.text.size()), &draw, format);
  SelectObject(p.dc, oldFont);
  return out;
}

// The frame stands one pixel clear of the text, and is cut to the client area where the text fills
// the button. A button without text shows no focus frame.
void FocusAround(Paint& p, RECT text) {
  if (!p.state.focus || p.text.empty()) return;
  InflateRect(&text, 1, 1);
  RECT clip;
  IntersectRect(&clip, &text, &p.rc);
  DrawFocusRect(p.dc, &clip);
}

void PaintPush(Paint& p) {
  const RECT& r = p.rc;
  // A BS_USERBUTTON keeps the thin border whatever DrawnAsDefault would say.
  const bool isDefault = (p.style & BS_TYPEMASK) != BS_USERBUTTON && DrawnAsDefault(p.hwnd);
  // The corners are rounded off: they show the parent's colour.
  FillBrush(p.dc, r, ControlColor(p.hwnd, p.dc, CTLCOLOR_BTN));
  const int border = isDefault ? 2 : 1;
  // Each turn draws one line per side, the second turn one pixel further in. The lines stop one
  // pixel short of the corners: on a button 50 wide the top line covers x 1 to 48, leaving 0 and
  // 49 in the parent's colour.
  for (int i = 0; i < border; ++i) {
    FillSys(p.dc, RECT{r.left + 1, r.top + i, r.right - 1, r.top + i + 1}, COLOR_WINDOWFRAME);
    FillSys(p.dc, RECT{r.left + 1, r.bottom - 1 - i, r.right - 1, r.bottom - i}, COLOR_WINDOWFRAME);
    FillSys(p.dc, RECT{r.left + i, r.top + 1, r.left + i + 1, r.bottom - 1}, COLOR_WINDOWFRAME);
    FillSys(p.dc, RECT{r.right - 1 - i, r.top + 1, r.right - i, r.bottom - 1}, COLOR_WINDOWFRAME);
  }
  RECT face{r.left + border, r.top + border, r.right - border, r.bottom - border};
  RECT label = face;
  if (p.state.pushed) {
    FillSys(p.dc, face, COLOR_BTNFACE);
    FillSys(p.dc, RECT{face.left, face.top, face.right, face.top + 1}, COLOR_BTNSHADOW);
    FillSys(p.dc, RECT{face.left, face.top, face.left + 1, face.bottom}, COLOR_BTNSHADOW);
    // The label moves with the pressed face, and the focus frame follows because DrawLabel works
    // out its result from the moved rectangle.
    OffsetRect(&label, 2, 2);
  } else {
    RaisedFace(p.dc, face, 2, 2);
  }
  RECT text = DrawLabel(p, label, DT_CENTER | DT_VCENTER | DT_SINGLELINE, COLOR_BTNTEXT);
  FocusAround(p, text);
}

// 12 x 12 pictures of the check box and radio button (k frame, w inside).
const char* const kCheckBox[] = {
    "kkkkkkkkkkkk", "kwwwwwwwwwwk", "kwwwwwwwwwwk", "kwwwwwwwwwwk",
    "kwwwwwwwwwwk", "kwwwwwwwwwwk", "kwwwwwwwwwwk", "kwwwwwwwwwwk",
    "kwwwwwwwwwwk", "kwwwwwwwwwwk", "kwwwwwwwwwwk", "kkkkkkkkkkkk"};
// The '.' has no entry in the colour maps given to PaintPattern: marks and pressed frames are laid
// over a box drawn first, which has to show through there. The mark keeps to columns 1 to 10,
// inside the frame.
const char* const kCheckMark[] = {
    "............", ".x........x.", "..x......x..", "...x....x...",
    "....x..x....", ".....xx.....", ".....xx.....", "....x..x....",
    "...x....x...", "..x......x..", ".x........x.", "............"};
const char* const kRadio[] = {
    "....kkkk....", "..kkwwwwkk..", ".kwwwwwwwwk.", ".kwwwwwwwwk.",
    "kwwwwwwwwwwk", "kwwwwwwwwwwk", "kwwwwwwwwwwk", "kwwwwwwwwwwk",
    ".kwwwwwwwwk.", ".kwwwwwwwwk.", "..kkwwwwkk..", "....kkkk...."};
const char* const kRadioDot[] = {
    "............", "............", "............", "............",
    ".....kk.....", "....kkkk....", "....kkkk....", ".....kk.....",
    "............", "............", "............", "............"};
// Pressed: the frame is drawn a second time one pixel inside.
const char* const kCheckBoxPressed[] = {
    "............", ".kkkkkkkkkk.", ".k........k.", ".k........k.",
    ".k........k.", ".k........k.", ".k........k.", ".k........k.",
    ".k........k.", ".k........k.", ".kkkkkkkkkk.", "............"};
const char* const kRadioPressed[] = {
    "............", "....kkkk....", "..kk....kk..", "..k......k..",
    ".k........k.", ".k........k.", ".k........k.", ".k........k.",
    "..k......k..", "..kk....kk..", "....kkkk....", "............"};
// Both the side of the pictures and the room kept for them in the layout, so every picture needs
// 12 rows of 12 characters.
constexpr int kBoxSize = 12;

void PaintCheckOrRadio(Paint& p) {
  const DWORD kind = p.style & BS_TYPEMASK;
  const bool radio = IsRadioKind(kind);
  FillBrush(p.dc, p.rc, ControlColor(p.hwnd, p.dc, CTLCOLOR_BTN));
  const bool leftText = (p.style & BS_LEFTTEXT) != 0;
  const int boxX = leftText ? p.rc.right - kBoxSize : p.rc.left;
  // In a client area 20 high the box begins 4 pixels down and covers rows 4 to 15.
  const int boxY = p.rc.top + (p.rc.bottom - p.rc.top - kBoxSize) / 2;
  const std::map<char, int> frame{{'k', COLOR_WINDOWFRAME}, {'w', COLOR_WINDOW}};
  // Disabling greys the mark and, in DrawLabel, the text; the frame keeps its colour.
  const int mark = p.enabled ? COLOR_WINDOWFRAME : COLOR_GRAYTEXT;
  PaintPattern(p.dc, boxX, boxY, radio ? kRadio : kCheckBox, kBoxSize, frame);
  if (p.state.pushed)
    PaintPattern(p.dc, boxX, boxY, radio ? kRadioPressed : kCheckBoxPressed, kBoxSize,
                 {{'k', COLOR_WINDOWFRAME}});
  // Any nonzero check shows the dot, even a 2 left from a three-state style that BM_SETSTYLE has
  // since changed.
  if (radio && p.state.check)
    PaintPattern(p.dc, boxX, boxY, kRadioDot, kBoxSize, {{'k', mark}});
  if (!radio && p.state.check == BST_CHECKED)
    PaintPattern(p.dc, boxX, boxY, kCheckMark, kBoxSize, {{'x', mark}});
  if (!radio && p.state.check == BST_INDETERMINATE) {
    // The third state: a grey box.
    FillSys(p.dc, RECT{boxX + 2, boxY + 2, boxX + kBoxSize - 2, boxY + kBoxSize - 2},
            COLOR_BTNSHADOW);
  }
  // Four pixels separate box and text: with the box at 0 the label starts at 16. With BS_LEFTTEXT
  // in a client area 100 wide, the box starts at 88 and the label ends at 84.
  RECT label = p.rc;
  if (leftText) label.right = boxX - 4;
  else label.left = boxX + kBoxSize + 4;
  RECT text = DrawLabel(p, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE, COLOR_WINDOWTEXT);
  FocusAround(p, text);
}

// Fills only the strip behind the caption and leaves the inside unpainted, since other controls
// lie there.
void PaintGroup(Paint& p) {
  HBRUSH back = ControlColor(p.hwnd, p.dc, CTLCOLOR_BTN);
  HGDIOBJ oldFont = SelectObject(p.dc, FontOr(p.state.font));
  TEXTMETRIC tm{};
  GetTextMetrics(p.dc, &tm);
  SelectObject(p.dc, oldFont);
  // The top line runs through the middle of the caption: a font 16 high puts it 8 pixels down.
  const int top = p.rc.top + tm.tmHeight / 2;
  OutlineSys(p.dc, RECT{p.rc.left, top, p.rc.right, p.rc.bottom}, COLOR_WINDOWFRAME);
  if (p.text.empty()) return;
  // The caption interrupts the top line, with a little room on each side.
  RECT label{p.rc.left + 8, p.rc.top, p.rc.right - 8, p.rc.top + tm.tmHeight};
  RECT measure = label;
  oldFont = SelectObject(p.dc, FontOr(p.state.font));
  DrawText(p.dc, p.text.c_str(), int(p.text.size()), &measure, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
  SelectObject(p.dc, oldFont);
  // A caption 40 wide in a group starting at 0 spans 8 to 48, and its gap 6 to 50. A long caption
  // is held to label.right, so the right end of the line stays visible.
  RECT gap{label.left - 2, label.top, std::min(measure.right + 2, label.right), label.bottom};
  FillBrush(p.dc, gap, back);
  DrawLabel(p, label, DT_LEFT | DT_SINGLELINE, COLOR_WINDOWTEXT);
}

// The parent does all the drawing. It gets the address of a local structure, good only until
// SendMessage returns; a button without a parent paints nothing.
void PaintOwnerDraw(Paint& p) {
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = UINT(GetDlgCtrlID(p.hwnd));
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = (p.state.pushed ? ODS_SELECTED : 0) | (p.state.focus ? ODS_FOCUS : 0) |
                  (p.enabled ? 0 : ODS_DISABLED);
  dis.hwndItem = p.hwnd;
  dis.hDC = p.dc;
  dis.rcItem = p.rc;
  if (HWND parent = GetParent(p.hwnd))
    SendMessage(parent, WM_DRAWITEM, WPARAM(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
}

// How each kind is drawn and what it tells the dialog manager.
struct KindInfo {
  DWORD kind;
  void (*paint)(Paint&);
  UINT dlgCode;
};
// The first row also serves any type that has no row of its own, so it has to stay a plain push
// button.
constexpr KindInfo kKinds[] = {
    {BS_PUSHBUTTON, PaintPush, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
    {BS_DEFPUSHBUTTON, PaintPush, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
    {BS_CHECKBOX, PaintCheckOrRadio, DLGC_BUTTON},
    {BS_AUTOCHECKBOX, PaintCheckOrRadio, DLGC_BUTTON},
    {BS_RADIOBUTTON, PaintCheckOrRadio, DLGC_BUTTON | DLGC_RADIOBUTTON},
    {BS_3STATE, PaintCheckOrRadio, DLGC_BUTTON},
    {BS_AUTO3STATE, PaintCheckOrRadio, DLGC_BUTTON},
    {BS_GROUPBOX, PaintGroup, DLGC_STATIC},
    {BS_USERBUTTON, PaintPush, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
    {BS_AUTORADIOBUTTON, PaintCheckOrRadio, DLGC_BUTTON | DLGC_RADIOBUTTON},
    {BS_OWNERDRAW, PaintOwnerDraw, DLGC_BUTTON},
};

const KindInfo& InfoOf(DWORD kind) {
  for (const KindInfo& k : kKinds) {
    if (k.kind == kind) return k;
  }
  return kKinds[0];
}

// Only marks the button for painting; several changes before the next WM_PAINT come out as one
// drawing.
void Redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The other automatic radio buttons of hwnd's group lose their check.
void UncheckGroupSiblings(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  // Back to the start of the group (a WS_GROUP control, or the first child) ...
  HWND start = hwnd;
  // For siblings A (WS_GROUP), B, C and D (WS_GROUP) with C clicked, this walks back to A; the
  // loop below then visits A and B, skips C and stops at D.
  while (!(GetWindowLong(start, GWL_STYLE) & WS_GROUP)) {
    HWND prev = GetWindow(start, GW_HWNDPREV);
    if (!prev) break;
    start = prev;
  }
  // ... and forward until the next group begins.
  for (HWND c = start; c; c = GetWindow(c, GW_HWNDNEXT)) {
    // The start is exempt because it usually carries WS_GROUP itself and would end the loop at
    // once.
    if (c != start && (GetWindowLong(c, GWL_STYLE) & WS_GROUP)) break;
    if (c == hwnd) continue;
    // The low style bits mean other things in other window classes, so the control is first asked
    // whether it is a radio button at all.
    if ((SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
        (DWORD(GetWindowLong(c, GWL_STYLE)) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
      SendMessage(c, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// The check changes before BN_CLICKED goes out, so the parent reads the new state when it is told.
// Kinds that are not automatic change nothing here and leave the check to the parent.
void Click(HWND hwnd) {
  const auto alive = States().Hold(hwnd);
  ButtonState* s = alive.Get();
  if (!s) return;
  switch (Kind(hwnd)) {
    case BS_AUTOCHECKBOX:
      SendMessage(hwnd, BM_SETCHECK, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      // Runs through unchecked, checked and grey: 0, 1, 2, then (2 + 1) % 3 = 0 again.
      SendMessage(hwnd, BM_SETCHECK, (s->check + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON:
      SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
      UncheckGroupSiblings(hwnd);
      break;
    default: break;
  }
  // The messages above can destroy the button, and so can the parent on BN_CLICKED; hence the test
  // before the notice and no use of the state after it.
  if (alive.Get()) NotifyParent(hwnd, BN_CLICKED);
}

// An unchanged state causes no repaint, so mouse moves within a pressed button and repeated space
// key-downs cost no drawing.
void SetPushed(HWND hwnd, ButtonState& s, bool pushed) {
  if (s.pushed == pushed) return;
  s.pushed = pushed;
  Redraw(hwnd);
}

// ---- One handler per message -------------------------------------------------------------

LRESULT OnSetFont(HWND hwnd, ButtonState& s, WPARAM wParam, LPARAM lParam) {
  s.font = reinterpret_cast<HFONT>(wParam);
  // The low word of lParam is the sender's wish for an immediate redraw.
  if (LOWORD(lParam)) Redraw(hwnd);
  return 0;
}

LRESULT OnSetText(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // DefWindowProc stores the text; the button keeps no copy and fetches it at each painting.
  const LRESULT r = DefWindowProc(hwnd, WM_SETTEXT, wParam, lParam);
  InvalidateRect(hwnd, nullptr, TRUE);
  return r;
}

LRESULT OnPaint(HWND hwnd) {
  const auto alive = States().Hold(hwnd);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  // Looked up only after BeginPaint, which can send messages of its own. If the button is gone,
  // painting is skipped but EndPaint still closes the pair.
  if (const ButtonState* s = alive.Get()) {
    const DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    Paint p{hwnd, dc, RECT{}, *s, style, TextOf(hwnd), IsWindowEnabled(hwnd) != FALSE};
    GetClientRect(hwnd, &p.rc);
    InfoOf(p.style & BS_TYPEMASK).paint(p);
  }
  EndPaint(hwnd, &ps);
  return 0;
}

LRESULT OnSetFocus(HWND hwnd, ButtonState& s) {
  s.focus = true;
  Redraw(hwnd);
  // Comes last because it may send messages, after which s could no longer be used.
  if (IsPushKind(Kind(hwnd))) PushButtonFocusChanged(hwnd);
  return 0;
}

LRESULT OnKillFocus(HWND hwnd) {
  const auto alive = States().Hold(hwnd);
  if (IsPushKind(Kind(hwnd))) PushButtonFocusChanged(hwnd);
  // Fetched only now, since the call above may have destroyed the button.
  ButtonState* s = alive.Get();
  if (!s) return 0;
  s->focus = false;
  // Losing the focus cancels a space bar press without a click. A press held by the mouse keeps
  // its look, as tracking is not touched.
  if (s->spaceDown) {
    s->spaceDown = false;
    s->pushed = false;
  }
  Redraw(hwnd);
  return 0;
}

LRESULT OnLButtonDown(HWND hwnd) {
  if (Kind(hwnd) == BS_GROUPBOX) return 0;
  const auto alive = States().Hold(hwnd);
  // Moving the focus runs the code of other windows, which may destroy this button; the state is
  // therefore fetched after it, and again after SetCapture.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  ButtonState* s = alive.Get();
  if (!s) return 0;
  SetCapture(hwnd);
  if (!(s = alive.Get())) return 0;
  // Set only once the capture is taken; moves and releases do nothing for a press that did not
  // begin here.
  s->tracking = true;
  SetPushed(hwnd, *s, true);
  return 0;
}

LRESULT OnMouseMove(HWND hwnd, ButtonState& s, LPARAM lParam) {
  if (s.tracking) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The capture brings moves from outside the button too: it springs up when the pointer leaves
    // and goes down again when it returns.
    SetPushed(hwnd, s, Inside(rc, PointOf(lParam)));
  }
  return 0;
}

LRESULT OnLButtonUp(HWND hwnd, ButtonState& s, LPARAM lParam) {
  if (!s.tracking) return 0;
  RECT rc;
  GetClientRect(hwnd, &rc);
  const bool over = Inside(rc, PointOf(lParam));
  // Cleared before the capture is released, so that any message arriving during the release finds
  // the press already over.
  s.tracking = false;
  const auto alive = States().Hold(hwnd);
  ReleaseCapture();
  ButtonState* again = alive.Get();
  if (!again) return 0;
  SetPushed(hwnd, *again, false);
  // Releasing outside the button only lets it spring up and sends no click.
  if (over) Click(hwnd);
  return 0;
}

// Ends a mouse or space bar press without a click.
LRESULT OnCancelMode(HWND hwnd, ButtonState& s) {
  s.spaceDown = false;
  const bool tracking = s.tracking;
  s.tracking = false;
  const auto alive = States().Hold(hwnd);
  // The capture may have passed to another window meanwhile, and that one must keep it.
  if (tracking && GetCapture() == hwnd) ReleaseCapture();
  if (ButtonState* again = alive.Get()) SetPushed(hwnd, *again, false);
  return 0;
}

LRESULT OnKeyDown(HWND hwnd, ButtonState& s, WPARAM wParam, LPARAM lParam) {
  // The space bar is not taken as a press while the mouse holds the button, so one press cannot
  // give two clicks.
  if (wParam == VK_SPACE && !s.tracking && Kind(hwnd) != BS_GROUPBOX) {
    s.spaceDown = true;
    SetPushed(hwnd, s, true);
    return 0;
  }
  return DefWindowProc(hwnd, WM_KEYDOWN, wParam, lParam);
}

LRESULT OnKeyUp(HWND hwnd, ButtonState& s, WPARAM wParam, LPARAM lParam) {
  // A release counts only if its key-down was taken here and not cancelled since. The press is
  // finished before Click, because the parent may destroy the button there.
  if (wParam == VK_SPACE && s.spaceDown) {
    s.spaceDown = false;
    SetPushed(hwnd, s, false);
    Click(hwnd);
    return 0;
  }
  return DefWindowProc(hwnd, WM_KEYUP, wParam, lParam);
}

LRESULT OnGetCheck(HWND hwnd, const ButtonState& s) {
  return IsCheckKind(Kind(hwnd)) || IsRadioKind(Kind(hwnd)) ? s.check : 0;
}

LRESULT OnSetCheck(HWND hwnd, ButtonState& s, WPARAM wParam) {
  const DWORD kind = Kind(hwnd);
  UINT v = UINT(wParam);
  // Three-state kinds keep 0 to 2 and turn a larger value such as 5 into checked; for the others
  // any nonzero value, 2 included, means checked.
  if (kind == BS_3STATE || kind == BS_AUTO3STATE) v = v > 2 ? BST_CHECKED : v;
  else v = v ? BST_CHECKED : BST_UNCHECKED;
  // Kinds without a check ignore the message. The parent hears nothing of a change made this way,
  // so it can set checks while handling BN_CLICKED without being called again.
  if ((IsCheckKind(kind) || IsRadioKind(kind)) && s.check != v) {
    s.check = v;
    Redraw(hwnd);
  }
  return 0;
}

LRESULT OnGetState(const ButtonState& s) {
  // The check fills the low two bits and the flags lie above: checked, pushed and focused give 1 +
  // 4 + 8 = 13.
  return LRESULT(s.check | (s.pushed ? BST_PUSHED : 0) | (s.focus ? BST_FOCUS : 0));
}

LRESULT OnSetStyle(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  const DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
  // Only the type bits are replaced; window styles such as WS_GROUP stay, and so does the stored
  // check.
  SetWindowLong(hwnd, GWL_STYLE, LONG_PTR((style & ~BS_TYPEMASK) | (DWORD(wParam) & BS_TYPEMASK)));
  if (LOWORD(lParam)) Redraw(hwnd);
  return 0;
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    States().Create(hwnd);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  // Messages that come before WM_NCCREATE or after WM_NCDESTROY find no state and get the default
  // handling.
  ButtonState* s = States().Get(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY:
      // From here on a Hold still open further up the stack gives null, which tells its handler to
      // stop.
      States().Erase(hwnd);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return InfoOf(Kind(hwnd)).dlgCode;
    case WM_NCHITTEST:
      // A group box lets the mouse through to the buttons it frames.
      if (Kind(hwnd) == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETFONT: return OnSetFont(hwnd, *s, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: return OnSetText(hwnd, wParam, lParam);
    case WM_ENABLE: Redraw(hwnd); return 0;
    case WM_ERASEBKGND: return 1;  // WM_PAINT covers the whole button
    case WM_PAINT: return OnPaint(hwnd);
    case WM_SETFOCUS: return OnSetFocus(hwnd, *s);
    case WM_KILLFOCUS: return OnKillFocus(hwnd);
    case WM_LBUTTONDOWN:
    // The class asks for double clicks, so the second of two quick presses arrives under this
    // message; treating it as a press gives each its own click.
    case WM_LBUTTONDBLCLK: return OnLButtonDown(hwnd);
    case WM_MOUSEMOVE: return OnMouseMove(hwnd, *s, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(hwnd, *s, lParam);
    case WM_CANCELMODE: return OnCancelMode(hwnd, *s);
    case WM_KEYDOWN: return OnKeyDown(hwnd, *s, wParam, lParam);
    case WM_KEYUP: return OnKeyUp(hwnd, *s, wParam, lParam);
    case BM_GETCHECK: return OnGetCheck(hwnd, *s);
    case BM_SETCHECK: return OnSetCheck(hwnd, *s, wParam);
    case BM_GETSTATE: return OnGetState(*s);
    // Changes only the look: no capture is taken and no click follows.
    case BM_SETSTATE: SetPushed(hwnd, *s, wParam != 0); return 0;
    case BM_SETSTYLE: return OnSetStyle(hwnd, wParam, lParam);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void RegisterButtonClass() {
  RegisterSystemClass("BUTTON", ButtonProc, CS_DBLCLKS);
}

}  // namespace platform::user::controls
