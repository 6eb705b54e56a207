// The window base with real windows: binding, the exception boundary, reflection, notifications, and the
// replay of a control's settings when its window is created again.

#include <windows.h>
// commctrl.h needs the types of windows.h.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/errors.h"
#include "win/support/toolkit_test_win.h"
#include "toolkit/forms_win.h"
#include "toolkit/stdctrls_win.h"
#include "toolkit/window_object_win.h"
#include "toolkit/window_win.h"

namespace {

using THandler = std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)>;

// Records every message and lets a test answer some of them.
class TProbe : public TWinControl {
 public:
  // Without a system class the probe is a plain control; with one, such as EDIT, its window takes
  // over that class's behaviour.
  explicit TProbe(TWinControl* parent = nullptr, const wchar_t* systemClass = nullptr)
      : TWinControl(parent), FSystemClass(systemClass) {
    SetBounds(10, 10, 120, 30);
  }
  std::string ClassName() const override { return "TProbe"; }

  std::vector<UINT> Messages;
  THandler Handler;
  bool BoundAtNcCreate = false;
  int LoadedCalls = 0;

  bool Saw(UINT msg) const {
    for (UINT m : Messages) {
      if (m == msg) return true;
    }
    return false;
  }

 protected:
  void CreateParams(TCreateParams& params) override {
    TWinControl::CreateParams(params);
    if (FSystemClass) {
      CreateSubClass(params, FSystemClass);
      params.WinClassName += std::wstring(L".") + FSystemClass;  // one registered class per system class
    }
  }
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    // Looked up inside the first message, because a check after creation could not tell whether
    // the binding was already there for WM_NCCREATE.
    if (msg == WM_NCCREATE) BoundAtNcCreate = WindowHandle() && FindControl(WindowHandle()) == this;
    // Recorded before the handler runs, so a message whose handler throws or answers is in the
    // list too.
    Messages.push_back(msg);
    // A handler that returns true has set the result and keeps the message from the base; false
    // lets normal processing go on.
    if (Handler && Handler(msg, wParam, lParam, result)) return true;
    return TWinControl::WndProc(msg, wParam, lParam, result);
  }
  void Loaded() override { ++LoadedCalls; }

 private:
  // Only the pointer is kept, so the string must outlive the probe; the tests pass literals.
  const wchar_t* FSystemClass;
};

// A control over the system track bar that keeps a range and position in its fields and replays them.
class TTestSlider : public TWinControl {
 public:
  explicit TTestSlider(TWinControl* parent) : TWinControl(parent) {
    SetBounds(10, 50, 150, 30);
    SetTabStop(true);
  }
  std::string ClassName() const override { return "TTestSlider"; }

  // Plain fields: a change to Max or Position reaches the window only when CreateWnd next runs.
  int Max = 10;
  int Position = 0;
  std::vector<std::string> Replays;
  std::vector<std::pair<WPARAM, LPARAM>> Scrolls;
  std::vector<UINT> Notifications;

 protected:
  void CreateParams(TCreateParams& params) override {
    // Registers the track bar class, which must exist before a control can be built on it.
    INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    TWinControl::CreateParams(params);
    CreateSubClass(params, TRACKBAR_CLASSW);
  }
  void CreateWnd() override {
    TWinControl::CreateWnd();
    // The range goes first because the track bar limits a position to its current range. A new one
    // ends at 100, so with Max 200 a position of 150 sent first would be cut to 100.
    Replays.push_back("range");
    SendMessageW(WindowHandle(), TBM_SETRANGEMAX, FALSE, Max);
    Replays.push_back("position");
    SendMessageW(WindowHandle(), TBM_SETPOS, TRUE, Position);
  }
  bool WndProc(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    switch (msg) {
      case CN_HSCROLL:
        Scrolls.emplace_back(wParam, lParam);
        // Asks the window for the position, since the scroll message carries it only for thumb
        // movements, not for keys.
        Position = static_cast<int>(SendMessageW(WindowHandle(), TBM_GETPOS, 0, 0));
        result = 0;
        return true;
      case CN_NOTIFY:
        // An arbitrary answer other than 0, so a test can recognise it when it comes back through
        // the parent.
        result = 42;
        return true;
      case CM_ENABLEDCHANGED:
      case CM_VISIBLECHANGED:
      case CM_ENTER:
      case CM_EXIT:
      case CM_SYSCOLORCHANGE:
        // These are only noted and then go on to the base, unlike the two cases above, which end
        // here.
        Notifications.push_back(msg);
        break;
      default:
        break;
    }
    return TWinControl::WndProc(msg, wParam, lParam, result);
  }
};

