// The order-change dialog with its real windows: the moves through its speed buttons, OK, Cancel and the reset,
// and the focus that the speed buttons leave alone.

#include "config/dual_list_dlg_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "win/support/toolkit_test_win.h"

namespace {

// Each test hands a list to a real dialog, works the dialog's controls by window messages and
// reads the two list boxes back. The moves change only what the boxes show; the handed list is
// written when OK ends the modal run, with the lines of DstList first and those still in SrcList
// after them. Closing messages are posted before ShowModal is entered, because that call blocks
// the test thread until the dialog ends.
class DualListDlgTest : public TWindowsTest {
 protected:
  void SetUp() override {
    Owner.SetBounds(100, 100, 500, 400);
    Owner.Show();
  }
  // Sent, not posted: the button has handled the click when this returns, so the caller can read
  // the lists and button states at once, even though the dialog has not been shown.
  void Press(TDualListDlg& dialog, std::string_view name) {
    SendMessageW(dialog.Control<TWinControl>(name).WindowHandle(), BM_CLICK, 0, 0);
  }
  // Copies the lines in display order, so one comparison checks both content and order; an empty
  // box gives an empty vector.
  static std::vector<std::string> Lines(TDualListDlg& dialog, std::string_view name) {
    auto& box = dialog.Control<TListBox>(name);
    std::vector<std::string> lines;
    for (int i = 0; i < box.Count(); ++i) lines.push_back(box.Item(i));
    return lines;
  }
  static bool Enabled(TDualListDlg& dialog, std::string_view name) {
    return IsWindowEnabled(dialog.Control<TWinControl>(name).WindowHandle()) != FALSE;
  }
  // Ends the modal run with a posted press of a button, as a user's click would.
  static int Finish(TDualListDlg& dialog, std::string_view button) {
    // The posted click waits in the thread's queue until the loop inside ShowModal takes it. A
    // sent click would be handled before there is a modal run to end.
    PostMessageW(dialog.Control<TWinControl>(button).WindowHandle(), BM_CLICK, 0, 0);
    return dialog.ShowModal();
  }

