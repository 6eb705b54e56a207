// The dialog controls with real windows: radio groups per parent, check boxes, multiple-selection list boxes
// that survive a re-creation, labels that size themselves, pages that show one at a time, bevels the mouse goes
// through, icons that size their image.

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "toolkit/comctrls_win.h"
#include "toolkit/dialog_form_win.h"
#include "toolkit/dlgctrls_win.h"
#include "toolkit/extctrls_win.h"
#include "win/support/toolkit_test_win.h"

namespace {

// Each test hangs controls on the fixture's form, sets them up while no window exists yet, and
// then calls ShowForm to bring the windows up. From there it drives a control through its own
// methods or through messages to its window, and checks that both sides tell the same story.
// Posted input needs PumpPending before its effect can be seen. The controls are locals of the
// test body, so they are destroyed before the form that is their parent.
class DialogControlsTest : public TWindowsTest {
 protected:
  void SetUp() override {
    Form.SetBounds(40, 40, 500, 400);
  }
  // Shows the form with the controls made so far.
  void ShowForm() {
    // Showing leaves messages in the queue; they are handled here so that a test looks at settled
    // windows.
    Form.Show();
    PumpPending();
  }
  // Destroyed before the base's Errors, so an error box raised while the form goes down is still
  // recorded instead of waiting for a click, though TearDown has looked at the list by then.
  TDialogForm Form;
};

TEST_F(DialogControlsTest, RadioButtonsExcludeEachOtherWithinTheirParentOnly) {
  TGroupBox first(&Form);
  TGroupBox second(&Form);
  first.SetBounds(0, 0, 200, 100);
  second.SetBounds(0, 120, 200, 100);
  TRadioButton a(&first), b(&first), c(&second);
  a.SetBounds(8, 16, 100, 17);
  b.SetBounds(8, 40, 100, 17);
  c.SetBounds(8, 16, 100, 17);
  std::vector<std::string> clicks;
  a.OnClick = [&](TObject*) { clicks.push_back("a"); };
  b.OnClick = [&](TObject*) { clicks.push_back("b"); };
  ShowForm();
  a.SetChecked(true);
  c.SetChecked(true);
  // BM_CLICK makes the button act as if pressed and released, so the change arrives by the
  // window's notification and not through SetChecked. It unchecks a without calling a's OnClick,
  // which leaves the list at a, b.
  SendMessageW(b.WindowHandle(), BM_CLICK, 0, 0);
  PumpPending();
  EXPECT_FALSE(a.Checked());
  EXPECT_TRUE(b.Checked());
  EXPECT_TRUE(c.Checked()) << "another parent, another group";
  EXPECT_EQ(SendMessageW(a.WindowHandle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(b.WindowHandle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(clicks, (std::vector<std::string>{"a", "b"})) << "only becoming checked fires";
  EXPECT_FALSE(a.TabStop());
  EXPECT_TRUE(b.TabStop()) << "the checked button is the group's tab stop";
  // The group may end up with no button checked: a is not chosen in b's place.
  b.SetChecked(false);
  EXPECT_FALSE(a.Checked()) << "unchecking touches only the button itself";
}

TEST_F(DialogControlsTest, ACheckBoxTogglesOnClickAndReportsEveryChange) {
  TCheckBox box(&Form);
  box.SetBounds(10, 10, 100, 17);
  int clicks = 0;
  box.OnClick = [&](TObject*) { ++clicks; };
  ShowForm();
  SendMessageW(box.WindowHandle(), BM_CLICK, 0, 0);
  PumpPending();
  EXPECT_TRUE(box.Checked());
  EXPECT_EQ(SendMessageW(box.WindowHandle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  // Already checked by the click, so this call reports nothing; the next one changes the state and
  // brings the count from 1 to 2.
  box.SetChecked(true);
  box.SetChecked(false);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(SendMessageW(box.WindowHandle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(DialogControlsTest, AListBoxKeepsItsLinesAndSelectionAcrossARecreation) {
  TListBox list(&Form);
  list.SetBounds(10, 10, 200, 100);
  list.SetMultiSelect(true);
  list.SetItemHeight(12);
  for (const char* line : {"一", "two", "three", "four"}) list.Add(line);
  list.SetSelected(3, true);  // before the window exists
  ShowForm();
  const HWND window = list.WindowHandle();
  EXPECT_NE(GetWindowLongPtrW(window, GWL_STYLE) & LBS_EXTENDEDSEL, 0);
  EXPECT_EQ(SendMessageW(window, LB_GETITEMHEIGHT, 0, 0), 12);
  EXPECT_EQ(SendMessageW(window, LB_GETCOUNT, 0, 0), 4);
  EXPECT_TRUE(list.Selected(3));
  // A list box sends its parent no selection notice for LB_SETSEL, so Selected(1) has to learn of
  // it from the window.
  SendMessageW(window, LB_SETSEL, TRUE, 1);  // as the user's Ctrl+click would
  EXPECT_TRUE(list.Selected(1));

  list.RecreateWnd();
  EXPECT_NE(list.WindowHandle(), nullptr);
  EXPECT_EQ(SendMessageW(list.WindowHandle(), LB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessageW(list.WindowHandle(), LB_GETSELCOUNT, 0, 0), 2);
  EXPECT_TRUE(list.Selected(1));
  EXPECT_TRUE(list.Selected(3));
  wchar_t text[16] = {};
  SendMessageW(list.WindowHandle(), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(std::wstring(text), L"一");

  // The selection moves with its line: without "two", "three" goes from 2 to 1 and the selected
  // "four" from 3 to 2. Three lines remain, so index 3 is the first one out of range.
  list.Delete(1);
  EXPECT_EQ(list.Item(1), "three");
  EXPECT_TRUE(list.Selected(2));
  EXPECT_THROW(list.Item(3), std::exception);
  list.Clear();
  EXPECT_EQ(SendMessageW(list.WindowHandle(), LB_GETCOUNT, 0, 0), 0);
}

TEST_F(DialogControlsTest, AnAutoSizedLabelTakesTheSizeOfItsText) {
  TLabel label(&Form);
  label.SetBounds(10, 10, 5, 5);
  label.SetText("Version 2.6.1");
  label.SetAutoSize(true);
  ShowForm();
  const int width = label.Width();
  // Loose bounds, since the exact size depends on the font; they only show that the 5 by 5 given
  // above was replaced.
  EXPECT_GT(width, 40);
  EXPECT_GE(label.Height(), 10);
  label.SetText("Version 2.6.1 and more");
  EXPECT_GT(label.Width(), width);
  RECT rect{};
  GetClientRect(label.WindowHandle(), &rect);
  EXPECT_EQ(rect.right, label.Width());
}

TEST_F(DialogControlsTest, APageControlShowsOnlyTheChosenPage) {
  TPageControl pages(&Form);
  pages.SetBounds(6, 6, 300, 200);
  TTabSheet first(&pages), second(&pages);
  first.SetText("映像");
  second.SetText("背景");
  TCheckBox onSecond(&second);
  onSecond.SetBounds(8, 8, 100, 17);
  ShowForm();
  EXPECT_EQ(SendMessageW(pages.WindowHandle(), TCM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_TRUE(IsWindowVisible(first.WindowHandle()));
  EXPECT_FALSE(IsWindowVisible(second.WindowHandle()));
  RECT area{};
  GetClientRect(pages.WindowHandle(), &area);
  // With FALSE the tab control turns its own rectangle into the area left for a page. The second
  // page must already fill it while still hidden.
  SendMessageW(pages.WindowHandle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  EXPECT_EQ(second.Left(), area.left);
  EXPECT_EQ(second.Top(), area.top);
  EXPECT_EQ(second.Width(), area.right - area.left);

  int changes = 0;
  pages.OnChange = [&](TObject*) { ++changes; };
  // A click on the second tab, as the user makes it.
  RECT tab{};
  // The tab's place depends on font and caption, so the click goes to the middle of the rectangle
  // the control reports, in its client coordinates.
  SendMessageW(pages.WindowHandle(), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
  const LPARAM at = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  SendMessageW(pages.WindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(pages.WindowHandle(), WM_LBUTTONUP, 0, at);
  PumpPending();
  EXPECT_EQ(pages.ActivePageIndex(), 1);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(IsWindowVisible(first.WindowHandle()));
  // IsWindowVisible also asks the parents, so this holds only while the second page is shown.
  EXPECT_TRUE(IsWindowVisible(onSecond.WindowHandle()));
  pages.SetActivePageIndex(0);
  EXPECT_EQ(SendMessageW(pages.WindowHandle(), TCM_GETCURSEL, 0, 0), 0);
  EXPECT_FALSE(IsWindowVisible(second.WindowHandle()));
  EXPECT_THROW(pages.SetActivePageIndex(2), std::exception);

  // Ctrl+Tab from a control of the form, as the user presses it: the next page, wrapping; with Shift the one
  // before. The key never reaches the dialog-key handling as a Tab.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  const auto press = [&](bool shift) {
    // The high bit marks a key as down. The state must stay set until PumpPending has handled the
    // posted key, and is cleared afterwards so that later messages see no held keys.
    keys[VK_CONTROL] = 0x80;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    PostMessageW(onSecond.WindowHandle(), WM_KEYDOWN, VK_TAB, 0);
    PumpPending();
    keys[VK_CONTROL] = 0;
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
  };
  // From page 0 the presses lead to 1, round to 0, and with Shift backwards round to 1.
  press(false);
  EXPECT_EQ(pages.ActivePageIndex(), 1);
  press(false);
  EXPECT_EQ(pages.ActivePageIndex(), 0);
  press(true);
  EXPECT_EQ(pages.ActivePageIndex(), 1);
}

TEST_F(DialogControlsTest, ABevelCoversOnlyItsLines) {
  // Created first, so it lies above the label it frames, as in the about dialog.
  TBevel bevel(&Form);
  bevel.SetBounds(10, 10, 200, 100);
  TLabel label(&Form);
  label.SetBounds(40, 40, 60, 12);
  label.SetText("inside");
  ShowForm();
  PumpPending();
  // Inside both the bevel (10 to 210 by 10 to 110) and the label (40 to 100 by 40 to 52).
  POINT inside{50, 45};
  ClientToScreen(Form.WindowHandle(), &inside);
  EXPECT_EQ(WindowFromPoint(inside), label.WindowHandle());
  POINT edge{100, 10};
  ClientToScreen(Form.WindowHandle(), &edge);
  EXPECT_NE(WindowFromPoint(edge), bevel.WindowHandle()) << "the mouse goes through the bevel too";
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies into a region that must already exist, and also answers ERROR for a window
  // without one. Points count from the window's corner, so 199, 99 is the last pixel of 200 by
  // 100.
  ASSERT_NE(GetWindowRgn(bevel.WindowHandle(), region), ERROR);
  EXPECT_TRUE(PtInRegion(region, 0, 0));
  EXPECT_TRUE(PtInRegion(region, 199, 99));
  EXPECT_FALSE(PtInRegion(region, 100, 50));
  DeleteObject(region);
  // The window's region must follow at once: the top line stays, the left edge goes.
  bevel.SetShape(TBevelShapeKind::bsTopLine);
  region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(bevel.WindowHandle(), region), ERROR);
  EXPECT_TRUE(PtInRegion(region, 100, 1));
  EXPECT_FALSE(PtInRegion(region, 0, 50));
  DeleteObject(region);
}

TEST_F(DialogControlsTest, AnAutoSizedImageTakesTheSizeOfItsIcon) {
  TImage image(&Form);
  image.SetBounds(35, 24, 100, 100);
  image.SetAutoSize(true);
  image.SetIcon(LoadIconW(nullptr, IDI_APPLICATION));
  ShowForm();
  // Auto-sizing was switched on before the icon came, so setting the icon has to replace the 100
  // by 100 bounds.
  EXPECT_EQ(image.Width(), GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(image.Height(), GetSystemMetrics(SM_CYICON));
}

TEST_F(DialogControlsTest, ADialogFormIsAPopupWithoutSizingOrMinimiseBox) {
  ShowForm();
  const LONG_PTR style = GetWindowLongPtrW(Form.WindowHandle(), GWL_STYLE);
  EXPECT_NE(style & WS_POPUP, 0);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
}

TEST_F(DialogControlsTest, AFaceThatIsNotInstalledStillGivesAJapaneseFont) {
  TFontGuard font = CreateFaceFont(L"MS UI Gothic", 12);
  ASSERT_TRUE(font);
  TWindowDC screen(nullptr);
  // Declared last and so destroyed first, before the font and the device context it uses.
  TSelectObject select(screen.get(), font.get());
  EXPECT_EQ(GetTextCharset(screen.get()), SHIFTJIS_CHARSET);
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen.get(), &metrics);
  // The 12 is the height of the characters; tmHeight alone would include the internal leading.
  EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 12);
}

}  // namespace