class TTestForm : public TForm {
 public:
  TTestForm() { SetBounds(100, 100, 400, 300); }
};

class WindowTest : public TWindowsTest {};

TEST_F(WindowTest, BindsTheObjectAtNcCreateAndUnbindsAtNcDestroy) {
  TTestForm form;
  TProbe probe(&form);
  // Handle creates the window on demand, and the parent's window with it; the local copy is needed
  // later, when the probe has lost its handle.
  const HWND window = probe.Handle();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(form.HandleAllocated()) << "the parent's window comes first";
  EXPECT_EQ(GetParent(window), form.WindowHandle());
  // The binding has to be made during WM_NCCREATE itself, as no earlier message reaches this child
  // window.
  EXPECT_EQ(probe.Messages.front(), static_cast<UINT>(WM_NCCREATE));
  EXPECT_TRUE(probe.BoundAtNcCreate);
  EXPECT_EQ(WindowObject<TProbe>(window), &probe);
  EXPECT_EQ(TWinControl::FindControl(window), &probe);

  probe.DestroyHandle();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(BoundWindowObject(window), nullptr);
  EXPECT_FALSE(probe.HandleAllocated());
  EXPECT_TRUE(probe.Saw(WM_NCDESTROY));
}

TEST_F(WindowTest, ForeignWindowsAreNoControls) {
  TTestForm form;
  // A bare system window that no control object stands behind. Its guard is declared after the
  // form and so destroys it before the form's own window goes.
  TWindowGuard foreign(CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, form.Handle(), nullptr,
                                       GetModuleHandleW(nullptr), nullptr));
  ASSERT_TRUE(foreign);
  EXPECT_EQ(TWinControl::FindControl(foreign.get()), nullptr);
  EXPECT_EQ(TWinControl::FindControl(nullptr), nullptr);
  // User data another program part left there says nothing about the window.
  TTestForm other;
  // The pointer is to a real control, so a lookup that took user data at its word would return the
  // wrong object here.
  SetWindowLongPtrW(foreign.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&other));
  EXPECT_EQ(TWinControl::FindControl(foreign.get()), nullptr);
  // Nor does an object bound to it that is no control.
  TObject plain;
  // FindControl has to check the type of the bound object, while WindowObject<TObject> finds the
  // same binding.
  BindWindowObject(foreign.get(), &plain);
  EXPECT_EQ(TWinControl::FindControl(foreign.get()), nullptr);
  EXPECT_EQ(WindowObject<TObject>(foreign.get()), &plain);
  // The plain object ends before the window does, so the binding must be removed or it would point
  // to a dead object.
  UnbindWindowObject(foreign.get());
}

