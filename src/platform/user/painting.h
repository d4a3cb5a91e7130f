// Update regions, visible areas and the DCs of windows.
#pragma once

#include "platform/user/window.h"

namespace platform::user {

// The part of the screen a window's client area (or whole window) shows: clipped by
// its ancestors' client areas, by the siblings above it where they clip (top-level
// windows always, children with WS_CLIPSIBLINGS), and by its own children when
// clipChildren is set. Empty for a window that is not shown.
Region VisibleRegion(const Window* w, bool wholeWindow, bool clipChildren);

// Adds (or removes) a region given in w's client coordinates, as RedrawWindow does;
// children are included per RDW_ALLCHILDREN / RDW_NOCHILDREN / WS_CLIPCHILDREN.
void Redraw(Window* w, const Region* clientRegion, UINT flags);

// After windows moved, appeared or vanished: everything shown in `screen` gets
// repainted (client areas with erasing, frames, the desktop).
void InvalidateScreen(const Region& screen);

// Recomputes the visible area of every DC handed out (own, class and common DCs, and
// the DCs of BeginPaint), after the window layout changed.
void RefreshDCs();

// The first window (top-level windows top down, parents before children) that wants
// WM_PAINT and matches the filter (null: any); the desktop is painted on the spot.
Window* NextWindowToPaint(HWND filter);

// Frames pending repainting are drawn (WM_NCPAINT) for w.
void PaintFrameIfNeeded(Window* w);

// A window is going away: its DCs are dropped and it stops taking part in painting.
void ForgetWindowDCs(Window* w);

}  // namespace platform::user
