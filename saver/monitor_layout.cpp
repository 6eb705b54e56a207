/*
 * Turns a desk of monitors into rectangles inside the saver window, puts a movie into one of them,
 * and picks list entries so that monitors differ. Nothing is kept between calls: DisplayAreas
 * makes the areas, PlaceMovieInArea takes one of them, and MatchAreas compares two of its results
 * by bounds. The index functions work on plain numbers, NextFreeIndex stepping through the list
 * with MonitorStartIndex. Sums of coordinates and indices are made in 64 bits and narrowed
 * afterwards.
 */
#include "saver/monitor_layout.h"

#include <algorithm>
#include <cstddef>

namespace {
constexpr std::int32_t kBaseDpi = 96;

std::int64_t Right(const TScreenRect& r) { return static_cast<std::int64_t>(r.Left) + r.Width; }
std::int64_t Bottom(const TScreenRect& r) { return static_cast<std::int64_t>(r.Top) + r.Height; }

// The part of a that lies inside b; an empty rectangle (0 × 0) when nothing does.
TScreenRect Intersect(const TScreenRect& a, const TScreenRect& b) {
  const std::int64_t left = std::max<std::int64_t>(a.Left, b.Left);
  const std::int64_t top = std::max<std::int64_t>(a.Top, b.Top);
  const std::int64_t right = std::min(Right(a), Right(b));
  const std::int64_t bottom = std::min(Bottom(a), Bottom(b));
  // Rectangles that merely touch share no area and count as apart.
  if (right <= left || bottom <= top) return {};
  return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right - left),
          static_cast<std::int32_t>(bottom - top)};
}

// Edges are scaled rather than sizes, so that monitors that touch on the desk still touch in a preview.
std::int32_t ScaleEdge(std::int64_t edge, long double scale, std::int32_t offset) {
  return offset + RoundExtended(static_cast<long double>(edge) * scale);
}
}  // namespace

std::vector<TDisplayArea> DisplayAreas(TMonitorMode mode, const std::vector<TMonitor>& monitors,
                                       const TScreenRect& virtualScreen, std::int32_t saverWidth,
                                       std::int32_t saverHeight) {
  struct TVisible {
    TScreenRect Part;
    bool Primary;
    std::int32_t Dpi;
  };
  std::vector<TVisible> visible;
  std::int32_t primaryDpi = kBaseDpi;
  for (const TMonitor& m : monitors) {
    // Read before the visibility test, so a primary monitor outside the virtual screen still gives
    // its DPI; with no primary the value stays 96.
    if (m.Primary) primaryDpi = m.Dpi;
    const TScreenRect part = Intersect(m.Bounds, virtualScreen);
    if (part.Width > 0 && part.Height > 0) visible.push_back({part, m.Primary, m.Dpi});
  }

  // An empty monitor list ends here too, so the result always holds at least one area.
  if (mode == mmSpanAll || visible.size() < 2) {
    return {TDisplayArea{{0, 0, saverWidth, saverHeight}, {0, 0, virtualScreen.Width, virtualScreen.Height},
                         primaryDpi}};
  }

  // Monitors with the same corner, as when mirrored, keep the order they were given in.
  std::stable_sort(visible.begin(), visible.end(), [](const TVisible& a, const TVisible& b) {
    if (a.Primary != b.Primary) return a.Primary;
    if (a.Part.Left != b.Part.Left) return a.Part.Left < b.Part.Left;
    return a.Part.Top < b.Part.Top;
  });

  long double scale = 1.0L;
  std::int32_t offsetX = 0;
  std::int32_t offsetY = 0;
  if (saverWidth != virtualScreen.Width || saverHeight != virtualScreen.Height) {
    // Two parts of positive size lie inside the virtual screen by now, so neither divisor is zero.
    // A 3840 × 1080 desk in a 152 × 112 window takes the smaller ratio, 152 / 3840; its height
    // becomes 43 and offsetY (112 - 43) / 2 = 34.
    scale = std::min(static_cast<long double>(saverWidth) / static_cast<long double>(virtualScreen.Width),
                     static_cast<long double>(saverHeight) / static_cast<long double>(virtualScreen.Height));
    offsetX = (saverWidth - RoundExtended(static_cast<long double>(virtualScreen.Width) * scale)) / 2;
    offsetY = (saverHeight - RoundExtended(static_cast<long double>(virtualScreen.Height) * scale)) / 2;
  }

  std::vector<TDisplayArea> areas;
  areas.reserve(visible.size());
  for (const TVisible& v : visible) {
    const std::int64_t left = static_cast<std::int64_t>(v.Part.Left) - virtualScreen.Left;
    const std::int64_t top = static_cast<std::int64_t>(v.Part.Top) - virtualScreen.Top;
    const std::int32_t x0 = ScaleEdge(left, scale, offsetX);
    const std::int32_t y0 = ScaleEdge(top, scale, offsetY);
    // With two 1920 wide monitors in that window, the first ends at 76 and the second starts at
    // 76, both rounded from the same edge.
    const std::int32_t x1 = ScaleEdge(left + v.Part.Width, scale, offsetX);
    const std::int32_t y1 = ScaleEdge(top + v.Part.Height, scale, offsetY);
    areas.push_back(TDisplayArea{{x0, y0, x1 - x0, y1 - y0}, {0, 0, v.Part.Width, v.Part.Height}, v.Dpi});
  }
  return areas;
}

