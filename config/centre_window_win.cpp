/*
 * Measures both windows, has CentredPosition choose the corner and moves the dialog there, all in
 * screen coordinates.
 */
#include "config/centre_window_win.h"

#include "app/virtual_screen.h"
#include "config/centre_window.h"

namespace {

// A null or stale handle gives nullopt: for the dialog CentreWindow then gives up, for the
// reference it centres over the desktop.
std::optional<TScreenRect> WindowRect(HWND window) {
  RECT rect;
  if (!window || !GetWindowRect(window, &rect)) return std::nullopt;
  return TScreenRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

bool CentreWindow(HWND window, HWND reference) {
  const std::optional<TScreenRect> self = WindowRect(window);
  if (!self) return false;
  const TScreenRect screen{VirtualScreenLeft(), VirtualScreenTop(), VirtualScreenWidth(), VirtualScreenHeight()};
  const TScreenPoint place = CentredPosition(WindowRect(reference), self->Width, self->Height, screen);
  return SetWindowPos(window, nullptr, place.X, place.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}
