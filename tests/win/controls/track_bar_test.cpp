// TVelTrackBar over the real common control: replay at creation and re-creation, the scroll notifications,
// and the range error through the error box.

#include <windows.h>
// commctrl.h needs the types of windows.h.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "app/errors.h"
#include "controls/vel_track_bar_win.h"
#include "toolkit/forms_win.h"
#include "win/support/toolkit_test_win.h"

namespace {

// Makes SetRangeAndPosition callable from the tests. They set values through the bar's own methods
// and ask the common control for them by TBM_ messages, so the object and its window are checked
// against each other. The window comes only with Form.Show; settings made earlier must be replayed
// into it, and settings and position must survive each later re-creation. OnChange is counted in
// Changes, which starts counting before there is a window.
class TTestTrackBar : public TVelTrackBar {
 public:
  using TVelTrackBar::TVelTrackBar;
  using TVelTrackBar::SetRangeAndPosition;
};

class TrackBarTest : public TWindowsTest {
 protected:
  void SetUp() override {
    Form.SetBounds(100, 100, 500, 300);
    Bar.SetBounds(10, 10, 337, 25);
    Bar.OnChange = [this](TObject* sender) {
      EXPECT_EQ(sender, &Bar);
      ++Changes;
    };
  }
  // Fits only queries that need no parameters, as both are sent as zero.
  LRESULT Ask(UINT msg) { return SendMessageW(Bar.WindowHandle(), msg, 0, 0); }
  // What the user does with the keyboard: the common control answers with scroll notifications.
  void Key(WPARAM key) {
    // Press and release each bring a notification of their own, so one call can raise Changes by
    // two.
    SendMessageW(Bar.WindowHandle(), WM_KEYDOWN, key, 0);
    SendMessageW(Bar.WindowHandle(), WM_KEYUP, key, 0);
  }

  // Form stands before Bar because Bar's initializer takes its address; destruction runs in
  // reverse, so the bar goes first.
  TForm Form;
  TTestTrackBar Bar{&Form};
  int Changes = 0;
};

TEST_F(TrackBarTest, ANewWindowShowsTheStoredSettings) {
  // The maximum is raised before the minimum. Setting Min to 20 lifts the position to 20, the
  // first change, and SetPosition(100) is the second; creating the window must add none.
  Bar.SetMax(400);
  Bar.SetMin(20);
  Bar.SetFrequency(10);
  Bar.SetPosition(100);
  Bar.SetThumbLength(15);
  Bar.SetLineSize(3);
  Bar.SetPageSize(7);
  EXPECT_FALSE(Bar.HandleAllocated());
  Form.Show();
  ASSERT_TRUE(Bar.HandleAllocated());
  EXPECT_EQ(Ask(TBM_GETRANGEMIN), 20);
  EXPECT_EQ(Ask(TBM_GETRANGEMAX), 400);
  EXPECT_EQ(Ask(TBM_GETPOS), 100);
  EXPECT_EQ(Ask(TBM_GETTHUMBLENGTH), 15);
  EXPECT_EQ(Ask(TBM_GETLINESIZE), 3);
  EXPECT_EQ(Ask(TBM_GETPAGESIZE), 7);
  EXPECT_EQ(Ask(TBM_GETSELSTART), 0);
  EXPECT_EQ(Ask(TBM_GETSELEND), 0);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(Bar.WindowHandle(), GWL_STYLE));
  // Comparing the whole low byte also proves the absence of other styles, such as TBS_VERT and
  // TBS_NOTICKS.
  EXPECT_EQ(style & 0xFF, static_cast<DWORD>(TBS_FIXEDLENGTH | TBS_ENABLESELRANGE | TBS_AUTOTICKS));
  const auto classStyle = static_cast<DWORD>(GetClassLongPtrW(Bar.WindowHandle(), GCL_STYLE));
  EXPECT_EQ(classStyle & (CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS), static_cast<DWORD>(CS_DBLCLKS));
  EXPECT_EQ(Changes, 2) << "Min moved the position to 20, then the position setter: both before the window";
}