std::int32_t ScaleForDpi(std::int32_t length, std::int32_t dpi) {
  if (dpi == kBaseDpi || dpi <= 0) return length;
  // Halves go to the even neighbour: at 144 DPI a length of 3 gives 4.5 and so 4, while 5 gives
  // 7.5 and so 8.
  return RoundExtended(static_cast<long double>(length) * static_cast<long double>(dpi) /
                       static_cast<long double>(kBaseDpi));
}

TPlacement PlaceMovieInArea(const TPlacementInput& rules, const TDisplayArea& area, TRandomSource& random) {
  TPlacementInput in = rules;
  in.MovieWidth = ScaleForDpi(rules.MovieWidth, area.Dpi);
  in.MovieHeight = ScaleForDpi(rules.MovieHeight, area.Dpi);
  in.SaverAreaWidth = area.Bounds.Width;
  in.SaverAreaHeight = area.Bounds.Height;
  in.VirtualScreenWidth = area.MonitorSize.Width;
  in.VirtualScreenHeight = area.MonitorSize.Height;
  TPlacement placed = PlaceMovieRect(in, random);
  // PlaceMovieRect knows the area's size but not its position, so a visible result is moved by the
  // area's corner.
  if (placed.Visible) {
    placed.Left += area.Bounds.Left;
    placed.Top += area.Bounds.Top;
  }
  return placed;
}

std::int32_t MonitorStartIndex(std::int32_t listStart, std::int32_t monitor, std::int32_t count) {
  if (count <= 0) return 0;
  const std::int64_t index = (static_cast<std::int64_t>(listStart) + monitor) % count;
  // The remainder takes the sign of the sum: -1 in a list of 5 becomes 4.
  return static_cast<std::int32_t>(index < 0 ? index + count : index);
}

std::int32_t NextFreeIndex(std::int32_t wanted, std::int32_t count, const std::vector<std::int32_t>& busy) {
  for (std::int32_t step = 0; step < count; ++step) {
    const std::int32_t index = MonitorStartIndex(wanted, step, count);
    // With wanted 3, count 4 and busy {3, 0}, the steps try 3, 0 and then 1, which is returned. A
    // busy value of -1 equals no index.
    if (std::find(busy.begin(), busy.end(), index) == busy.end()) return index;
  }
  // Also reached when count is 0 or less; wanted comes back as given, not wrapped into the list.
  return wanted;
}

std::vector<std::int32_t> MatchAreas(const std::vector<TDisplayArea>& before, const std::vector<TDisplayArea>& after) {
  std::vector<std::int32_t> match;
  match.reserve(before.size());
  for (const TDisplayArea& old : before) {
    std::int32_t found = -1;
    for (std::size_t i = 0; i < after.size(); ++i) {
      // DPI and MonitorSize are left out, so a monitor whose scaling alone changed still matches.
      if (after[i].Bounds == old.Bounds) {
        found = static_cast<std::int32_t>(i);
        break;
      }
    }
    match.push_back(found);
  }
  return match;
}
