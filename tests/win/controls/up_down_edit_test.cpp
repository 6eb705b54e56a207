// TVelUpDownEdit with real windows: typed characters (WM_CHAR), Enter and Tab through the form's message loop,
// pasted texts (WM_PASTE, clipboard set by the test), the commit when the edit loses the focus, steps that start
// from the typed number, and the layout of the arrows.

#include <windows.h>
// commctrl.h needs the types of windows.h.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/vel_up_down_edit_win.h"
#include "toolkit/clipboard_win.h"
#include "toolkit/forms_win.h"
#include "toolkit/stdctrls_win.h"
#include "win/support/toolkit_test_win.h"

namespace {

// Drives a numeric edit with attached arrows through window messages and compares three views of
// its value: the shown text, the edit's own Position and the Position stored in the arrows. This
// subclass counts refused characters by overriding Beep and makes MinimumHeight callable from the
// tests. The fixture builds a new form for each test, with the range 5 to 3600 and position 60,
// and its helpers write text, send keys or move the focus away, which commits the text. The rows
// of a table share one edit, so a row can start from the state the previous one left.
class TCountingEdit : public TVelUpDownEdit {
 public:
  using TVelUpDownEdit::MinimumHeight;
  using TVelUpDownEdit::TVelUpDownEdit;
  int Beeps = 0;

 protected:
  void Beep() override { ++Beeps; }
};

class UpDownEditTest : public TWindowsTest {
 protected:
  // The limits go in before the position, so 60 already lies in range when it is set. OnChange is
  // attached after these setters, so they are not counted in Changes.
  void SetUp() override {
    Form.SetBounds(100, 100, 400, 300);
    Edit.SetBounds(10, 10, 80, 21);
    Edit.SetMin(5);
    Edit.SetMax(3600);
    Edit.SetPosition(60);
    Other.SetBounds(10, 100, 75, 25);
    Edit.OnChange = [this](TObject* sender) {
      EXPECT_EQ(sender, &Edit);
      ++Changes;
    };
    Form.Show();
    Edit.SetFocus();
  }
  std::wstring Text() {
    wchar_t text[64] = {};
    GetWindowTextW(Edit.WindowHandle(), text, 64);
    return text;
  }
  // Writing the window text directly bypasses the filter for typed characters, so a test can start
  // from text that typing would refuse. The selection comes second because replacing the text
  // resets it; equal ends give a plain caret.
  void SetText(const wchar_t* text, int selStart, int selEnd) {
    SetWindowTextW(Edit.WindowHandle(), text);
    SendMessageW(Edit.WindowHandle(), EM_SETSEL, static_cast<WPARAM>(selStart), selEnd);
  }
  // Sent, not posted: each character is handled before the next one, and the form's message loop
  // never sees it. That is how "\r" reaches the edit here.
  void Type(const wchar_t* chars) {
    for (const wchar_t* c = chars; *c; ++c) SendMessageW(Edit.WindowHandle(), WM_CHAR, *c, 0);
  }
  // A sent key is not translated into a WM_CHAR, so this suits keys such as VK_UP, not typing.
  void Key(WPARAM key) {
    SendMessageW(Edit.WindowHandle(), WM_KEYDOWN, key, 0);
    SendMessageW(Edit.WindowHandle(), WM_KEYUP, key, 0);
  }
  // A failed ASSERT returns from this helper only; the calling test runs on.
  void LeaveEdit() {
    Other.SetFocus();
    ASSERT_TRUE(Other.Focused());
  }

