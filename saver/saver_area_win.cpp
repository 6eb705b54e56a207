#include <windows.h>

#include "saver/saver_area.h"

bool HostWindowSize(std::int32_t hostWnd, std::int32_t& width, std::int32_t& height) {
  // Window handles are 32-bit values, sign-extended on x64.
  HWND host = reinterpret_cast<HWND>(static_cast<INT_PTR>(hostWnd));
  RECT r;
  if (hostWnd == 0 || !IsWindow(host) || !GetWindowRect(host, &r)) return false;
  width = r.right - r.left;
  height = r.bottom - r.top;
  return true;
}
