// TVelUpDown over the real common control with an edit as its buddy: the buddy text after steps and wraps,
// the click notifications, the resting position, and the association error.

#include <windows.h>
// commctrl.h needs the types of windows.h.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/errors.h"
#include "controls/vel_up_down_win.h"
#include "toolkit/forms_win.h"
#include "toolkit/stdctrls_win.h"
#include "toolkit/text_win.h"
#include "win/support/toolkit_test_win.h"

namespace {

class TEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
};

class UpDownTest : public TWindowsTest {
 protected:
  void SetUp() override {
    Form.SetBounds(100, 100, 400, 300);
    Edit.Name = "Edit1";
    Edit.SetBounds(10, 10, 80, 21);
    UpDown.Name = "UpDown1";
    UpDown.SetMin(5);
    UpDown.SetMax(3600);
    UpDown.OnClick = [this](TObject* sender, TUDBtnType button) {
      EXPECT_EQ(sender, &UpDown);
      Clicks.push_back(button);
    };
    Form.Show();
    UpDown.SetAssociate(&Edit);
  }
  std::wstring EditText() {
    wchar_t text[64] = {};
    GetWindowTextW(Edit.WindowHandle(), text, 64);
    return text;
  }
  // The Up or Down key in the buddy steps the common control.
  void Key(WPARAM key) {
    SendMessageW(Edit.WindowHandle(), WM_KEYDOWN, key, 0);
    SendMessageW(Edit.WindowHandle(), WM_KEYUP, key, 0);
  }

  TForm Form;
  TEdit Edit{&Form};
  TVelUpDown UpDown{&Form};
  std::vector<TUDBtnType> Clicks;
};

TEST_F(UpDownTest, TheCommonControlRestsAtTheMiddleAndNeverWritesTheBuddy) {
  const HWND window = UpDown.WindowHandle();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(GetWindowLongPtrW(window, GWL_STYLE) & UDS_SETBUDDYINT);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(window, UDM_GETBUDDY, 0, 0)), Edit.WindowHandle());
  const auto range = static_cast<DWORD>(SendMessageW(window, UDM_GETRANGE, 0, 0));
  EXPECT_EQ(LOWORD(range), 2000);
  EXPECT_EQ(HIWORD(range), 0);
  EXPECT_EQ(LOWORD(SendMessageW(window, UDM_GETPOS, 0, 0)), 1000);
  EXPECT_EQ(EditText(), L"5") << "the position, clamped to Min when it was set";
  EXPECT_EQ(Edit.Width(), 80) << "the common control's shrinking of the buddy is undone";
}

TEST_F(UpDownTest, StepsWriteTheBuddyAndReportTheirDirection) {
  struct TCase {
    const char* Name;
    std::int32_t Start;
    bool Wrap;
    WPARAM Key;
    const wchar_t* Text;
    std::vector<TUDBtnType> Clicks;
  };
  // The base reports a click of its own when the reported position differs from the previous one: on the
  // very first step (from 0) and on each change of direction.
  const TCase cases[] = {
      {"first step up", 60, false, VK_UP, L"61", {btNext, btNext}},
      {"second step up", 61, false, VK_UP, L"62", {btNext}},
      {"turning down", 62, false, VK_DOWN, L"61", {btPrev, btPrev}},
      {"down again", 61, false, VK_DOWN, L"60", {btPrev}},
      {"up at Max stays", 3600, false, VK_UP, L"3600", {btNext}},
      {"up at Max wraps to Min", 3600, true, VK_UP, L"5", {btPrev}},
      {"down at Min wraps to Max", 5, true, VK_DOWN, L"3600", {btNext, btPrev}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    UpDown.SetWrap(c.Wrap);
    UpDown.SetPosition(c.Start);
    Clicks.clear();
    Key(c.Key);
    EXPECT_EQ(EditText(), c.Text);
    EXPECT_EQ(UpDown.Position(), std::stoi(WideToUtf8(c.Text)));
    EXPECT_EQ(Clicks, c.Clicks);
    EXPECT_EQ(LOWORD(SendMessageW(UpDown.WindowHandle(), UDM_GETPOS, 0, 0)), 1000) << "back at rest";
  }
}

TEST_F(UpDownTest, OnChangingCanCancelAStep) {
  UpDown.SetPosition(60);
  UpDown.OnChanging = [](TObject*, bool& allowChange) { allowChange = false; };
  Clicks.clear();
  // The common control reports a cancelled step with its unchanged position all the same; no click may follow,
  // not even the base's (its last reported position is still 0 here).
  Key(VK_UP);
  EXPECT_EQ(EditText(), L"60");
  EXPECT_EQ(UpDown.Position(), 60);
  EXPECT_TRUE(Clicks.empty());
  UpDown.OnChanging = nullptr;
  Key(VK_UP);
  EXPECT_EQ(EditText(), L"61") << "the next step is not taken for the cancelled one's report";
  EXPECT_EQ(Clicks, (std::vector<TUDBtnType>{btNext, btNext}));
}

TEST_F(UpDownTest, SettersAndTheBuddyText) {
  UpDown.SetMin(-20);
  UpDown.SetPosition(-12);
  EXPECT_EQ(EditText(), L"-12");
  UpDown.SetPosition(60);
  EXPECT_EQ(EditText(), L"60");

  UpDown.SetMax(40);
  EXPECT_EQ(UpDown.Position(), 40);
  EXPECT_EQ(EditText(), L"60") << "a limit does not rewrite the buddy";

  SetWindowTextW(Edit.WindowHandle(), L"typed");
  UpDown.SetPosition(9999);
  EXPECT_EQ(EditText(), L"40") << "the same clamped value is written again";

  UpDown.SetFormat("0 秒");
  EXPECT_EQ(EditText(), L"40 秒");
}

TEST_F(UpDownTest, ABuddyAlreadyBoundToAnotherUpDownIsRefused) {
  TVelUpDown second(&Form);
  second.Name = "UpDown2";
  second.HandleNeeded();
  try {
    second.SetAssociate(&Edit);
    FAIL() << "no error";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Edit1 は既に UpDown1 に関連付けられています");
  }
  EXPECT_EQ(second.Associate(), nullptr);
  EXPECT_TRUE(IsWindowVisible(Edit.WindowHandle())) << "redrawing is switched on again after the error";
  EXPECT_EQ(UpDown.Associate(), &Edit);
}

}  // namespace
