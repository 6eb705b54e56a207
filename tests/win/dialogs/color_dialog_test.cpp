// The colour dialog opened for real: placement, the colour and the sixteen custom colours in and out.

#include <gtest/gtest.h>
#include <windows.h>
#include <colordlg.h>

#include <string>

#include "controls/vel_dialogs_win.h"
#include "dialog_driver.h"
#include "win/support/toolkit_test_win.h"

namespace {

using namespace dialogs_test;

// The settings dialog's colour dialog, over an owner form of the settings dialog's size.
class ColorDialogTest : public TWindowsTest {
 protected:
  // The owner's bounds return as plain numbers in the placement test, so both must change
  // together. The dialog opens fully because the button that adds a custom colour belongs to the
  // expanded part.
  void SetUp() override {
    Owner.SetBounds(150, 100, 457, 405);
    Owner.Show();
    Dialog.Options = {cdFullOpen};
    Dialog.Positions().Position = poOwnerFormCenter;
    TextToList(DefaultCustomColorsText, Dialog.CustomColors);
  }

  // The driver must exist before RunDialog, which blocks this thread, and must be created on this
  // thread, whose id it records to find the dialog. Joining first makes its flags, and whatever
  // the script stored by reference, final before they are read.
  bool Run(std::function<void(HWND)> script) {
    TDialogDriver driver(std::move(script));
    const bool result = Dialog.RunDialog();
    driver.Join();
    EXPECT_TRUE(driver.Found) << "no dialog showed";
    EXPECT_FALSE(driver.LeftOpen) << "the script did not close the dialog";
    return result;
  }

  TForm Owner;
  TVelColorDialog Dialog{&Owner};
};

TEST_F(ColorDialogTest, OpensCentredOverItsOwnerAtItsOwnSize) {
  RECT seen[2]{};
  // Both runs enlarge the dialog by 50 after measuring it, so a remembered size would show up in
  // the second measurement.
  for (RECT& r : seen) {
    EXPECT_FALSE(Run([&](HWND dialog) {
      r = WindowRectOf(dialog);
      // A size the user leaves the dialog at is not taken to the next run.
      SetWindowPos(dialog, nullptr, 0, 0, r.right - r.left + 50, r.bottom - r.top + 50, SWP_NOMOVE | SWP_NOZORDER);
      Press(dialog, IDCANCEL);
    }));
  }
  const int w = seen[0].right - seen[0].left;
  const int h = seen[0].bottom - seen[0].top;
  const int sw = GetSystemMetrics(SM_CXSCREEN);
  const int sh = GetSystemMetrics(SM_CYSCREEN);
  // Half of the spare width goes to the left, but a third of the spare height goes above. A dialog
  // 437 wide and 345 high would land at 10 + 150 = 160 and 20 + 100 = 120; the checks below then
  // push it inside the screen.
  const int x = (457 - w) / 2 + 150;
  const int y = (405 - h) / 3 + 100;
  EXPECT_EQ(seen[0].left, x < 0 ? 0 : (x + w > sw ? sw - w : x));
  EXPECT_EQ(seen[0].top, y < 0 ? 0 : (y + h > sh ? sh - h : y));
  EXPECT_EQ(seen[1].right - seen[1].left, w);
  EXPECT_EQ(seen[1].bottom - seen[1].top, h);
}

TEST_F(ColorDialogTest, DesignedPlaceIsKeptInsideTheScreen) {
  // Off the screen on two sides: the right edge is pulled back to the screen's width and the top
  // to 0.
  Dialog.SetPositions({false, 5000, -300, poDesigned});
  RECT seen{};
  EXPECT_FALSE(Run([&](HWND dialog) {
    seen = WindowRectOf(dialog);
    Press(dialog, IDCANCEL);
  }));
  EXPECT_EQ(seen.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(seen.top, 0);
}

// "Add to custom colours" puts the current colour into the first custom slot.
TEST_F(ColorDialogTest, CustomColoursComeBackOnOkOnly) {
  Dialog.Color = 0x123456;
  const TStrings before = Dialog.CustomColors;
  EXPECT_FALSE(Run([](HWND dialog) {
    // Sent, so the colour is added before the posted button press is handled.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(COLOR_ADD, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, COLOR_ADD)));
    Press(dialog, IDCANCEL);
  }));
  EXPECT_EQ(Dialog.CustomColors, before);
  EXPECT_EQ(Dialog.Color, 0x123456);

  EXPECT_TRUE(Run([](HWND dialog) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(COLOR_ADD, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, COLOR_ADD)));
    Press(dialog, IDOK);
  }));
  EXPECT_EQ(Dialog.Color, 0x123456);
  ASSERT_EQ(Dialog.CustomColors.size(), 16u);
  EXPECT_EQ(Dialog.CustomColors[0], "ColorA=123456");
  EXPECT_EQ(Dialog.CustomColors[1], "ColorB=FFFFFF");
}

// Entries are matched by name, not by place: ColorB stays ahead of ColorA and the foreign entry
// keeps its position. The total is 3 + 14 = 17.
TEST_F(ColorDialogTest, CustomColoursGoInAndOtherEntriesStay) {
  Dialog.CustomColors = {"ColorB=00FF00", "Other=1", "ColorA=0000FF"};
  EXPECT_TRUE(Run([](HWND dialog) { Press(dialog, IDOK); }));
  EXPECT_EQ(Dialog.CustomColors[0], "ColorB=00FF00");
  EXPECT_EQ(Dialog.CustomColors[1], "Other=1");
  EXPECT_EQ(Dialog.CustomColors[2], "ColorA=0000FF");
  EXPECT_EQ(Dialog.CustomColors.size(), 17u);  // the fourteen missing slots are appended
}

TEST_F(ColorDialogTest, UnreadableCustomColourFailsBeforeTheDialogOpens) {
  Dialog.CustomColors = {"ColorA=XYZ"};
  Dialog.Color = 0x00FF00;
  // Run is not used because it expects a dialog to show. The script only cancels one that opens
  // after all, so the modal call could still end.
  TDialogDriver driver([](HWND dialog) { Press(dialog, IDCANCEL); });
  EXPECT_THROW(Dialog.RunDialog(), EConvertError);
  // Stop ends the wait at once; a plain Join would last until the driver's ten-second deadline.
  driver.Stop();
  EXPECT_FALSE(driver.Found);
  EXPECT_EQ(Dialog.Color, 0x00FF00);
}

}  // namespace
