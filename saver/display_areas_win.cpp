/*
 * Turns the desk's monitors into the saver's display areas. EnumDisplayMonitors calls MonitorFound
 * for the monitors in turn, and the callback fills a vector owned by DeskMonitors, whose address
 * travels in the LPARAM. SaverDisplayAreas then hands that list, the virtual screen and the saver
 * area's size to the layout rules.
 */
#include "saver/display_areas_win.h"

#include <windows.h>

#include <bit>
#include <string>

#include "app/platform.h"
#include "app/virtual_screen.h"
#include "saver/saver_area.h"
#include "toolkit/forms_win.h"

namespace {

// MDT_EFFECTIVE_DPI of shellscalingapi.h: the DPI that scaling applies, what a DPI-aware window draws at.
constexpr int kEffectiveDpi = 0;
using TGetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

TGetDpiForMonitor DpiForMonitorFunction() {
  // By its full path in the system folder, never by bare name; the library stays for the process's life.
  static const TGetDpiForMonitor function = [] {
    const std::string path = cinelle::platform::SystemDirectory() + "\\shcore.dll";
    HMODULE shcore = LoadLibraryExA(path.c_str(), nullptr, 0);
    // A null result is kept like a found function, so the lookup runs once per process either way.
    return shcore ? std::bit_cast<TGetDpiForMonitor>(GetProcAddress(shcore, "GetDpiForMonitor")) : nullptr;
  }();
  return function;
}

BOOL CALLBACK MonitorFound(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto& monitors = *reinterpret_cast<std::vector<TMonitor>*>(data);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // TRUE skips this monitor and goes on; FALSE would end the enumeration as failed, and
  // DeskMonitors would then drop the whole list.
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  TMonitor m;
  const RECT& r = info.rcMonitor;
  // The right and bottom edges lie just outside the monitor, so a plain difference is the size:
  // left -1920 and right 0 give a width of 1920.
  m.Bounds = TScreenRect{r.left, r.top, r.right - r.left, r.bottom - r.top};
  m.Primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
  // Stays in force when the function is absent, fails or reports 0.
  m.Dpi = SystemDpi();
  UINT dpiX = 0;
  UINT dpiY = 0;
  if (const TGetDpiForMonitor dpiFor = DpiForMonitorFunction();
      dpiFor && SUCCEEDED(dpiFor(monitor, kEffectiveDpi, &dpiX, &dpiY)) && dpiX > 0) {
    m.Dpi = static_cast<std::int32_t>(dpiX);
  }
  monitors.push_back(m);
  return TRUE;
}

}  // namespace

std::vector<TMonitor> DeskMonitors() {
  std::vector<TMonitor> monitors;
  // A failure part way may leave some monitors in the vector; the caller gets none rather than a
  // part.
  if (!EnumDisplayMonitors(nullptr, nullptr, MonitorFound, reinterpret_cast<LPARAM>(&monitors))) monitors.clear();
  return monitors;
}

std::vector<TDisplayArea> SaverDisplayAreas(TMonitorMode mode) {
  const TScreenRect virtualScreen{VirtualScreenLeft(), VirtualScreenTop(), VirtualScreenWidth(),
                                  VirtualScreenHeight()};
  return DisplayAreas(mode, DeskMonitors(), virtualScreen, SaverAreaWidth(), SaverAreaHeight());
}
