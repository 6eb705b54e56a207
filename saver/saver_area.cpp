/*
 * Picks the rectangle by RunMode on every call and keeps nothing: a preview asks the host window
 * again for each width or height.
 */
#include "saver/saver_area.h"

#include "app/run_mode.h"
#include "app/virtual_screen.h"

std::int32_t SaverAreaLeft() { return RunMode == rmPreview ? 0 : VirtualScreenLeft(); }
std::int32_t SaverAreaTop() { return RunMode == rmPreview ? 0 : VirtualScreenTop(); }

std::int32_t SaverAreaWidth() {
  if (RunMode != rmPreview) return VirtualScreenWidth();
  std::int32_t w = 0, h = 0;
  return HostWindowSize(SaverParentWnd, w, h) ? w : 0;
}

std::int32_t SaverAreaHeight() {
  if (RunMode != rmPreview) return VirtualScreenHeight();
  std::int32_t w = 0, h = 0;
  return HostWindowSize(SaverParentWnd, w, h) ? h : 0;
}

double PreviewScale() {
  const std::int32_t screen = VirtualScreenHeight();
  // Avoids dividing by zero; otherwise a 112-high host on a 1120-high screen gives 0.1.
  if (screen == 0) return 1.0;
  return static_cast<double>(SaverAreaHeight()) / static_cast<double>(screen);
}