  // Declared before the controls because their constructors take its address, and so destroyed
  // after them.
  TForm Form;
  TCountingEdit Edit{&Form};
  TButton Other{&Form};
  int Changes = 0;
};

TEST_F(UpDownEditTest, TypedCharacters) {
  struct TCase {
    const char* Name;
    std::int32_t Min;
    const wchar_t* Text;
    int SelStart, SelEnd;
    const wchar_t* Typed;
    const wchar_t* Expected;
    int Beeps;
  };
  // A minus is judged by the text it would produce. In "-60" with nothing selected it would give
  // "--60" and is refused with a beep; with characters 0 to 1 selected it replaces the old minus,
  // and "-60" stands without a beep.
  const TCase cases[] = {
      {"digits at the caret", 5, L"60", 2, 2, L"12", L"6012", 0},
      {"digit over the selection", 5, L"60", 0, 2, L"7", L"7", 0},
      {"a letter", 5, L"60", 2, 2, L"a", L"60", 1},
      {"a space and a full-width digit", 5, L"60", 2, 2, L" ０", L"60", 2},
      {"Enter", 5, L"60", 2, 2, L"\r", L"60", 1},
      {"Backspace", 5, L"60", 2, 2, L"\b", L"6", 0},
      {"minus with min 5", 5, L"60", 0, 0, L"-", L"60", 1},
      {"minus after the first character", -10, L"60", 1, 1, L"-", L"60", 1},
      {"minus at the start", -10, L"60", 0, 0, L"-", L"-60", 0},
      {"minus over the whole text", -10, L"60", 0, 2, L"-", L"-", 0},
      {"a second minus", -10, L"-60", 0, 0, L"-", L"-60", 1},
      {"minus over the minus", -10, L"-60", 0, 1, L"-", L"-60", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The limit changes before the text is written, so nothing it does to the shown text can reach
    // the case.
    Edit.SetMin(c.Min);
    SetText(c.Text, c.SelStart, c.SelEnd);
    Edit.Beeps = 0;
    Type(c.Typed);
    EXPECT_EQ(Text(), c.Expected);
    EXPECT_EQ(Edit.Beeps, c.Beeps);
  }
}

// Keys posted to the edit take the form's message loop, where the dialog decides which of them it keeps.
TEST_F(UpDownEditTest, EnterIsRefusedInTheEditWhileTabStaysWithTheDialog) {
  SetActiveWindow(Form.WindowHandle());
  SetText(L"60", 2, 2);
  Edit.Beeps = 0;
  PostMessageW(Edit.WindowHandle(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
  // A key-up message carries bits 30 and 31: the key was down and is now released. The value does
  // not fit a signed 32-bit number, hence the unsigned literal and the cast.
  PostMessageW(Edit.WindowHandle(), WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC01C0001u));
  // Posted messages only wait in the queue; nothing has reached the edit until they are pumped.
  PumpPending();
  EXPECT_EQ(Edit.Beeps, 1) << "Enter reached the edit as a refused character";
  EXPECT_EQ(Text(), L"60");
  EXPECT_TRUE(Edit.Focused());

  PostMessageW(Edit.WindowHandle(), WM_KEYDOWN, VK_TAB, 0x000F0001);
  PumpPending();
  EXPECT_TRUE(Other.Focused()) << "Tab moved the focus on";
  EXPECT_EQ(Edit.Beeps, 1);
}

TEST_F(UpDownEditTest, PastedTexts) {
  struct TCase {
    const char* Name;
    std::int32_t Min;
    const wchar_t* Text;
    int SelStart, SelEnd;
    const char* Clipboard;
    const wchar_t* Expected;
  };
  // The readable start of the clipboard text goes in and the rest is dropped. "-12ab" at caret 1
  // of "60" inserts "-12" and gives "6-120", so a minus with digits is taken in mid-text, while a
  // lone minus is taken only at the start. Range is not checked here: eleven digits pass whole.
  const TCase cases[] = {
      {"minus and digits with min 5", 5, L"60", 2, 2, "-12", L"60"},
      {"digits and letters", 5, L"60", 2, 2, "12abc", L"6012"},
      {"two lines", 5, L"60", 0, 2, "34x\r\n56", L"34"},
      {"eleven digits", 5, L"", 0, 0, "12345678901", L"12345678901"},
      {"minus alone at the start", -10, L"60", 0, 0, "-", L"-60"},
      {"minus alone after the start", -10, L"60", 1, 1, "-", L"60"},
      {"minus alone before a minus", -10, L"-60", 0, 0, "-", L"-60"},
      {"a negative number anywhere", -10, L"60", 1, 1, "-12ab", L"6-120"},
      {"nothing readable", 5, L"60", 0, 2, "abc", L"60"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Edit.SetMin(c.Min);
    SetText(c.Text, c.SelStart, c.SelEnd);
    // Fatal on failure, since otherwise the previous row's clipboard would be pasted.
    ASSERT_TRUE(SetClipboardText(c.Clipboard));
    Edit.Beeps = 0;
    SendMessageW(Edit.WindowHandle(), WM_PASTE, 0, 0);
    EXPECT_EQ(Text(), c.Expected);
    EXPECT_EQ(Edit.Beeps, 0) << "a refused paste is silent";
  }
}

TEST_F(UpDownEditTest, LeavingTheEditCommitsTheText) {
  struct TCase {
    const char* Name;
    const wchar_t* Typed;
    const wchar_t* Shown;
    std::int32_t Position;
  };
  // Row order matters. Empty text commits as Min and unreadable text as Max, but the text is
  // rewritten only when the stored position changes: "12345678901" stays because 3600 is already
  // stored, while "4x" follows 120 and so becomes "3600".
  const TCase cases[] = {
      {"emptied", L"", L"5", 5},
      {"above max", L"9999", L"3600", 3600},
      {"unreadable with the stored position already at max", L"12345678901", L"12345678901", 3600},
      {"in range", L"120", L"120", 120},
      {"unreadable", L"4x", L"3600", 3600},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The previous row left the focus on the button, and only an edit that has the focus can lose
    // it.
    Edit.SetFocus();
    SetWindowTextW(Edit.WindowHandle(), c.Typed);
    LeaveEdit();
    EXPECT_EQ(Text(), c.Shown);
    EXPECT_EQ(Edit.Position(), c.Position);
    EXPECT_EQ(Edit.UpDown().Position(), c.Position);
  }
}

// Reading Position evaluates the current text, clamped: "99999" reads as 3600 and empty text as 5,
// while the arrows keep the last committed 60.
TEST_F(UpDownEditTest, PositionFollowsTheTextBeforeItIsCommitted) {
  SetText(L"", 0, 0);
  Type(L"99999");
  EXPECT_EQ(Edit.Position(), 3600);
  EXPECT_EQ(Edit.UpDown().Position(), 60) << "not committed yet";
  SetText(L"", 0, 0);
  EXPECT_EQ(Edit.Position(), 5);
}

TEST_F(UpDownEditTest, AStepStartsFromTheTypedNumber) {
  struct TCase {
    const char* Name;
    bool Wrap;
    const wchar_t* Typed;
    WPARAM Key;
    const wchar_t* Shown;
  };
  // Out-of-range text uses up the key press: "0" with Up shows 5, not 6, and "9999" with Down
  // shows 3600, not 3599.
  const TCase cases[] = {
      {"typed number", false, L"120", VK_UP, L"121"},
      {"below min: corrected, no step", false, L"0", VK_UP, L"5"},
      {"then the step", false, L"5", VK_UP, L"6"},
      {"above max: corrected, no step", false, L"9999", VK_DOWN, L"3600"},
      {"at max without wrap", false, L"3600", VK_UP, L"3600"},
      {"at max with wrap", true, L"3600", VK_UP, L"5"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Edit.SetWrap(c.Wrap);
    Edit.SetFocus();
    SetText(c.Typed, 0, 0);
    // Cleared after the text is written, so that only the key press is counted.
    Changes = 0;
    Key(c.Key);
    EXPECT_EQ(Text(), c.Shown);
    // Holds even for 3600 without wrap, where the shown text stays the same.
    EXPECT_GE(Changes, 1);
  }
}

TEST_F(UpDownEditTest, WritingPositionCommitsAndFiresOnChange) {
  Changes = 0;
  Edit.SetPosition(60);
  EXPECT_EQ(Changes, 0) << "the same position does nothing";
  Edit.SetPosition(300);
  EXPECT_EQ(Text(), L"300");
  EXPECT_GE(Changes, 1);
}

TEST_F(UpDownEditTest, TheArrowsLieInsideTheRightBorderAndFollowTheEdit) {
  const HWND arrows = Edit.UpDown().WindowHandle();
  ASSERT_NE(arrows, nullptr);
  EXPECT_EQ(GetParent(arrows), Form.WindowHandle()) << "a sibling at run time";
  RECT edit;
  RECT client;
  RECT buttons;
  GetWindowRect(Edit.WindowHandle(), &edit);
  GetClientRect(Edit.WindowHandle(), &client);
  GetWindowRect(arrows, &buttons);
  EXPECT_EQ(buttons.right - buttons.left, GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(buttons.bottom - buttons.top, client.bottom);
  EXPECT_LE(buttons.right, edit.right);
  EXPECT_GT(buttons.left, edit.left);
  // The formatting rectangle is in client coordinates, so only the arrows' width is compared with
  // it, not their screen position.
  RECT area;
  SendMessageW(Edit.WindowHandle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  EXPECT_LE(area.right, client.right - (buttons.right - buttons.left)) << "typed text stays clear of the arrows";

  // Moving the edit does not move a sibling window by itself, so the arrows have to be
  // repositioned with it.
  Edit.SetLeft(50);
  GetWindowRect(arrows, &buttons);
  GetWindowRect(Edit.WindowHandle(), &edit);
  EXPECT_LE(buttons.right, edit.right);
  EXPECT_GT(buttons.left, edit.left);
}

TEST_F(UpDownEditTest, HeightNeverFallsBelowTheMinimum) {
  const int minimum = Edit.MinimumHeight();
  EXPECT_GT(minimum, 12);
  // The check above makes the minimum larger than 12, so 5 is certain to be below it.
  Edit.SetHeight(5);
  EXPECT_EQ(Edit.Height(), minimum);
  RECT rect;
  GetWindowRect(Edit.WindowHandle(), &rect);
  EXPECT_EQ(rect.bottom - rect.top, minimum);
  RECT client;
  RECT buttons;
  GetClientRect(Edit.WindowHandle(), &client);
  GetWindowRect(Edit.UpDown().WindowHandle(), &buttons);
  EXPECT_EQ(buttons.bottom - buttons.top, client.bottom);
}

TEST_F(UpDownEditTest, EnablingAndFocus) {
  Edit.SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(Edit.UpDown().WindowHandle()));
  Edit.SetEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(Edit.UpDown().WindowHandle()));
  Edit.SetVisible(false);
  EXPECT_FALSE(IsWindowVisible(Edit.UpDown().WindowHandle()));
  // Shown again because a hidden edit could not take the focus below.
  Edit.SetVisible(true);

  LeaveEdit();
  Edit.SetFocus();
  // Starting values that differ from the expected 0 and 2, so an unanswered message fails the
  // test.
  DWORD start = 1;
  DWORD end = 0;
  SendMessageW(Edit.WindowHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 2u) << "entering by keyboard selects the whole text";
}

}  // namespace
