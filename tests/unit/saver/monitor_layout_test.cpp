/*
 * Tests how a saver window is divided among monitors and how movies are placed and chosen on them.
 * DisplayAreas turns monitors in desktop coordinates into areas in window coordinates;
 * PlaceMovieInArea then applies the size and position rules inside one area, scaled for its DPI or
 * for a reduced preview. The remaining tests cover the playlist entry a monitor shows and the
 * pairing of old areas with new ones after a change of monitors.
 */
#include "saver/monitor_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "placement_scripted_random.h"

namespace {

TMonitor Mon(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, bool primary = false,
             std::int32_t dpi = 96) {
  return TMonitor{{left, top, width, height}, primary, dpi};
}

// The bounds are where the area lies in the saver window; the second rectangle is the monitor's
// real size, counted from 0,0. In a preview the two differ, and their ratio gives the movie's
// reduction.
TDisplayArea Area(TScreenRect bounds, std::int32_t monitorWidth, std::int32_t monitorHeight, std::int32_t dpi = 96) {
  return TDisplayArea{bounds, {0, 0, monitorWidth, monitorHeight}, dpi};
}

// A number outside 0 to 2, negative ones included, falls back to mmEachOwn.
TEST(MonitorMode, TheKeysNumberAndAnythingElse) {
  const struct {
    std::int32_t Value;
    TMonitorMode Mode;
  } cases[] = {{0, mmEachOwn}, {1, mmSameMovie}, {2, mmSpanAll}, {3, mmEachOwn}, {-1, mmEachOwn}, {99, mmEachOwn}};
  for (const auto& c : cases) EXPECT_EQ(MonitorModeFromInt(c.Value), c.Mode) << c.Value;
}

struct TLayoutCase {
  std::string Name;
  TMonitorMode Mode;
  std::vector<TMonitor> Monitors;
  TScreenRect VirtualScreen;
  // Equal to the virtual screen's size when the saver fills the desk, and smaller in a preview
  // such as 152 x 112, which is what makes the areas shrink.
  std::int32_t SaverWidth, SaverHeight;
  std::vector<TDisplayArea> Expected;
};

// Positions are taken relative to the virtual screen's origin: with its left edge at -1280, a
// primary at 0 lands at 1280. The primary comes first whatever its place in the input, and a
// single spanning area takes its DPI, 144 in that row. In the reduced desk the seam at 1024 / 12
// rounds to 85, and the right monitor runs from there to 152, so it is 67 wide.
TEST(DisplayAreas, OneAreaPerMonitorInTheSaverWindowsCoordinates) {
  const std::vector<TLayoutCase> cases = {
      {"side by side, primary left",
       mmEachOwn,
       {Mon(0, 0, 1024, 768, true), Mon(1024, 0, 800, 600)},
       {0, 0, 1824, 768},
       1824,
       768,
       {Area({0, 0, 1024, 768}, 1024, 768), Area({1024, 0, 800, 600}, 800, 600)}},
      {"the same movie on each lays out the same areas",
       mmSameMovie,
       {Mon(0, 0, 1024, 768, true), Mon(1024, 0, 800, 600)},
       {0, 0, 1824, 768},
       1824,
       768,
       {Area({0, 0, 1024, 768}, 1024, 768), Area({1024, 0, 800, 600}, 800, 600)}},
      {"stacked, primary below: the primary still comes first",
       mmEachOwn,
       {Mon(0, -1080, 1920, 1080), Mon(0, 0, 1920, 1080, true)},
       {0, -1080, 1920, 2160},
       1920,
       2160,
       {Area({0, 1080, 1920, 1080}, 1920, 1080), Area({0, 0, 1920, 1080}, 1920, 1080)}},
      {"one left of the primary, negative coordinates",
       mmEachOwn,
       {Mon(0, 0, 1920, 1080, true), Mon(-1280, 200, 1280, 1024)},
       {-1280, 0, 3200, 1224},
       3200,
       1224,
       {Area({1280, 0, 1920, 1080}, 1920, 1080), Area({0, 200, 1280, 1024}, 1280, 1024)}},
      {"three in a row are ordered left to right after the primary",
       mmEachOwn,
       {Mon(2048, 0, 1024, 768), Mon(1024, 0, 1024, 768, true), Mon(0, 0, 1024, 768)},
       {0, 0, 3072, 768},
       3072,
       768,
       {Area({1024, 0, 1024, 768}, 1024, 768), Area({0, 0, 1024, 768}, 1024, 768),
        Area({2048, 0, 1024, 768}, 1024, 768)}},
      {"one movie over all: the whole window against the whole virtual screen",
       mmSpanAll,
       {Mon(0, 0, 1024, 768, true, 144), Mon(1024, 0, 800, 600)},
       {0, 0, 1824, 768},
       1824,
       768,
       {Area({0, 0, 1824, 768}, 1824, 768, 144)}},
      {"a single monitor is the whole window in every mode",
       mmEachOwn,
       {Mon(0, 0, 1024, 768, true)},
       {0, 0, 1024, 768},
       1024,
       768,
       {Area({0, 0, 1024, 768}, 1024, 768)}},
      {"a single monitor in a preview keeps today's host-sized area",
       mmSameMovie,
       {Mon(0, 0, 1024, 768, true)},
       {0, 0, 1024, 768},
       152,
       112,
       {Area({0, 0, 152, 112}, 1024, 768)}},
      {"no monitor known: one area",
       mmEachOwn,
       {},
       {0, 0, 1024, 768},
       1024,
       768,
       {Area({0, 0, 1024, 768}, 1024, 768)}},
      {"a monitor outside the virtual screen is no area; one left is the whole window",
       mmEachOwn,
       {Mon(0, 0, 1024, 768, true), Mon(5000, 0, 800, 600)},
       {0, 0, 1024, 768},
       1024,
       768,
       {Area({0, 0, 1024, 768}, 1024, 768)}},
      {"a preview reduces the desk uniformly and centres it: edges that touch still touch",
       mmEachOwn,
       {Mon(0, 0, 1024, 768, true), Mon(1024, 0, 800, 600)},
       {0, 0, 1824, 768},
       152,
       112,
       // scale min(152/1824, 112/768) = 1/12: the desk is 152 x 64, 24 pixels down to centre it.
       {Area({0, 24, 85, 64}, 1024, 768), Area({85, 24, 67, 50}, 800, 600)}},
  };
  for (const TLayoutCase& c : cases) {
    EXPECT_EQ(DisplayAreas(c.Mode, c.Monitors, c.VirtualScreen, c.SaverWidth, c.SaverHeight), c.Expected) << c.Name;
  }
}

// The one rate goes into both rate fields, so it applies whichever PlaySize a row picks.
TPlacementInput Rules(std::int32_t w, std::int32_t h, TPlaySize size, std::int32_t rate, bool randomPos = false) {
  TPlacementInput in;
  in.MovieWidth = w;
  in.MovieHeight = h;
  in.PlaySize = size;
  in.SaveSizeRate = rate;
  in.ScreenSizeRate = rate;
  in.RandomPos = randomPos;
  return in;
}

// Centring works on the area and then adds its origin: on the right-hand monitor 1024 + (800 -
// 320) / 2 = 1264. At 192 DPI the 320 x 240 movie doubles to 640 x 480 before it is centred.
TEST(PlaceMovieInArea, TheRulesWorkInsideTheMonitor) {
  const TDisplayArea left = Area({0, 0, 1024, 768}, 1024, 768);
  const TDisplayArea right = Area({1024, 0, 800, 600}, 800, 600);
  const TDisplayArea hiDpi = Area({0, 0, 3840, 2160}, 3840, 2160, 192);
  // The same area that the two-monitor preview row of the DisplayAreas test expects, so the two
  // steps are checked on matching numbers.
  const TDisplayArea previewRight = Area({85, 24, 67, 50}, 800, 600);
  const struct {
    std::string Name;
    TPlacementInput Rules;
    TDisplayArea In;
    // Handed out in order as the random offsets, x before y: 7 and 9 put the movie at 1024 + 7 =
    // 1031 and 0 + 9 = 9.
    std::deque<std::int32_t> Answers;
    TPlacement Expected;
    // The limits the rules must ask for, which are the free space on each axis: 800 - 320 = 480
    // and 600 - 240 = 360. Empty for rows without random position, where a draw would be an error.
    std::vector<std::int32_t> Asked;
  } cases[] = {
      {"centred on the primary, never across the seam", Rules(320, 240, psSaveSize, 100), left, {}, {true, 352, 264, 320, 240}, {}},
      {"centred on the right-hand monitor", Rules(320, 240, psSaveSize, 100), right, {}, {true, 1264, 180, 320, 240}, {}},
      {"screen size fills that monitor only", Rules(320, 240, psScreenSize, 100), right, {}, {true, 1024, 0, 800, 600}, {}},
      {"random position is drawn inside the monitor", Rules(320, 240, psSaveSize, 100, true), right, {7, 9},
       {true, 1031, 9, 320, 240}, {480, 360}},
      {"recorded size 100 % at 200 % scaling is twice the pixels", Rules(320, 240, psSaveSize, 100), hiDpi, {},
       {true, 1600, 840, 640, 480}, {}},
      {"a preview's monitor reduces the movie like the monitor", Rules(320, 240, psSaveSize, 100), previewRight, {},
       // 50/600 of the recorded size, centred in the 67 x 50 area.
       {true, 85 + 20, 24 + 15, 27, 20}, {}},
      {"sound only stays hidden", Rules(0, 0, psSaveSize, 100), right, {}, {}, {}},
  };
  for (const auto& c : cases) {
    TScriptedRandom random(c.Answers);
    EXPECT_EQ(PlaceMovieInArea(c.Rules, c.In, random), c.Expected) << c.Name;
    EXPECT_EQ(random.Asked, c.Asked) << c.Name;
  }
}

// The length is multiplied by DPI / 96 and rounded to nearest, halves up: 321 at 144 is 481.5 and
// gives 482. A DPI of 0 leaves the length as it is.
TEST(ScaleForDpi, RecordedLengthsFollowTheMonitorsScale) {
  const struct {
    std::int32_t Length, Dpi, Expected;
  } cases[] = {{320, 96, 320}, {320, 144, 480}, {320, 192, 640}, {321, 144, 482}, {0, 192, 0}, {320, 0, 320}};
  for (const auto& c : cases) EXPECT_EQ(ScaleForDpi(c.Length, c.Dpi), c.Expected) << c.Length << " at " << c.Dpi;
}

// The start is the first index plus the monitor's number, wrapped at the list's end: 4 + 1 in a
// list of 5 gives 0. A count of 0 must be caught before any remainder is taken.
TEST(MonitorEntries, MonitorsStartApartAndNeverTakeAnEntryAnotherShows) {
  EXPECT_EQ(MonitorStartIndex(0, 0, 5), 0);
  EXPECT_EQ(MonitorStartIndex(0, 1, 5), 1);
  EXPECT_EQ(MonitorStartIndex(4, 1, 5), 0);  // wraps round the list
  EXPECT_EQ(MonitorStartIndex(3, 2, 0), 0);  // an empty list

  const struct {
    std::string Name;
    std::int32_t Wanted, Count;
    // Entries shown on other monitors. The search steps on from the wanted one and wraps, so
    // wanting 4 with 4 and 0 busy gives 1. After a full round without a free entry it returns the
    // wanted one; -1 blocks nothing.
    std::vector<std::int32_t> Busy;
    std::int32_t Expected;
  } cases[] = {
      {"free", 2, 5, {0}, 2},
      {"shown elsewhere: the next one", 2, 5, {2}, 3},
      {"several shown: wraps round the end", 4, 5, {4, 0}, 1},
      {"every entry shown: the wanted one after all", 1, 2, {0, 1}, 1},
      {"nobody else", 0, 1, {-1}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(NextFreeIndex(c.Wanted, c.Count, c.Busy), c.Expected) << c.Name;
}

// There is one result per area of the first list: its index in the second list, or -1 if it is no
// longer there. An empty second list therefore still gives two results, both -1.
TEST(MatchAreas, AMonitorRemovedIsNoLongerUsed) {
  const TDisplayArea a = Area({0, 0, 1024, 768}, 1024, 768);
  const TDisplayArea b = Area({1024, 0, 800, 600}, 800, 600);
  EXPECT_EQ(MatchAreas({a, b}, {a}), (std::vector<std::int32_t>{0, -1}));
  EXPECT_EQ(MatchAreas({a, b}, {a, b}), (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(MatchAreas({a, b}, {}), (std::vector<std::int32_t>{-1, -1}));
}

}  // namespace