TEST_F(TrackBarTest, ReCreationKeepsEverySettingIncludingADraggedPosition) {
  Bar.SetMax(400);
  Bar.SetMin(20);
  Bar.SetThumbLength(15);
  Bar.SetSelStart(30);
  Bar.SetSelEnd(60);
  Form.Show();
  EXPECT_EQ(Ask(TBM_GETSELSTART), 30);
  EXPECT_EQ(Ask(TBM_GETSELEND), 60);
  // The control moves its own thumb here and no setter is called, so 400 can be known only by
  // asking the window. The re-creation below must save it before the old window goes.
  Key(VK_END);
  ASSERT_EQ(Bar.Position(), 400) << "read back from the window";

  const HWND old = Bar.WindowHandle();
  Bar.SetTickStyle(tsNone);
  ASSERT_NE(Bar.WindowHandle(), old);
  EXPECT_FALSE(IsWindow(old));
  EXPECT_EQ(Ask(TBM_GETPOS), 400);
  EXPECT_EQ(Ask(TBM_GETRANGEMIN), 20);
  EXPECT_EQ(Ask(TBM_GETRANGEMAX), 400);
  EXPECT_EQ(Ask(TBM_GETTHUMBLENGTH), 15);
  EXPECT_EQ(Ask(TBM_GETSELSTART), 30);
  EXPECT_EQ(Ask(TBM_GETSELEND), 60);
  EXPECT_TRUE(GetWindowLongPtrW(Bar.WindowHandle(), GWL_STYLE) & TBS_NOTICKS);

  // Turning the bar swaps its sides, 337 by 25 becoming 25 by 337, in the object as well as in the
  // window.
  Bar.SetOrientation(trVertical);
  EXPECT_EQ(Bar.Width(), 25);
  EXPECT_EQ(Bar.Height(), 337);
  RECT rect;
  GetWindowRect(Bar.WindowHandle(), &rect);
  EXPECT_EQ(rect.right - rect.left, 25);
  EXPECT_EQ(rect.bottom - rect.top, 337);
  EXPECT_TRUE(GetWindowLongPtrW(Bar.WindowHandle(), GWL_STYLE) & TBS_VERT);
  EXPECT_EQ(Ask(TBM_GETPOS), 400);

  const HWND beforeColours = Bar.WindowHandle();
  // Sent to the form, not to the bar, so it also checks that the message is passed down to the
  // child.
  SendMessageW(Form.WindowHandle(), WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_NE(Bar.WindowHandle(), beforeColours) << "a colour change re-creates the window";
  EXPECT_EQ(Ask(TBM_GETPOS), 400);
}

TEST_F(TrackBarTest, EveryScrollNotificationFiresOnChangeEvenWithoutAMove) {
  Form.Show();
  // Discards whatever showing the form may have counted, so the totals below come from the key
  // alone.
  Changes = 0;
  SendMessageW(Bar.WindowHandle(), WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(Bar.Position(), 1);
  EXPECT_EQ(Changes, 1);
  // The release leaves the position at 1 and yet raises the count to 2: a handler must not take
  // OnChange as proof of a new position.
  SendMessageW(Bar.WindowHandle(), WM_KEYUP, VK_RIGHT, 0);  // the end-of-scroll notification
  EXPECT_EQ(Bar.Position(), 1);
  EXPECT_EQ(Changes, 2);
}

TEST_F(TrackBarTest, ThumbLengthComesFromTheWindowOnceThereIsOne) {
  Bar.SetThumbLength(15);
  EXPECT_EQ(Bar.ThumbLength(), 15);
  Form.Show();
  // Goes past the setter, so the object was last told 15 while the window has 18; the getter has
  // to answer with the window's value.
  SendMessageW(Bar.WindowHandle(), TBM_SETTHUMBLENGTH, 18, 0);
  EXPECT_EQ(Bar.ThumbLength(), 18);
}

TEST_F(TrackBarTest, TheRangeErrorEscapingAHandlerIsShownInTheErrorBox) {
  Form.Show();
  EXPECT_THROW(Bar.SetRangeAndPosition(5, 10, 9), EInvalidOperation);
  // The direct call above throws to its caller. Here the same error arises inside the handling of
  // a window message, where it must be caught and shown, not leave SendMessageW.
  Bar.OnChange = [this](TObject*) { Bar.SetRangeAndPosition(0, 10, 9); };
  SendMessageW(Bar.WindowHandle(), WM_KEYDOWN, VK_RIGHT, 0);
  ASSERT_EQ(Errors.Shown.size(), 1u);
  EXPECT_EQ(Errors.Shown[0].Text, L"ﾌﾟﾛﾊﾟﾃｨ TVelTrackBar の範囲を超えています");
  EXPECT_EQ(Errors.Shown[0].Caption, L"Cinelle");
  Errors.Shown.clear();
  // Neither refused call may leave part of its arguments behind: the range is still 0 to 10 and
  // the window lives on.
  EXPECT_EQ(Bar.Min(), 0);
  EXPECT_EQ(Bar.Max(), 10);
  EXPECT_TRUE(IsWindow(Bar.WindowHandle()));
}

}  // namespace
