// Centring geometry: over the reference or the desktop, then inside the virtual screen, left and top first.

#include <gtest/gtest.h>

#include <optional>

#include "config/centre_window.h"

namespace {

// The place is the reference's edge plus half the difference of the sizes: without a reference,
// (1024 - 457) / 2 = 283. With the reference at 500, (100 - 201) / 2 truncates to -50 and gives
// 450.
TEST(CentreWindow, Geometry) {
  const TScreenRect single{0, 0, 1024, 768};
  // Left, top, width, height: this screen runs from -1280 to 1024, so negative places are valid.
  const TScreenRect leftMonitor{-1280, 0, 2304, 1024};
  struct TCase {
    const char* Name;
    std::optional<TScreenRect> Reference;
    std::int32_t Width, Height;
    TScreenRect Screen;
    TScreenPoint Expected;
  };
  const TCase cases[] = {
      {"no reference", std::nullopt, 457, 405, single, {283, 181}},
      {"small reference at the corner", TScreenRect{0, 0, 100, 100}, 300, 200, single, {0, 0}},
      {"reference near the right edge", TScreenRect{900, 100, 100, 100}, 300, 200, single, {724, 50}},
      {"reference near the bottom edge", TScreenRect{400, 700, 100, 60}, 300, 200, single, {300, 568}},
      {"halves truncate toward zero", TScreenRect{500, 300, 100, 100}, 201, 203, single, {450, 249}},
      {"second monitor on the left", TScreenRect{-1000, 100, 200, 200}, 300, 200, leftMonitor, {-1050, 100}},
      {"pushed to a negative virtual left", TScreenRect{-1280, 100, 100, 100}, 300, 200, leftMonitor,
       {-1280, 50}},
      {"wider than the screen: left edge wins", std::nullopt, 1200, 200, single, {0, 284}},
      {"taller than the screen: top edge wins", std::nullopt, 200, 900, single, {412, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The left edge has the last word: a width of 1200 would need -176 to end at 1024, and is put
    // at 0 instead.
    const TScreenPoint place = CentredPosition(c.Reference, c.Width, c.Height, c.Screen);
    EXPECT_EQ(place.X, c.Expected.X);
    EXPECT_EQ(place.Y, c.Expected.Y);
  }
}

}  // namespace