TEST_F(WindowTest, AnExceptionFromAHandlerIsShownAndTheProgramGoesOn) {
  TTestForm form;
  TProbe probe(&form);
  int handled = 0;
  probe.Handler = [&](UINT msg, WPARAM, LPARAM, LRESULT& result) {
    // Creation and destruction messages pass through here as well and must reach the base.
    if (msg != WM_APP) return false;
    if (++handled == 1) throw EInvalidOperation("ﾌﾟﾛﾊﾟﾃｨ TProbe の範囲を超えています");
    result = 7;
    return true;
  };
  // The first WM_APP makes handled 1 and throws. The exception stops at the window procedure,
  // which shows it and answers 0; the second WM_APP below makes handled 2 and returns 7.
  EXPECT_EQ(SendMessageW(probe.Handle(), WM_APP, 0, 0), 0);
  ASSERT_EQ(Errors.Shown.size(), 1u);
  EXPECT_EQ(Errors.Shown[0].Text, L"ﾌﾟﾛﾊﾟﾃｨ TProbe の範囲を超えています");
  EXPECT_EQ(Errors.Shown[0].Caption, L"Cinelle");
  EXPECT_EQ(Errors.Shown[0].Style & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  Errors.Shown.clear();

  EXPECT_TRUE(IsWindow(probe.WindowHandle()));
  EXPECT_EQ(SendMessageW(probe.Handle(), WM_APP, 0, 0), 7) << "the window still answers";
}

TEST_F(WindowTest, AnExceptionFromATimerHandlerIsShownAndTheTimerGoesOn) {
  TTimer timer;
  int ticks = 0;
  timer.SetInterval(10);
  timer.SetOnTimer([&](TObject*) {
    ++ticks;
    throw EInvalidOperation("タイマー");
  });
  // The second tick is the proof: it can only come if the exception of the first left the timer
  // running.
  ASSERT_TRUE(PumpUntil([&] { return ticks >= 2; }));
  // Stopped before the list is read and cleared, so no later tick can add another error.
  timer.SetEnabled(false);
  // At least two, not exactly two, since further ticks may arrive before the timer stops.
  ASSERT_GE(Errors.Shown.size(), 2u);
  EXPECT_EQ(Errors.Shown[0].Text, L"タイマー");
  Errors.Shown.clear();
}

TEST_F(WindowTest, ReflectsScrollNotifyAndCommandToTheOwningControl) {
  TTestForm form;
  TTestSlider slider(&form);
  TButton button(&form);
  button.SetBounds(10, 100, 75, 25);
  std::vector<TObject*> clicks;
  button.OnClick = [&](TObject* sender) { clicks.push_back(sender); };
  form.HandleNeeded();

  // The system track bar answers a key with WM_HSCROLL to its parent.
  SendMessageW(slider.WindowHandle(), WM_KEYDOWN, VK_RIGHT, 0);
  ASSERT_FALSE(slider.Scrolls.empty());
  // The right arrow is one line step, so the position goes from 0 to 1, and the slider reads that
  // back while it handles the reflected message.
  EXPECT_EQ(LOWORD(slider.Scrolls[0].first), TB_LINEDOWN);
  EXPECT_EQ(slider.Scrolls[0].second, reinterpret_cast<LPARAM>(slider.WindowHandle()));
  EXPECT_EQ(slider.Position, 1);

  // The form finds the control by the window in the header. The code does not matter, because the
  // slider answers every CN_NOTIFY with 42.
  NMHDR header{slider.WindowHandle(), 0, NM_CUSTOMDRAW};
  EXPECT_EQ(SendMessageW(form.WindowHandle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header)), 42)
      << "the control's answer is the parent's answer";

  // The system button reports the click to its parent as WM_COMMAND; OnClick runs only if the form
  // hands that back to the button.
  SendMessageW(button.WindowHandle(), BM_CLICK, 0, 0);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], &button);
}

TEST_F(WindowTest, RecreateWndReplaysTheFieldsAndKeepsPlaceAndFocus) {
  TTestForm form;
  TButton before(&form);
  TTestSlider slider(&form);
  TButton after(&form);
  slider.Max = 50;
  form.Show();
  // TBM_SETPOS sends no notification, so the field still holds 0. The key that follows moves the
  // bar from 30 to 31, and its scroll message brings the field up to date.
  SendMessageW(slider.WindowHandle(), TBM_SETPOS, TRUE, 30);  // as a drag would
  SendMessageW(slider.WindowHandle(), WM_KEYDOWN, VK_RIGHT, 0);
  ASSERT_EQ(slider.Position, 31) << "the position read back from the window is in the field";
  slider.SetEnabled(false);
  // Enabled again because a disabled window cannot take the focus.
  slider.SetEnabled(true);
  slider.SetBounds(20, 60, 200, 40);
  slider.SetFocus();
  ASSERT_TRUE(slider.Focused());
  // Drops the entries from the first creation, so that the comparison below sees those of
  // RecreateWnd alone.
  slider.Replays.clear();

  const HWND old = slider.WindowHandle();
  slider.RecreateWnd();
  const HWND now = slider.WindowHandle();
  ASSERT_NE(now, nullptr);
  EXPECT_NE(now, old);
  EXPECT_FALSE(IsWindow(old));
  EXPECT_EQ((std::vector<std::string>{"range", "position"}), slider.Replays);
  EXPECT_EQ(SendMessageW(now, TBM_GETRANGEMAX, 0, 0), 50);
  EXPECT_EQ(SendMessageW(now, TBM_GETPOS, 0, 0), 31);
  RECT rect;
  GetWindowRect(now, &rect);
  // GetWindowRect gives screen coordinates while SetBounds works in the parent's; both corners are
  // converted as two points.
  MapWindowPoints(nullptr, form.WindowHandle(), reinterpret_cast<POINT*>(&rect), 2);
  EXPECT_EQ(rect.left, 20);
  EXPECT_EQ(rect.top, 60);
  EXPECT_EQ(rect.right - rect.left, 200);
  EXPECT_EQ(rect.bottom - rect.top, 40);
  // The order of sibling windows is the tab order, so the new window must stand exactly between
  // the same neighbours.
  EXPECT_EQ(GetWindow(now, GW_HWNDPREV), before.WindowHandle()) << "tab order kept";
  EXPECT_EQ(GetWindow(now, GW_HWNDNEXT), after.WindowHandle());
  EXPECT_TRUE(slider.Focused());
  EXPECT_EQ(TWinControl::FindControl(now), &slider);
}

