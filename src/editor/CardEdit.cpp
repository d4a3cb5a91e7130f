// The editor's outline (see CardEdit.h): no card is ever opened, and the card-window
// class behaves as a plain window.
#include "editor/CardEdit.h"

CCardEdit::CCardEdit() = default;
CCardEdit::~CCardEdit() = default;

BOOL CCardEdit::Create(HWND, HINSTANCE) { return TRUE; }

BOOL CCardEdit::Open(LPCSTR, CDib*) {
  OutputDebugString("card editor: not available, the card stays closed\n");
  return FALSE;
}

WORD CCardEdit::OnCommand(WPARAM, LPARAM) { return 0; }

void CCardEdit::OnActivate() {}

LRESULT CALLBACK CardEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

