#pragma once
// Which display areas the saver window holds on a desk of several monitors, and where a movie goes inside one.
//
// A desk of two monitors side by side has its seam where a movie centred on the whole virtual screen lands, so
// by default each monitor gets a display area of its own, with the size rules and the random position working
// inside that monitor's rectangle. The areas are in the saver window's coordinates (the virtual screen's top
// left corner is 0, 0) and, in a preview, scaled by the preview's ratio like everything else in it.
//
// The primary monitor's area comes first: its movie is the one heard and the one resumed.

#include <cstdint>
#include <vector>

#include "controls/vel_dialogs.h"  // TScreenRect: a monitor, the virtual screen, or an area of the saver window
#include "saver/placement.h"

struct TMonitor {
  TScreenRect Bounds;  // desktop coordinates; a monitor left of or above the primary has negative ones
  bool Primary = false;
  std::int32_t Dpi = 96;  // the monitor's effective DPI: 96 at 100 % scaling
};

// One display area of the saver window and the monitor it stands for.
struct TDisplayArea {
  TScreenRect Bounds;       // in the saver window's coordinates, scaled in a preview
  TScreenRect MonitorSize;  // the unscaled size the size rules measure against (Left and Top are 0)
  std::int32_t Dpi = 96;
  friend bool operator==(const TDisplayArea&, const TDisplayArea&) = default;
};

// The display areas for the monitors of a virtual screen inside a saver window of saverWidth × saverHeight,
// primary first, then the others from left to right and top to bottom. The parts of monitors outside the
// virtual screen are left out, and so are monitors with nothing left.
//
// One area over the whole saver window, measured against the whole virtual screen, in mmSpanAll and whenever
// fewer than two monitors are left: so one monitor shows exactly what it showed before there were modes. With
// several monitors the saver window is the virtual screen; a preview's host window gets the desk reduced
// uniformly (so that monitors keep their proportions) and centred. The primary's DPI stands for a spanning area.
std::vector<TDisplayArea> DisplayAreas(TMonitorMode mode, const std::vector<TMonitor>& monitors,
                                       const TScreenRect& virtualScreen, std::int32_t saverWidth,
                                       std::int32_t saverHeight);

// The placement of a movie inside one display area, in the saver window's coordinates. The recorded size is
// scaled by the area's DPI over 96 first, so that "recorded size 100 %" looks the same size on every screen.
TPlacement PlaceMovieInArea(const TPlacementInput& rules, const TDisplayArea& area, TRandomSource& random);

// The recorded length at a DPI, rounded half to even; lengths of 0 stay 0.
std::int32_t ScaleForDpi(std::int32_t length, std::int32_t dpi);

// The entry a monitor starts at: the k-th monitor starts k entries after the list's start, so that two monitors
// show different movies while the list has enough entries.
std::int32_t MonitorStartIndex(std::int32_t listStart, std::int32_t monitor, std::int32_t count);

// The entry a monitor opens next, from wanted on: the first entry, wrapping once around the list, that no other
// monitor shows (busy holds their indices, -1 for none). When every entry is busy, wanted itself.
std::int32_t NextFreeIndex(std::int32_t wanted, std::int32_t count, const std::vector<std::int32_t>& busy);

// Which of the areas laid out before a change of monitors are still there afterwards: for each old area, the
// index of the new area with the same bounds, or -1 for an area whose monitor was removed.
std::vector<std::int32_t> MatchAreas(const std::vector<TDisplayArea>& before, const std::vector<TDisplayArea>& after);