TEST_F(WindowTest, RecreateWndKeepsStateThatOnlyTheWindowKnew) {
  TTestForm form;
  TProbe edit(&form, L"EDIT");
  edit.SetEnabled(false);
  edit.HandleNeeded();
  // Goes past SetText, so RecreateWnd must read the text from the old window before destroying it.
  SetWindowTextW(edit.WindowHandle(), L"入力した文字");  // typed by the user, not through the object
  edit.RecreateWnd();
  EXPECT_EQ(edit.Text(), "入力した文字");
  wchar_t text[32] = {};
  GetWindowTextW(edit.WindowHandle(), text, 32);
  EXPECT_STREQ(text, L"入力した文字");
  // The disabled state was set before the first window existed and must hold for the second one as
  // well.
  EXPECT_FALSE(IsWindowEnabled(edit.WindowHandle()));
}

TEST_F(WindowTest, ANewParentWindowCreatesItsChildrenAndSettingsWaitForAWindow) {
  TTestForm form;
  TProbe probe(&form);
  probe.SetText("前");
  probe.SetVisible(false);
  EXPECT_FALSE(probe.HandleAllocated()) << "setters only store while there is no window";
  // Creating the form's window also creates its child's, which then receives the text stored
  // above.
  form.HandleNeeded();
  ASSERT_TRUE(probe.HandleAllocated());
  EXPECT_FALSE(IsWindowVisible(probe.WindowHandle()));
  wchar_t text[8] = {};
  GetWindowTextW(probe.WindowHandle(), text, 8);
  EXPECT_STREQ(text, L"前");
}

TEST_F(WindowTest, EnabledVisibleAndFocusNotifications) {
  TTestForm form;
  TTestSlider first(&form);
  TTestSlider second(&form);
  second.SetLeft(200);
  std::vector<std::string> events;
  first.OnEnter = [&](TObject*) { events.push_back("enter first"); };
  first.OnExit = [&](TObject*) { events.push_back("exit first"); };
  second.OnEnter = [&](TObject*) { events.push_back("enter second"); };

  // The notification belongs to the property, not to the window; the stored value is applied when
  // Show creates the windows.
  first.SetEnabled(false);  // no window yet: still notified
  EXPECT_EQ((std::vector<UINT>{CM_ENABLEDCHANGED}), first.Notifications);
  form.Show();
  EXPECT_FALSE(IsWindowEnabled(first.WindowHandle()));
  first.SetEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(first.WindowHandle()));
  second.SetVisible(false);
  EXPECT_FALSE(IsWindowVisible(second.WindowHandle()));
  second.SetVisible(true);
  // Hiding and showing count as two changes. Compared before the focus moves, since CM_ENTER would
  // land in the same list.
  EXPECT_EQ((std::vector<UINT>{CM_VISIBLECHANGED, CM_VISIBLECHANGED}), second.Notifications);

  first.SetFocus();
  second.SetFocus();
  // The control losing the focus hears of it before the one gaining it.
  EXPECT_EQ((std::vector<std::string>{"enter first", "exit first", "enter second"}), events);
}

TEST_F(WindowTest, SystemColourChangeReachesTheControls) {
  TTestForm form;
  TTestSlider slider(&form);
  form.HandleNeeded();
  // The system sends this message to top-level windows only, so the form has to pass it on to its
  // controls.
  SendMessageW(form.WindowHandle(), WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ((std::vector<UINT>{CM_SYSCOLORCHANGE}), slider.Notifications);
}

TEST_F(WindowTest, LoadingUpdatingAndDesigningStates) {
  // No parent and no window: the state flags work on the object alone.
  TProbe probe;
  EXPECT_EQ(probe.ComponentState(), 0);
  probe.BeginLoading();
  EXPECT_TRUE(probe.InState(csLoading));
  probe.EndLoading();
  EXPECT_FALSE(probe.InState(csLoading));
  // Loaded is called by EndLoading, once for the finished load.
  EXPECT_EQ(probe.LoadedCalls, 1);
  probe.BeginUpdate();
  EXPECT_TRUE(probe.InState(csUpdating));
  probe.EndUpdate();
  EXPECT_FALSE(probe.InState(csUpdating));
  probe.SetDesigning(true);
  EXPECT_TRUE(probe.InState(csDesigning));
  probe.SetDesigning(false);
  EXPECT_EQ(probe.ComponentState(), 0);
}

}  // namespace
