#pragma once
// The monitors of this desk as the saver's layout rules see them, and the display areas of the saver window.
//
// Asked afresh at every call: a monitor may be added or removed while the saver runs (WM_DISPLAYCHANGE).
// The DPI of each monitor comes from shcore's GetDpiForMonitor (Windows 8.1 and later), loaded from the system
// folder; without it every monitor reads at the system's DPI.

#include <vector>

#include "saver/monitor_layout.h"

// Every monitor of the desk in desktop coordinates, the primary marked. Empty when the system cannot tell.
std::vector<TMonitor> DeskMonitors();

// The display areas of the saver window for a mode: DisplayAreas over DeskMonitors, the virtual screen and the
// saver area (the whole virtual screen in rmSaver, the host's window in rmPreview).
std::vector<TDisplayArea> SaverDisplayAreas(TMonitorMode mode);
