/*
 * Checks where PlaceDialogAt puts a dialog, from a table of screens, positions and contexts. A
 * case starts from Dialog, which gives the window and primary screen sizes, and With adds an
 * owner, main form, monitor or remembered size. The test installs the case's virtual screen before
 * it asks for the position, because the result is kept inside that screen unless AllowOverDesktop
 * is set. Centring uses half of the spare width but a third of the spare height.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/virtual_screen.h"
#include "controls/vel_dialogs.h"

namespace {

struct TScreen {
  std::int32_t Left, Top, Width, Height;
};
constexpr TScreen kSingle{0, 0, 1024, 768};
// A second monitor of 1280 x 1024 to the left of the 1024 x 768 primary one.
constexpr TScreen kLeftPair{-1280, 0, 2304, 1024};

struct TCase {
  std::string Name;
  TScreen Virtual;
  TPositions Positions;
  TPlacementContext Context;
  TScreenPoint Expected;
};

// Leaves owner, main form, monitor and remembered size unset, which is what the "without" and
// "query fails" cases rely on.
TPlacementContext Dialog(std::int32_t w, std::int32_t h) {
  TPlacementContext c;
  c.WindowWidth = w;
  c.WindowHeight = h;
  c.ScreenWidth = 1024;
  c.ScreenHeight = 768;
  return c;
}

// Works on its own copy, so calls can be nested to combine several changes without altering the
// context passed in.
TPlacementContext With(TPlacementContext c, void (*change)(TPlacementContext&)) {
  change(c);
  return c;
}

TPositions Mode(TPosition position, bool allowOver = false, std::int32_t left = 0, std::int32_t top = 0) {
  TPositions p;
  p.Position = position;
  p.AllowOverDesktop = allowOver;
  p.Left = left;
  p.Top = top;
  return p;
}

class DialogsPlacementTest : public ::testing::TestWithParam<TCase> {
 protected:
  // The virtual screen outlives a single test, so the primary screen is put back for whatever runs
  // next.
  void TearDown() override { SetVirtualScreenForTests(0, 0, 1024, 768); }
};

TEST_P(DialogsPlacementTest, Places) {
  const TCase& c = GetParam();
  SetVirtualScreenForTests(c.Virtual.Left, c.Virtual.Top, c.Virtual.Width, c.Virtual.Height);
  EXPECT_EQ(PlaceDialogAt(c.Positions, c.Context), c.Expected);
}

void Owner451(TPlacementContext& c) { c.OwnerForm = TScreenRect{100, 50, 451, 400}; }
// Gives negative differences with a 563 x 419 dialog: (457 - 563) div 2 - 1000 = -1053, and (405 -
// 419) div 3 truncates to -4, so the top is 196.
void OwnerOnLeftMonitor(TPlacementContext& c) { c.OwnerForm = TScreenRect{-1000, 200, 457, 405}; }
void MainForm(TPlacementContext& c) { c.MainForm = TScreenRect{300, 100, 200, 300}; }
// Lies above the primary screen's top edge: (1280 - 563) div 2 + 1024 = 1382 and (1024 - 419) div
// 3 - 100 = 101.
void RightMonitor(TPlacementContext& c) { c.Monitor = TScreenRect{1024, -100, 1280, 1024}; }
void PrimaryMonitor(TPlacementContext& c) { c.Monitor = TScreenRect{0, 0, 1024, 768}; }
void Remembered(TPlacementContext& c) {
  c.RememberedWidth = 700;
  c.RememberedHeight = 500;
}
void HalfRemembered(TPlacementContext& c) { c.RememberedWidth = 700; }

// Defaults on the 1024 x 768 primary screen for a 563 x 419 dialog: ((1024 - 563) div 2, (768 - 419) div 3).
constexpr TScreenPoint kDefault{230, 116};

// The edge tests run in a different order for the two oversized dialogs. Centred on its owner, the
// 1300 wide one starts at (451 - 1300) div 2 + 100 = -324 and is moved to 0. Designed at 30, it
// overhangs on the right and is moved to 1024 - 1300 = -276, where it stays although that is left
// of the screen. The names become test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Modes, DialogsPlacementTest,
    ::testing::Values(
        // (451 - 563) div 2 + 100 = 44; (400 - 419) div 3 truncates toward zero: -6 + 50 = 44.
        TCase{"OwnerCentreOverNarrowOwner", kSingle, Mode(poOwnerFormCenter), With(Dialog(563, 419), Owner451),
              {44, 44}},
        TCase{"OwnerCentreWithoutOwnerTakesDefaults", kSingle, Mode(poOwnerFormCenter), Dialog(563, 419), kDefault},
        TCase{"OwnerOnLeftMonitorStaysThere", kLeftPair, Mode(poOwnerFormCenter),
              With(Dialog(563, 419), OwnerOnLeftMonitor), {-1053, 196}},
        TCase{"MainFormCentre", kSingle, Mode(poMainFormCenter), With(Dialog(100, 90), MainForm), {350, 170}},
        TCase{"MainFormCentreWithoutMainForm", kSingle, Mode(poMainFormCenter), Dialog(563, 419), kDefault},
        TCase{"DesktopCentreIgnoresMonitorAndOwner", kSingle, Mode(poDesktopCenter),
              With(With(Dialog(563, 419), RightMonitor), Owner451), kDefault},
        TCase{"ScreenCentreOnNearestMonitor", {0, -100, 2304, 1024}, Mode(poScreenCenter),
              With(Dialog(563, 419), RightMonitor), {1382, 101}},
        TCase{"ScreenCentreOnPrimaryMonitor", kSingle, Mode(poScreenCenter), With(Dialog(563, 419), PrimaryMonitor),
              kDefault},
        TCase{"ScreenCentreWhenMonitorQueryFails", kSingle, Mode(poScreenCenter), Dialog(563, 419), kDefault},
        TCase{"DesignedInside", kSingle, Mode(poDesigned, false, 10, 20), Dialog(563, 419), {10, 20}},
        TCase{"DesignedPushedInFromRightAndBottom", kSingle, Mode(poDesigned, false, 900, 700), Dialog(563, 419),
              {461, 349}},
        TCase{"DesignedPushedInFromLeftAndTop", kLeftPair, Mode(poDesigned, false, -1500, -30), Dialog(563, 419),
              {-1280, 0}},
        TCase{"DesignedOverDesktopAllowed", kSingle, Mode(poDesigned, true, 900, -30), Dialog(563, 419), {900, -30}},
        TCase{"OwnerCentreOverDesktopAllowed", kSingle, Mode(poOwnerFormCenter, true),
              With(Dialog(563, 419), OwnerOnLeftMonitor), {-1053, 196}},
        // Left (top) test first: a dialog larger than the virtual screen keeps its left and top edge on it.
        TCase{"WiderAndTallerThanVirtualScreen", kSingle, Mode(poOwnerFormCenter), With(Dialog(1300, 900), Owner451),
              {0, 0}},
        TCase{"DesignedWiderThanVirtualScreenTakesRightRule", kSingle, Mode(poDesigned, false, 30, 0),
              Dialog(1300, 300),
              {-276, 0}},
        // The remembered size replaces the current one only when both are known.
        TCase{"RememberedSize", kSingle, Mode(poDesktopCenter), With(Dialog(563, 419), Remembered), {162, 89}},
        TCase{"HalfRememberedSizeIgnored", kSingle, Mode(poDesktopCenter), With(Dialog(563, 419), HalfRemembered),
              kDefault}),
    [](const ::testing::TestParamInfo<TCase>& p) { return p.param.Name; });

}  // namespace