  // A fixture member outlives the dialogs, which are locals of the test bodies and name it as
  // their owner.
  TDialogForm Owner;
};

TEST_F(DualListDlgTest, MovesComposeTheOrderThatOkWrites) {
  // The result is read from this same object after OK, so it is declared before the dialog and
  // outlives it.
  TStrings list{"a", "b", "c", "d"};
  TDualListDlg dialog(&Owner);
  dialog.SetTargetList(list);
  EXPECT_EQ(GetWindow(dialog.WindowHandle(), GW_OWNER), Owner.WindowHandle());
  EXPECT_EQ(Lines(dialog, "SrcList"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_TRUE(Enabled(dialog, "IncludeBtn"));
  EXPECT_FALSE(Enabled(dialog, "ExcludeBtn"));
  EXPECT_FALSE(Enabled(dialog, "ResetBtn"));

  auto& src = dialog.Control<TListBox>("SrcList");
  // Both selections hold together: with rows 1 and 3 chosen, one press moves b and d and keeps
  // their relative order.
  src.SetSelected(1, true);
  src.SetSelected(3, true);
  Press(dialog, "IncludeBtn");
  EXPECT_EQ(Lines(dialog, "SrcList"), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(Lines(dialog, "DstList"), (std::vector<std::string>{"b", "d"}));
  // The selection stays at the first vacated row, so that pressing the button again would go on
  // with the next line.
  EXPECT_TRUE(src.Selected(1)) << "c took the place of b";
  EXPECT_TRUE(Enabled(dialog, "ResetBtn"));
  EXPECT_TRUE(Enabled(dialog, "ExcludeBtn"));
  EXPECT_EQ(Finish(dialog, "OKBtn"), mrOk);
  // DstList held b, d and SrcList held a, c, which joined in that order give b, d, a, c.
  EXPECT_EQ(list, (TStrings{"b", "d", "a", "c"}));
}

TEST_F(DualListDlgTest, CancelLeavesTheListAsItWas) {
  TStrings list{"a", "b", "c"};
  TDualListDlg dialog(&Owner);
  dialog.SetTargetList(list);
  Press(dialog, "IncAllBtn");
  // With every line moved the source is empty, and both including buttons have nothing left to
  // work on.
  EXPECT_FALSE(Enabled(dialog, "IncludeBtn"));
  EXPECT_FALSE(Enabled(dialog, "IncAllBtn"));
  EXPECT_EQ(Finish(dialog, "CancelBtn"), mrCancel);
  EXPECT_EQ(list, (TStrings{"a", "b", "c"}));
}

TEST_F(DualListDlgTest, ExcludeAfterIncludeAllSendsTheLineToTheEnd) {
  TStrings list{"a", "b", "c", "d"};
  TDualListDlg dialog(&Owner);
  dialog.SetTargetList(list);
  Press(dialog, "IncAllBtn");
  // Row 2 of a, b, c, d is c. Excluding it leaves a, b, d in DstList and c alone in SrcList, so OK
  // writes a, b, d, c.
  dialog.Control<TListBox>("DstList").SetSelected(2, true);
  Press(dialog, "ExcludeBtn");
  EXPECT_EQ(Lines(dialog, "SrcList"), std::vector<std::string>{"c"});
  EXPECT_EQ(Finish(dialog, "OKBtn"), mrOk);
  EXPECT_EQ(list, (TStrings{"a", "b", "d", "c"}));
}

TEST_F(DualListDlgTest, ResetShowsTheHandedOrderAgain) {
  TStrings list{"a", "b", "c"};
  TDualListDlg dialog(&Owner);
  dialog.SetTargetList(list);
  // Moves c across first, so that the reset has something to undo; without the reset OK would
  // write c, a, b.
  dialog.Control<TListBox>("SrcList").SetSelected(2, true);
  Press(dialog, "IncludeBtn");
  Press(dialog, "ResetBtn");
  EXPECT_EQ(Lines(dialog, "SrcList"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(Lines(dialog, "DstList").empty());
  EXPECT_FALSE(Enabled(dialog, "ResetBtn"));
  EXPECT_FALSE(Enabled(dialog, "ExAllBtn"));
  EXPECT_TRUE(Enabled(dialog, "IncAllBtn"));
  // OK with an empty DstList takes the whole order from SrcList and must lose no line.
  EXPECT_EQ(Finish(dialog, "OKBtn"), mrOk);
  EXPECT_EQ(list, (TStrings{"a", "b", "c"}));
}

TEST_F(DualListDlgTest, EscAndTheCloseBoxCancel) {
  for (const bool esc : {true, false}) {
    SCOPED_TRACE(esc ? "Esc" : "close box");
    TStrings list{"a", "b"};
    TDualListDlg dialog(&Owner);
    dialog.SetTargetList(list);
    Press(dialog, "IncAllBtn");
    if (esc) {
      // The key goes to a child control, as typed keys go to the control with the focus, while the
      // close message goes to the dialog window itself. Both have to end in mrCancel after a move
      // has been made.
      PostMessageW(dialog.Control<TWinControl>("SrcList").WindowHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
    } else {
      PostMessageW(dialog.WindowHandle(), WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_EQ(list, (TStrings{"a", "b"}));
  }
}

TEST_F(DualListDlgTest, ASpeedButtonClickedWithTheMouseLeavesTheFocusWhereItWas) {
  TStrings list{"a", "b"};
  TDualListDlg dialog(&Owner);
  dialog.SetTargetList(list);
  // Shown without a modal run, because the focus can be placed and checked only while the window
  // is visible.
  dialog.Show();
  PumpPending();
  auto& dst = dialog.Control<TListBox>("DstList");
  dst.SetFocus();
  const HWND button = dialog.Control<TWinControl>("IncAllBtn").WindowHandle();
  // An ordinary push button takes the focus on this message, which is what the test rules out.
  SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  PumpPending();
  EXPECT_EQ(Lines(dialog, "DstList"), (std::vector<std::string>{"a", "b"}));
  // The click moved the focus to the (now empty) source list, as ">>" does; never to the button itself.
  EXPECT_NE(GetFocus(), button);
  EXPECT_EQ(GetFocus(), dialog.Control<TWinControl>("SrcList").WindowHandle());
  dialog.Hide();
}

}  // namespace
